// How a PC screen attribute looks on a terminal: PC colour numbers turned
// into curses (ANSI) numbers, and bright colours by the bold attribute where
// the terminal has only eight. Pure functions; no curses here.
#pragma once

#include <cstdint>
#include <string>

namespace vak {

// The curses colour number of PC colour 0-15. The PC counts blue as 1 and
// red as 4, ANSI the other way round (cyan 3 and brown 6 likewise).
int CursesColourOf(int pcColour);

// One cell's look on a terminal with `terminalColours` colours (0 for a
// terminal without colour): curses foreground and background, and the
// attributes that stand in for what the colours cannot show.
struct CellLook {
  int foreground = 7;
  int background = 0;
  bool bold = false;
  bool blink = false;
  bool operator==(const CellLook&) const = default;
};
CellLook LookOfAttribute(uint8_t attribute, int terminalColours);

// The SGR control sequence that sets `look` from scratch, for text written
// to the terminal after curses has let it go.
std::string SgrOfLook(const CellLook& look, int terminalColours);

}  // namespace vak
