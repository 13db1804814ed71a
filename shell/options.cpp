// The command line: a small option scanner of its own, and the printed
// About, usage and error outputs.
//
// The scanner's state is process-wide: one scan per run, reset_options puts
// it back for another.
// Everything printed goes to standard output before the screen is touched.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "shell/shell.h"

using namespace velm;

int mouse_mode = 0;

const char* option_letters = "";
int16_t option_index = 1;
const char* option_next = nullptr;
const char* option_arg = nullptr;

void reset_options() {
    mouse_mode = 0;
    option_letters = "";
    option_index = 1;
    option_next = nullptr;
    option_arg = nullptr;
}

const char* set_option_letters(const char* letters) {
    const char* old = option_letters;
    option_letters = letters;
    return old;
}

namespace {

int end_scan() {
    option_next = nullptr;
    option_arg = nullptr;
    return -1;
}

}  // namespace

int get_option(int argc, char** argv) {
    if (option_index >= argc) return end_scan();
    if (option_next == nullptr) {
        const char* a = argv[option_index];
        if (a == nullptr || a[0] != '-') return end_scan();
        if (a[1] == '-') {
            ++option_index;
            return end_scan();
        }
        option_next = a + 1;
    }
    char c = *option_next++;
    if (c == '\0') {
        ++option_index;
        return end_scan();
    }
    const char* spot = c == ':' ? nullptr : std::strchr(option_letters, c);
    if (spot == nullptr) {
        option_arg = nullptr;
        return '?';
    }
    if (spot[1] == ':') {
        ++option_index;
        if (*option_next == '\0') {
            if (option_index >= argc) {
                option_arg = nullptr;  // not a stale one from an earlier letter
                return '?';
            }
            option_arg = argv[option_index];
            ++option_index;
        } else {
            option_arg = option_next;
        }
        option_next = nullptr;
        return static_cast<unsigned char>(c);
    }
    if (*option_next == '\0') {
        ++option_index;
        option_next = nullptr;
    }
    option_arg = nullptr;
    return static_cast<unsigned char>(c);
}

void parse_options(int argc, char** argv) {
    for (;;) {
        int c = get_option(argc, argv);
        if (c == -1) return;
        if (c == '?') fail(nullptr, qz_error_text);
        if (c == 'A') {
            print_about();
            std::exit(0);
        }
        if (c == 'm') mouse_mode = 1;
    }
}

void print_about() {
    std::printf(qz_about_format, qz_about_text, qz_version, qz_release_date, qz_maker);
}

void print_usage() {
    std::printf(qz_usage_format, qz_usage_text, qz_example_text);
}

void fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format != nullptr ? format : qz_error_format, args);
    va_end(args);
    print_usage();
    std::exit(1);
}
