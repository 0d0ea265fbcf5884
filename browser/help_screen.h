// The browser's help: its letter commands, shown below the prompt until
// a key is pressed.
#pragma once

#include "console/console.h"

namespace vak {

// Writes the help lines and waits for one key, which does nothing else
// (the hot keys do not act here).
void ShowHelp(Console& console);

}  // namespace vak
