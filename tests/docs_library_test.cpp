// docs/library.md stays true: every piece of code in it is found, as it
// stands, in the example programs and the test that the build compiles,
// and its map of the headers names every header of the library.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string SOURCE = QZ_SOURCE_DIR;

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The bodies of the ```cpp blocks.
std::vector<std::string> code_blocks(const std::string& doc) {
    std::vector<std::string> blocks;
    const std::string open = "```cpp\n", close = "\n```";
    for (size_t at = doc.find(open); at != std::string::npos; at = doc.find(open, at)) {
        size_t start = at + open.size();
        size_t end = doc.find(close, start);
        if (end == std::string::npos) break;
        blocks.push_back(doc.substr(start, end - start));
        at = end + close.size();
    }
    return blocks;
}

TEST(LibraryGuide, EveryCodeBlockIsCompiledCode) {
    std::string doc = read_file(SOURCE + "/docs/library.md");
    ASSERT_FALSE(doc.empty());
    std::string sources;
    for (const char* f : {"docs/examples/first/first.cpp", "docs/examples/todo/todo.h", "docs/examples/todo/todo.cpp",
                          "docs/examples/todo/main.cpp", "docs/examples/todo/todo_test.cpp"}) {
        std::string s = read_file(SOURCE + "/" + f);
        ASSERT_FALSE(s.empty()) << f;
        sources += s + "\n";
    }
    std::vector<std::string> blocks = code_blocks(doc);
    EXPECT_GE(blocks.size(), 8u);
    for (const std::string& b : blocks) EXPECT_NE(sources.find(b), std::string::npos) << "not in the examples:\n" << b;
}

TEST(LibraryGuide, TheHeaderMapNamesEveryHeader) {
    std::string doc = read_file(SOURCE + "/docs/library.md");
    int headers = 0;
    for (const char* dir : {"screen", "ui", "ui/controls", "testkit"})
        for (const auto& e : std::filesystem::directory_iterator(SOURCE + "/" + dir)) {
            if (e.path().extension() != ".h") continue;
            ++headers;
            std::string name = std::string(dir) + "/" + e.path().filename().string();
            EXPECT_NE(doc.find("`" + name + "`"), std::string::npos) << name;
        }
    EXPECT_GT(headers, 0);
}

}  // namespace
