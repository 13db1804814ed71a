// A fuzz target's kept inputs as ordinary tests, with any compiler and
// without libFuzzer: each file of its regression inputs and of its seed
// corpus is one test that hands the file's bytes to the target once, as
// libFuzzer does with a file named on its command line. A finding aborts
// the test and says what failed on which input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

std::vector<std::string> files_in(const char* folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file()) files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

std::string test_name(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = fs::path(info.param).filename().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

struct Replay : ::testing::TestWithParam<std::string> {};

TEST_P(Replay, Input) {
    std::ifstream in(GetParam(), std::ios::binary);
    ASSERT_TRUE(in) << GetParam();
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An empty input is an input too; libFuzzer hands it a pointer it may not read.
    uint8_t none = 0;
    EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size()), 0);
}

INSTANTIATE_TEST_SUITE_P(Regressions, Replay, ::testing::ValuesIn(files_in(QZ_FUZZ_REGRESSIONS)), test_name);
INSTANTIATE_TEST_SUITE_P(Corpus, Replay, ::testing::ValuesIn(files_in(QZ_FUZZ_CORPUS)), test_name);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Replay);

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    LLVMFuzzerInitialize(&argc, &argv);
    return RUN_ALL_TESTS();
}
