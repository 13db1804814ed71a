// The program's own texts: name, version, release date, the printed About
// and usage texts and their formats, the maker's credits, and the lines of
// the start-up window and the game's About box that name them.
#include "shell/shell.h"

using namespace velm;

// Spelled once here; every text that names them is put together from these.
#ifndef QZ_VERSION
#error "the build names the game's version (QZ_GAME_VERSION)"
#endif
#define QZ_RELEASE_DATE "22 December 2026"
#define QZ_MAKER "the Qz developers"

const char* const qz_name = "Qz";
const char* const qz_version = QZ_VERSION;
const char* const qz_release_date = QZ_RELEASE_DATE;
const char* const qz_version_line = "Version " QZ_VERSION;
const char* const qz_credit_line = "Written by " QZ_MAKER;
const char* const qz_about_box_text =
    "Qz\na 2-player Quarna clone game\nversion " QZ_VERSION "\n\n"
    "This program demonstrates the\nVelm\ntext-mode User Interface Library\n\n"
    "Written by " QZ_MAKER "\n" QZ_RELEASE_DATE
    "\n\nFree software: play it, share it, change it.\nIt comes with no warranty of any kind.";
const char* const qz_about_text =
    "Qz\na 2-player Quarna clone game\n\n"
    "This program demonstrates the Velm\ntext-mode User Interface Library.\n\n"
    "Free software from the Qz developers, with no warranty of any kind.";
const char* const qz_usage_text = "Qz [-Am]\n\n  -A  About program\n  -m  Control with Mouse\n";
const char* const qz_example_text = "Qz -A          Show About text\n         Qz             Play Qz\n";
const char* const qz_option_letters = "Am";
const char* const qz_about_format = "%s\nVersion %s  %s.  Written by %s\n";
const char* const qz_maker = QZ_MAKER;
const char* const qz_usage_format = "Usage:   %s\n\nExample: %s\n\n";
const char* const qz_error_format = "Error:  %s.  Quit.\n\n";
const char* const qz_error_text = "invalid argument";
