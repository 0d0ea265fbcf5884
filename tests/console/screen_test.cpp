// The DOS screen's write rules: control codes, wrapping, scrolling, the
// cursor and the current colour.
#include "console/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/screen_text.h"

namespace vak::test {
namespace {

// Exercises the screen directly, without a console or keys: each test writes text or moves the
// cursor, then reads cells, rows and the cursor back. Columns run from 1 to 80 and rows from 1 to
// 25. Cursor, current colour and cell contents persist between calls, so steps within a test build
// on the ones before. A cell's attribute keeps the colour it was written in, even after scrolling.
class ScreenTest : public ::testing::Test {
 protected:
  Screen screen;

  void ExpectCursor(int column, int row) {
    EXPECT_EQ(screen.CursorColumn(), column);
    EXPECT_EQ(screen.CursorRow(), row);
  }
};

TEST_F(ScreenTest, StartsBlankInLightGreyOnBlack) {
  EXPECT_EQ(screen.CurrentColour(), 0x07);
  ExpectCursor(1, 1);
  EXPECT_EQ(ScreenText(screen), "");
  EXPECT_EQ(screen.At(80, 25), (Cell{' ', 0x07}));
}

TEST_F(ScreenTest, ControlCodes) {
  // The return value counts the beeps, which is how a caller learns to sound them.
  EXPECT_EQ(screen.WriteText("ab\x07"), 1);  // a beep, nothing shown
  ExpectCursor(3, 1);
  screen.WriteText("\x08\x08X");  // back without erasing
  EXPECT_EQ(Row(screen, 1), "Xb");
  screen.WriteText("\r\x08\x08");  // column 1, and 8 goes no further left
  ExpectCursor(1, 1);
  // A line feed alone keeps the column: two of them go from row 1 to row 3, and "yz" then ends at
  // column 3.
  screen.WriteText("\n\nyz");  // down in the same column
  ExpectCursor(3, 3);
  screen.WriteText("\n");
  ExpectCursor(3, 4);
  // Every other control code is a glyph.
  screen.WriteText(std::string("\x00\x01\x1a\x1b\x7f", 5));
  // The lengths are given because a literal would otherwise end at its zero byte. The two blanks
  // in front are there because writing began in column 3.
  EXPECT_EQ(Row(screen, 4), std::string("  \x00\x01\x1a\x1b\x7f", 7));
}

TEST_F(ScreenTest, WriteGlyphsShowsControlCodesAsGlyphs) {
  screen.PlaceCursor(78, 2);
  // Three glyphs fill columns 78 to 80 and the last two wrap to row 3; the line feed and carriage
  // return take a cell each and move nothing else.
  screen.WriteGlyphs("\x07\x08\n\r!");
  EXPECT_EQ(screen.At(78, 2).glyph, 7);
  EXPECT_EQ(screen.At(79, 2).glyph, 8);
  EXPECT_EQ(screen.At(80, 2).glyph, '\n');
  EXPECT_EQ(screen.At(1, 3).glyph, '\r');
  EXPECT_EQ(screen.At(2, 3).glyph, '!');
  ExpectCursor(3, 3);
}

TEST_F(ScreenTest, WritingInColumn80WrapsAtOnce) {
  screen.PlaceCursor(79, 3);
  screen.WriteText("ab");
  ExpectCursor(1, 4);
  EXPECT_EQ(screen.At(80, 3).glyph, 'b');
}

TEST_F(ScreenTest, EightyCharactersAndALineEndLeaveAnEmptyRow) {
  // The 80th character already moves the cursor to row 2, so the line end goes on to row 3.
  screen.WriteText(std::string(80, '=') + "\r\nnext");
  EXPECT_EQ(Row(screen, 1), std::string(80, '='));
  EXPECT_EQ(Row(screen, 2), "");
  EXPECT_EQ(Row(screen, 3), "next");
}

TEST_F(ScreenTest, GoingBelowRow25ScrollsWithABlankRowInTheCurrentColour) {
  for (int row = 1; row <= 25; ++row) {
    screen.PlaceCursor(1, row);
    screen.WriteText("row " + std::to_string(row));
  }
  // 12 + 16 is foreground 12 with blinking, stored as 0x0C plus the blink bit 0x80: the 0x8C
  // expected below.
  screen.SetTextColour(12 + 16);
  screen.PlaceCursor(10, 25);
  screen.WriteText("\n");
  ExpectCursor(10, 25);
  EXPECT_EQ(Row(screen, 1), "row 2");
  EXPECT_EQ(Row(screen, 24), "row 25");
  EXPECT_EQ(Row(screen, 25), "");
  // The scrolled row keeps its old colour; just the new blank row takes the current one.
  EXPECT_EQ(screen.At(1, 24).attribute, 0x07);
  EXPECT_EQ(screen.At(1, 25).attribute, 0x8C);
  EXPECT_EQ(screen.At(80, 25).attribute, 0x8C);

  // The last cell of the screen wraps and scrolls at once.
  screen.PlaceCursor(80, 25);
  screen.WriteText("!");
  ExpectCursor(1, 25);
  EXPECT_EQ(screen.At(80, 24).glyph, '!');
}

TEST_F(ScreenTest, PlaceCursorOutsideTheScreenIsIgnored) {
  screen.PlaceCursor(40, 12);
  // Bad positions are dropped whole, not clamped: {81, 5} changes neither the column nor the row.
  for (auto [column, row] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}, {-1, -1}}) {
    screen.PlaceCursor(column, row);
    ExpectCursor(40, 12);
  }
  screen.PlaceCursor(80, 25);
  ExpectCursor(80, 25);
  screen.PlaceCursor(1, 1);
  ExpectCursor(1, 1);
}

TEST_F(ScreenTest, SetTextColour) {
  struct ColourCase {
    int colour;
    int foreground;
    bool blinking;
  };
  // Adding 16 or 128 both mean blinking: 25 is 9 + 16, so foreground 9, blinking.
  for (ColourCase c : {ColourCase{0, 0, false},
                       {9, 9, false},
                       {15, 15, false},
                       {16, 0, true},
                       {25, 9, true},
                       {31, 15, true},
                       {128 + 14, 14, true}}) {
    screen.SetTextColour(c.colour);
    screen.WriteText("x");
    // Writing moved the cursor one to the right, so the glyph is in the column before it; seven
    // writes stay well within row 1.
    const Cell& cell = screen.At(screen.CursorColumn() - 1, screen.CursorRow());
    EXPECT_EQ(cell.Foreground(), c.foreground) << c.colour;
    EXPECT_EQ(cell.Blinking(), c.blinking) << c.colour;
    EXPECT_EQ(cell.Background(), 0) << c.colour;
  }
}

TEST_F(ScreenTest, ClearScreenBlanksInTheCurrentColourAndHomesTheCursor) {
  screen.WriteText("some text\r\nmore");
  screen.SetTextColour(14);
  screen.ClearScreen();
  ExpectCursor(1, 1);
  EXPECT_EQ(ScreenText(screen), "");
  EXPECT_EQ(screen.At(1, 1).attribute, 0x0E);
  EXPECT_EQ(screen.At(80, 25).attribute, 0x0E);
}

}  // namespace
}  // namespace vak::test
