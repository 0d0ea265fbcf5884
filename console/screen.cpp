// The DOS screen's write rules, applied to the cell grid.
#include "console/screen.h"

namespace vak {

Screen::Screen() { ClearScreen(); }

void Screen::ClearScreen() {
  // Blank cells take the current attribute, so a background or blink in force fills the cleared
  // screen.
  cells_.fill(Cell{' ', currentColour_});
  column_ = 1;
  row_ = 1;
  ++revision_;
}

void Screen::PlaceCursor(int column, int row) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  column_ = column;
  row_ = row;
  ++revision_;
}

void Screen::SetTextColour(int colour) {
  int value = colour & 0xFF;
  uint8_t foreground = value & 0x0F;
  uint8_t blink = value >= 16 ? 0x80 : 0;
  // The background bits are kept. Colour 20 on a black background gives 0x84: foreground 4 with
  // the blink bit.
  currentColour_ = (currentColour_ & 0x70) | foreground | blink;
}

int Screen::WriteText(std::string_view text) {
  int beeps = 0;
  for (char c : text) {
    uint8_t byte = static_cast<uint8_t>(c);
    switch (byte) {
      case 7:
        ++beeps;
        break;
      case 8:
        // Only moves the cursor: the glyph stays until overwritten, and column 1 does not lead
        // back to the row above.
        if (column_ > 1) --column_;
        break;
      case 10:
        // The column is kept; returning to column 1 takes a CR.
        NextRow();
        break;
      case 13:
        column_ = 1;
        break;
      default:
        PutGlyph(byte);
    }
  }
  ++revision_;
  return beeps;
}

void Screen::WriteGlyphs(std::string_view text) {
  for (char c : text) PutGlyph(static_cast<uint8_t>(c));
  ++revision_;
}

std::string Screen::RowText(int row) const {
  std::string text(kColumns, ' ');
  for (int column = 1; column <= kColumns; ++column)
    text[column - 1] = static_cast<char>(At(column, row).glyph);
  return text;
}

void Screen::PutGlyph(uint8_t glyph) {
  cells_[Index(column_, row_)] = Cell{glyph, currentColour_};
  if (column_ < kColumns) {
    ++column_;
    return;
  }
  // Writing in the last column moves on to the next row at once.
  column_ = 1;
  // A glyph in column 80 of row 25 therefore scrolls the screen immediately.
  NextRow();
}

void Screen::NextRow() {
  if (row_ < kRows) {
    ++row_;
    return;
  }
  // The cursor stays on row 25 while the text moves up beneath it.
  ScrollUp();
}

void Screen::ScrollUp() {
  // Runs from the top down, so each row is copied before it is overwritten.
  for (int row = 1; row < kRows; ++row)
    for (int column = 1; column <= kColumns; ++column)
      cells_[Index(column, row)] = cells_[Index(column, row + 1)];
  for (int column = 1; column <= kColumns; ++column)
    cells_[Index(column, kRows)] = Cell{' ', currentColour_};
}

}  // namespace vak
