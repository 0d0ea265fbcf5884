// The last screen as text, in ANSI control sequences written by hand: curses
// has ended by then, and endwin clears the bottom line on its way out.

#include "platform/terminal/final_screen.h"

#include "platform/terminal/colours.h"
#include "platform/terminal/cp437.h"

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

void AppendUtf8(std::string& out, char32_t character) {
  if (character < 0x80) {
    out += static_cast<char>(character);
  } else if (character < 0x800) {
    out += static_cast<char>(0xC0 | (character >> 6));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else if (character < 0x10000) {
    out += static_cast<char>(0xE0 | (character >> 12));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (character >> 18));
    out += static_cast<char>(0x80 | ((character >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((character >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (character & 0x3F));
  }
}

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
