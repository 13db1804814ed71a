// The option scanner on its own: argument vectors in, letters out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/shell.h"

using namespace velm;

namespace {

// Scans one argument vector from a fresh scanner state and lists what
// get_option returned, with the index it stopped at.
struct Scan {
    std::string results;  // letters; '?' errors; '.' the end
    int16_t index;
    std::vector<std::string> args;  // option arguments, in order
};

// Builds argv the way main receives it: the program name first, a closing null pointer, and an
// argc that leaves the null out. The pointers reach into prog and words, which live until the
// return.
Scan scan(const char* letters, std::vector<std::string> words) {
    std::vector<char*> argv;
    std::string prog = "qz";
    argv.push_back(prog.data());
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // The scanner keeps its place between calls, so without a reset a table row would carry on
    // where the row before it stopped.
    reset_options();
    set_option_letters(letters);
    Scan s{"", 0, {}};
    auto argc = static_cast<int>(argv.size() - 1);
    // A scanner that never returned -1 is stopped after 20 calls, and the missing '.' then fails
    // the comparison.
    for (int guard = 0; guard < 20; ++guard) {
        int c = get_option(argc, argv.data());
        if (c == -1) {
            s.results += '.';
            break;
        }
        s.results += static_cast<char>(c);
        // Checked after a '?' too, so an argument left over from an earlier option would show up
        // as an extra entry.
        if (option_arg != nullptr) s.args.emplace_back(option_arg);
        if (c == '?') break;  // the program stops at its first error
    }
    s.index = option_index;
    return s;
}

struct Case {
    const char* letters;
    std::vector<std::string> words;
    const char* results;
    int16_t index;
    std::vector<std::string> args;
};

TEST(OptionScanner, Table) {
    // Traced for "-Ao", "file", "-A": 'A' comes first, 'o' takes the next word as its argument,
    // the last 'A' follows, and the index stops at 4, one past the last word.
    const Case cases[] = {
        {"Am", {}, ".", 1, {}},
        {"Am", {"-A"}, "A.", 2, {}},
        {"Am", {"-mA"}, "mA.", 2, {}},
        {"Am", {"-m", "-A"}, "mA.", 3, {}},
        {"Am", {"-a"}, "?", 1, {}},
        {"Am", {"-m", "-x"}, "m?", 2, {}},
        {"Am", {"-:"}, "?", 1, {}},
        {"Am", {"--help", "-A"}, ".", 2, {}},
        {"Am", {"--", "-A"}, ".", 2, {}},
        {"Am", {"-", "-A"}, ".", 2, {}},
        {"Am", {"extra", "-A"}, ".", 1, {}},
        {"Am", {"-m", "extra"}, "m.", 2, {}},
        {"", {"-A"}, "?", 1, {}},
        {"Ao:", {"-ofile", "-A"}, "oA.", 3, {"file"}},
        {"Ao:", {"-Ao", "file", "-A"}, "AoA.", 4, {"file"}},
        {"Ao:", {"-o"}, "?", 2, {}},
        {"Ao:", {"-ofile", "-o"}, "o?", 3, {"file"}},  // no stale argument with the '?'

    };
    for (const Case& c : cases) {
        std::string shown = std::string("letters \"") + c.letters + "\" args";
        for (const auto& w : c.words) shown += " " + w;
        Scan s = scan(c.letters, c.words);
        EXPECT_EQ(s.results, c.results) << shown;
        EXPECT_EQ(s.index, c.index) << shown;
        EXPECT_EQ(s.args, c.args) << shown;
    }
}

TEST(OptionScanner, SetLettersGivesThePrevious) {
    set_option_letters("Am");
    EXPECT_STREQ(set_option_letters("xy"), "Am");
    EXPECT_STREQ(set_option_letters("Am"), "xy");
}

// Seed 0 gives state 2531011, and 2531011 >> 16 is 38. Seed 0xFFFF must count as 65535:
// sign-extended to -1 it would give state 2316998 and draw 35 instead of 17440.
TEST(Random, LibraryGeneratorSeedsTheUpperHalfZero) {
    seed_random(0);
    EXPECT_EQ(draw_random(), 38);
    EXPECT_EQ(draw_random(), 7719);
    seed_random(0xFFFF);
    // state 65535 * 214013 + 2531011 = 14027872966 mod 2^32 = 1142971078
    EXPECT_EQ(draw_random(), static_cast<int16_t>((1142971078u >> 16) & 0x7FFF));
}

}  // namespace
