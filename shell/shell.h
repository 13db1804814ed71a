// The program shell: entry, command line, printed texts, start-up window.
#pragma once
#include <cstdint>
#include "ui/window.h"

extern int mouse_mode;

const char* set_option_letters(const char* letters);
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

struct SplashState {
    Window* splashwin;
    int16_t closed;
    int32_t starttime;
    int32_t duration;
};
extern const WindowTemplate splash_template[6];
void show_splash();
SplashState* splash_open(const WindowTemplate* array);
void splash_run(SplashState* s);
int16_t splash_step(SplashState* s);
