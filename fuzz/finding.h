// What a fuzz target does when a property fails: say which one and on what
// input (the target keeps a readable description in finding_context), then
// abort, so libFuzzer keeps the input as a crash artifact.
#pragma once
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

// Replayed as ordinary tests the targets may be built without
// AddressSanitizer (fuzz/replay.cpp): then there is no report to hook.
#if defined(__SANITIZE_ADDRESS__)
#define QZ_FUZZ_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QZ_FUZZ_ASAN 1
#endif
#endif
#ifdef QZ_FUZZ_ASAN
#include <sanitizer/asan_interface.h>
#endif

inline std::string& finding_context() {
    static std::string context;
    return context;
}

[[noreturn]] inline void finding(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::fputs("FINDING: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
    if (!finding_context().empty()) std::fprintf(stderr, "INPUT: %s\n", finding_context().c_str());
    std::abort();
}

// AddressSanitizer reports say the input too. With QZ_FUZZ_TRACE set, every
// description is printed as it is made (for undefined-behaviour reports,
// which have no such hook).
inline void print_finding_context(const char*) {
    if (!finding_context().empty()) std::fprintf(stderr, "INPUT: %s\n", finding_context().c_str());
}

inline void context_ready() {
    static const bool trace = std::getenv("QZ_FUZZ_TRACE") != nullptr;
    if (trace) print_finding_context(nullptr);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
#ifdef QZ_FUZZ_ASAN
    __asan_set_error_report_callback(print_finding_context);
#endif
    return 0;
}

#define FUZZ_CHECK(cond, ...)              \
    do {                                   \
        if (!(cond)) finding(__VA_ARGS__); \
    } while (0)

// A C-style quoted form of bytes, for the description of an input.
inline std::string quoted(const void* data, size_t n) {
    std::string s = "\"";
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        char buf[8];
        if (p[i] == '"' || p[i] == '\\') {
            s += '\\';
            s += static_cast<char>(p[i]);
        } else if (p[i] >= 0x20 && p[i] < 0x7F) {
            s += static_cast<char>(p[i]);
        } else {
            std::snprintf(buf, sizeof buf, "\\x%02X", p[i]);
            s += buf;
        }
    }
    return s + "\"";
}
