// A to-do list dialog: type an item, Add it, Remove the chosen one, Done.
#pragma once
#include <list>
#include <string>

// Runs the dialog over whatever is on the screen (the window system must be
// running) and gives back the items as they stood when Done was chosen.
std::list<std::string> todo_dialog();
