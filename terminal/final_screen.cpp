// The last screen as text, in ANSI control sequences written by hand: curses
// has ended by then, and endwin clears the bottom line on its way out.

#include "terminal/final_screen.h"

#include "terminal/colours.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace vak {
namespace {

// Whatever the terminal showed before (the shell's lines that the alternate
// screen hid, a size notice) must not show through the blanks left out.
constexpr const char* kClearToLineEnd = "\x1b[K";
constexpr const char* kClearToScreenEnd = "\x1b[J";

bool IsBlank(const Cell& cell) {
  return (cell.glyph == ' ' || cell.glyph == 0x00 || cell.glyph == 0xFF) && cell.Background() == 0;
}

// The number of cells of `row` up to its last one that is not blank.
int UsedWidth(const Screen& screen, int row) {
  int width = Screen::kColumns;
  while (width > 0 && IsBlank(screen.At(width, row))) --width;
  return width;
}

}  // namespace

std::string FinalScreenText(const Screen& screen, bool utf8, int terminalColours) {
  int lastRow = Screen::kRows;
  while (lastRow > 0 && UsedWidth(screen, lastRow) == 0) --lastRow;
  std::string text;
  for (int row = 1; row <= lastRow; ++row) {
    const int width = UsedWidth(screen, row);
    bool lookSet = false;
    CellLook current;
    for (int column = 1; column <= width; ++column) {
      const Cell& cell = screen.At(column, row);
      const CellLook look = LookOfAttribute(cell.attribute, terminalColours);
      if (!lookSet || look != current) text += SgrOfLook(look, terminalColours);
      lookSet = true;
      current = look;
      if (utf8) {
        AppendUtf8(text, UnicodeOfGlyph(cell.glyph));
      } else {
        text += NarrowGlyphOf(cell.glyph).ascii;
      }
    }
    if (lookSet) text += "\x1b[0m";
    text += kClearToLineEnd;
    text += "\r\n";
  }
  return text + kClearToScreenEnd;
}

}  // namespace vak
