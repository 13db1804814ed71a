// Reads the colors number of a compiled terminfo entry: the legacy format
// (magic 0432, 16-bit numbers) and the extended one (01036, 32-bit).
#include "screen/terminfo.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace velm {

namespace {

constexpr int MAGIC_LEGACY = 0432;
constexpr int MAGIC_32BIT = 01036;
constexpr int COLORS_INDEX = 13;     // colors among the numeric capabilities
constexpr long ENTRY_MAX = 1 << 16;  // larger files are no terminfo entry

int word_at(const unsigned char* p) { return p[0] | (p[1] << 8); }

bool read_file(const std::string& path, std::vector<unsigned char>& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.resize(ENTRY_MAX);
    size_t n = std::fread(out.data(), 1, out.size(), f);
    std::fclose(f);
    out.resize(n);
    return n > 0;
}

constexpr int NOT_HERE = -2;

// Debian keeps entries under their first letter; some systems under its hex code.
int colours_in(const std::string& dir, const char* term) {
    if (dir.empty()) return NOT_HERE;
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
    std::vector<unsigned char> bytes;
    for (const std::string& sub : {std::string(1, term[0]), std::string(hex)})
        if (read_file(dir + "/" + sub + "/" + term, bytes))
            return terminfo_colours_of(bytes.data(), static_cast<long>(bytes.size()));
    return NOT_HERE;
}

}  // namespace

int terminfo_colours_of(const unsigned char* b, long n) {
    if (n < 12) return -1;
    int magic = word_at(b);
    if (magic != MAGIC_LEGACY && magic != MAGIC_32BIT) return -1;
    long names = word_at(b + 2), bools = word_at(b + 4), nums = word_at(b + 6);
    if (names > 4096 || bools > 4096 || nums > 4096) return -1;  // negative words read as large
    long at = 12 + names + bools;
    if (at % 2) ++at;  // the numbers start on an even byte
    int width = magic == MAGIC_32BIT ? 4 : 2;
    if (nums <= COLORS_INDEX || at + (COLORS_INDEX + 1) * width > n) return -1;
    const unsigned char* p = b + at + COLORS_INDEX * width;
    long v = width == 2 ? static_cast<int16_t>(word_at(p))
                        : static_cast<int32_t>(static_cast<uint32_t>(word_at(p)) | static_cast<uint32_t>(word_at(p + 2)) << 16);
    return v < 0 ? -1 : static_cast<int>(v);
}

int terminfo_colours(const char* term) {
    if (!term || !*term || term[0] == '.' || std::strchr(term, '/')) return -1;
    std::vector<std::string> dirs;
    if (const char* t = std::getenv("TERMINFO")) dirs.push_back(t);
    if (const char* home = std::getenv("HOME")) dirs.push_back(std::string(home) + "/.terminfo");
    if (const char* list = std::getenv("TERMINFO_DIRS")) {
        std::string all = list;
        for (size_t from = 0; from <= all.size();) {
            size_t to = all.find(':', from);
            if (to == std::string::npos) to = all.size();
            // An empty entry stands for the compiled-in default.
            dirs.push_back(to > from ? all.substr(from, to - from) : "/usr/share/terminfo");
            from = to + 1;
        }
    }
    for (const char* d : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) dirs.push_back(d);
    for (const std::string& d : dirs) {
        int c = colours_in(d, term);
        if (c != NOT_HERE) return c;  // the first entry found is the terminal's, as for curses
    }
    return -1;
}

}  // namespace velm
