// The gallery's dialog, apart from its entry point, so that tests can run it
// on the memory device.
#pragma once
#include <cstdint>
#include <string>

// What the dialog gave: the texts in UTF-8, as printed, but the password as
// the field holds it (only its length is printed).
struct Choice {
    int16_t result;  // ID_OK, ID_CANCEL, ID_GONE, or -1 when the dialog cannot be made
    std::string name, password, fruit, level;
    bool sound, tips, autosave;
    int percent;
};

// The key help on the bottom row, under the dialog's shadow.
void show_help();
// Runs the dialog (the window system must be running) until OK or Cancel.
Choice run_gallery();
// The choice as the gallery prints it on standard output.
void print_choice(const Choice& c);
