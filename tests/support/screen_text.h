// Reading a screen back in tests: rows as text, the whole screen as 25
// lines, the colour of a cell.
#pragma once

#include <string>

#include "console/screen.h"

namespace vak::test {

// Row n without its trailing blanks.
std::string Row(const Screen& screen, int row);
// The 25 rows, trailing blanks and trailing empty rows dropped, joined by
// "\n": the form golden screens are written in.
std::string ScreenText(const Screen& screen);
// The foreground colour (with 16 added when blinking) of a cell.
int ColourAt(const Screen& screen, int column, int row);

}  // namespace vak::test
