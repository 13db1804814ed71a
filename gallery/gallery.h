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

// The key help on the bottom row, under the dialog's shadow: the standard
// status bar's hints when there is one (UI_STATUSBAR), else a window of
// its own with the keys as text.
void show_help();
// Runs the dialog (the window system must be running) until OK, Cancel or
// Quit; with UI_MENUBAR its menus are on the bar meanwhile.
Choice run_gallery();
// The choice as the gallery prints it on standard output.
void print_choice(const Choice& c);
