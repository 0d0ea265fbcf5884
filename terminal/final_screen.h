// The last screen as plain text with colour codes, written to the terminal
// after curses has let it go, so that the menu or an error report stays in
// view (and in the scrollback) once the program has ended.
#pragma once

#include <string>

#include "console/screen.h"

namespace vak {

// Rows 1 up to the last one that shows something, trailing blanks cut, each
// ended by CR LF with the colours reset and the rest of the row cleared
// first, then the rest of the terminal cleared. Written at the top left
// corner it leaves the terminal showing `screen` and nothing else, the
// cursor below it. Glyphs go out as UTF-8 or,
// when `utf8` is false, as their ASCII look-alikes; `terminalColours` as in
// LookOfAttribute.
std::string FinalScreenText(const Screen& screen, bool utf8, int terminalColours);

}  // namespace vak
