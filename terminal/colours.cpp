// PC attributes to terminal colours. The background always comes from the
// attribute (black in practice) and never from the terminal's own default,
// so light grey text stays readable on a terminal set to black on white.

#include "terminal/colours.h"

namespace vak {

int CursesColourOf(int pcColour) {
  // PC order: black blue green cyan red magenta brown grey; ANSI swaps
  // bits 0 and 2 of the low three.
  static constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsiOfPc[pcColour & 7] | (pcColour & 8);
}

CellLook LookOfAttribute(uint8_t attribute, int terminalColours) {
  const int foreground = attribute & 0x0F;
  CellLook look;
  look.blink = (attribute & 0x80) != 0;
  look.background = CursesColourOf((attribute >> 4) & 0x07);
  if (terminalColours >= 16) {
    look.foreground = CursesColourOf(foreground);
  } else {
    look.foreground = CursesColourOf(foreground & 7);
    look.bold = (foreground & 8) != 0;
  }
  return look;
}

std::string SgrOfLook(const CellLook& look, int terminalColours) {
  std::string sgr = "\x1b[0";
  if (look.bold) sgr += ";1";
  if (look.blink) sgr += ";5";
  if (terminalColours > 0) {
    // 30-37 and 40-47 for the first eight, 90-97 for the bright ones.
    const int foreground = look.foreground;
    sgr += foreground >= 8 ? ";" + std::to_string(90 + foreground - 8)
                           : ";" + std::to_string(30 + foreground);
    sgr += ";" + std::to_string(40 + (look.background & 7));
  }
  return sgr + "m";
}

}  // namespace vak
