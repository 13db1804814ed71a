// The program shell: entry, command line, printed texts, start-up window.
#pragma once
#include <cstdint>
#include "ui/window.h"

extern int mouse_mode;

// The program's texts.
extern const char* const qz_name;
extern const char* const qz_version;
extern const char* const qz_release_date;
extern const char* const qz_about_text;
extern const char* const qz_version_line;    // the start-up window's
extern const char* const qz_credit_line;
extern const char* const qz_about_box_text;  // the game's About box
extern const char* const qz_usage_text;
extern const char* const qz_example_text;
extern const char* const qz_option_letters;
extern const char* const qz_about_format;
extern const char* const qz_maker;
extern const char* const qz_usage_format;
extern const char* const qz_error_format;
extern const char* const qz_error_text;

// The option scanner's state: the letters, the argument being scanned, the
// next letter inside it (null between arguments) and the argument of the
// letter just returned (null for none).
extern const char* option_letters;
extern int16_t option_index;
extern const char* option_next;
extern const char* option_arg;

const char* set_option_letters(const char* letters);
// The options and the scanner as a fresh process has them (mouse off, no
// letters, at the first argument); part of qz_reset.
void reset_options();
int get_option(int argc, char** argv);
void parse_options(int argc, char** argv);
void print_about();
void print_usage();
[[noreturn]] void fail(const char* format, ...);

// The library's random generator.
void seed_random(uint16_t seed);
int16_t draw_random();

// The program after its device is attached: options, window system,
// start-up window, game, shut-down. Returns the exit status.
int run_qz(int argc, char** argv);
// The same after the options have been parsed: from the window system's
// start to its end. Returns 0, or 1 when the window system cannot start
// (run_failure then says why, in one line without a line feed).
int run_game();
extern const char* run_failure;

// Everything of the program process-wide as a fresh process has it: the
// library's (velm_reset, the PC's adapter monochrome when mono), the
// players (game_reset), the options, the option scanner, the random
// generator and run_failure. With the window system stopped.
void qz_reset(bool mono = false);

struct SplashState {
    velm::Window* splashwin;
    int16_t closed;
    int32_t starttime;
    int32_t duration;
};
extern const velm::WindowTemplate splash_template[6];
void show_splash();
SplashState* splash_open(const velm::WindowTemplate* array);
void splash_run(SplashState* s);
int16_t splash_step(SplashState* s);
