// The option scanner over any option letters and any argument vector.
//
// Every string, the letters included, and the vector itself live in heap
// blocks of exactly their size, so AddressSanitizer catches any read past an
// argument, past the letters or past argv[argc] (the vector is sometimes
// given without its closing null, so even reading argv[argc] is caught).
// Properties of one scan, called until it ends as parse_options does:
// - each answer is -1, '?' or a letter of the option letters (never ':');
// - a letter that takes an argument comes with one, pointing into argv;
//   any other answer comes with none;
// - the argument index only grows and stays within argc;
// - the scan ends within one call per argument byte, plus one per argument.
// The options and the scanner are reset before each run (reset_options, not
// the whole program's qz_reset: the PC's reset would cost most of the runs).
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/finding.h"
#include "shell/shell.h"

using namespace velm;

namespace {

char* heap_string(const std::string& s) {
    size_t n = std::strlen(s.c_str());  // up to the first zero byte, as a C string
    char* p = static_cast<char*>(std::malloc(n + 1));
    std::memcpy(p, s.c_str(), n);
    p[n] = '\0';
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider fdp(data, size);
    bool terminated = fdp.ConsumeBool();
    int argc = fdp.ConsumeIntegralInRange<int>(0, 10);
    char* letters = heap_string(fdp.ConsumeRandomLengthString(12));
    std::vector<std::string> words;
    for (int i = 0; i < argc; ++i) words.push_back(fdp.ConsumeRandomLengthString(16));

    size_t slots = static_cast<size_t>(argc) + (terminated ? 1 : 0);
    char** argv = static_cast<char**>(std::malloc(std::max<size_t>(slots, 1) * sizeof(char*)));
    size_t budget = 1;
    for (int i = 0; i < argc; ++i) {
        argv[i] = heap_string(words[i]);
        budget += std::strlen(argv[i]) + 1;
    }
    if (terminated) argv[argc] = nullptr;

    std::string& ctx = finding_context();
    ctx = "letters " + quoted(letters, std::strlen(letters)) + ", argv {";
    for (int i = 0; i < argc; ++i) ctx += (i ? ", " : "") + quoted(argv[i], std::strlen(argv[i]));
    ctx += terminated ? ", null}" : "} (no closing null)";

    reset_options();
    const char* old = set_option_letters(letters);
    int16_t lastindex = option_index;
    for (size_t calls = 0;; ++calls) {
        FUZZ_CHECK(calls <= budget, "no end after %zu calls over %d arguments", calls, argc);
        int c = get_option(argc, argv);
        FUZZ_CHECK(option_index >= lastindex, "argument index went back from %d to %d", lastindex, option_index);
        FUZZ_CHECK(option_index <= std::max(argc, 1), "argument index %d past argc %d", option_index, argc);
        lastindex = option_index;
        if (c == -1) {
            FUZZ_CHECK(option_arg == nullptr, "end of the scan with an argument");
            break;
        }
        if (c == '?') {
            // With '?' among the letters the answer is ambiguous: it may be
            // that letter with its argument.
            if (std::strchr(letters, '?') == nullptr)
                FUZZ_CHECK(option_arg == nullptr, "'?' returned with an argument (a stale one from an earlier letter)");
            continue;
        }
        const char* spot = c > 0 && c < 256 && c != ':' ? std::strchr(letters, c) : nullptr;
        FUZZ_CHECK(spot != nullptr, "answer %d is not one of the letters", c);
        if (spot[1] == ':') {
            FUZZ_CHECK(option_arg != nullptr, "letter '%c' takes an argument but came without one", c);
            bool inside = false;
            for (int i = 0; i < argc && !inside; ++i)
                inside = option_arg >= argv[i] && option_arg <= argv[i] + std::strlen(argv[i]);
            FUZZ_CHECK(inside, "the argument of '%c' points outside every argument", c);
        } else {
            FUZZ_CHECK(option_arg == nullptr, "letter '%c' takes no argument but came with one", c);
        }
    }
    set_option_letters(old);

    for (int i = 0; i < argc; ++i) std::free(argv[i]);
    std::free(argv);
    std::free(letters);
    return 0;
}
