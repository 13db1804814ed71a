// The program's own texts: name, version, release date, the printed About
// and usage texts and their formats, and the maker's credits.
#include "shell/shell.h"

using namespace velm;

const char* const qz_name = "Qz";
const char* const qz_version = "1.02";
const char* const qz_release_date = "22 December 2026";
const char* const qz_about_text =
    "Qz\na 2-player Quarna clone game\n\n"
    "This program demonstrates the Velm\ntext-mode User Interface Library.\n\n"
    "Free software from the Qz developers, with no warranty of any kind.";
const char* const qz_usage_text = "Qz [-Am]\n\n  -A  About program\n  -m  Control with Mouse\n";
const char* const qz_example_text = "Qz -A          Show About text\n         Qz             Play Qz\n";
const char* const qz_option_letters = "Am";
const char* const qz_about_format = "%s\nVersion %s  %s.  Written by %s\n";
const char* const qz_maker = "the Qz developers";
const char* const qz_usage_format = "Usage:   %s\n\nExample: %s\n\n";
const char* const qz_error_format = "Error:  %s.  Quit.\n\n";
const char* const qz_error_text = "invalid argument";
