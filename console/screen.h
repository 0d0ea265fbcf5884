// The DOS text screen: 80 columns by 25 rows of cells, a cursor and the
// current colour. Rows and columns are 1-based here, as on the DOS screen.
// The model knows nothing of terminals; terminal/ paints it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vak {

// The code page 437 line the menus draw under and over their items.
inline constexpr char kHorizontalLine = '\xC4';

// One screen cell: a code page 437 byte and its attribute
// (bits 0-3 foreground, 4-6 background, 7 blink), as in PC video memory.
struct Cell {
  uint8_t glyph = ' ';
  uint8_t attribute = 0x07;

  int Foreground() const { return attribute & 0x0F; }
  int Background() const { return (attribute >> 4) & 0x07; }
  bool Blinking() const { return (attribute & 0x80) != 0; }
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  Screen();

  void ClearScreen();
  // Moves the cursor; a position outside the screen is ignored.
  void PlaceCursor(int column, int row);
  // Foreground for what follows; 16 or more gives (value mod 16), blinking.
  void SetTextColour(int colour);
  uint8_t CurrentColour() const { return currentColour_; }
  // Writes at the cursor by the DOS console rules for 7, 8, 10 and 13;
  // every other byte is a glyph. Returns the number of beeps (code 7) seen.
  int WriteText(std::string_view text);
  // Writes every byte as its glyph, 7, 8 and 10 included, moving right and
  // wrapping as WriteText does: for text from files callers wrote.
  void WriteGlyphs(std::string_view text);

  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }
  const Cell& At(int column, int row) const { return cells_[Index(column, row)]; }
  // The glyphs of one row as bytes, trailing blanks kept (80 bytes).
  std::string RowText(int row) const;

  // Counts every change, so a display can tell whether to repaint.
  uint64_t Revision() const { return revision_; }

 private:
  static int Index(int column, int row) { return (row - 1) * kColumns + (column - 1); }
  void PutGlyph(uint8_t glyph);
  void NextRow();
  void ScrollUp();

  std::array<Cell, kColumns * kRows> cells_{};
  int column_ = 1;
  int row_ = 1;
  uint8_t currentColour_ = 0x07;
  uint64_t revision_ = 0;
};

}  // namespace vak
