// The rectangle moved to the platform layer; this name stays for programs
// that include it.
#pragma once
#include "../screen/rect.h"
