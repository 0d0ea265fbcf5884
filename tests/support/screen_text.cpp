/*
 * Turns a console screen into trimmed text and colour numbers.
 */
#include "tests/support/screen_text.h"

namespace vak::test {

std::string Row(const Screen& screen, int row) {
  std::string text = screen.RowText(row);
  size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string ScreenText(const Screen& screen) {
  std::string text;
  int last = 0;
  // Finds the last row with text first, so empty rows above it stay as empty lines.
  for (int row = 1; row <= Screen::kRows; ++row)
    if (!Row(screen, row).empty()) last = row;
  for (int row = 1; row <= last; ++row) {
    text += Row(screen, row);
    if (row < last) text += "\n";
  }
  return text;
}

int ColourAt(const Screen& screen, int column, int row) {
  const Cell& cell = screen.At(column, row);
  // A blinking cell of colour 7 gives 23.
  return cell.Foreground() + (cell.Blinking() ? 16 : 0);
}

}  // namespace vak::test
