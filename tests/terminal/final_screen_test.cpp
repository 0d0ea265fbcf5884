// The last screen as it is left on the terminal after the program ends.
#include "terminal/final_screen.h"

#include <gtest/gtest.h>

namespace vak {
namespace {

TEST(FinalScreen, RowsUpToTheLastUsedOneWithColoursAndGlyphs) {
  Screen screen;
  screen.PlaceCursor(3, 2);
  screen.SetTextColour(9);
  screen.WriteText("\xc4\x01");
  screen.SetTextColour(15);
  screen.WriteText("A");
  EXPECT_EQ(FinalScreenText(screen, true, 16),
            "\x1b[K\r\n"
            "\x1b[0;37;40m  \x1b[0;94;40m─☺\x1b[0;97;40mA\x1b[0m\x1b[K\r\n"
            "\x1b[J");
  EXPECT_EQ(FinalScreenText(screen, false, 8),
            "\x1b[K\r\n"
            "\x1b[0;37;40m  \x1b[0;1;34;40m-?\x1b[0;1;37;40mA\x1b[0m\x1b[K\r\n"
            "\x1b[J");
}

TEST(FinalScreen, AnEmptyScreenLeavesAClearTerminal) {
  EXPECT_EQ(FinalScreenText(Screen(), true, 16), "\x1b[J");
}

}  // namespace
}  // namespace vak
