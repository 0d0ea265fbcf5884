// Console output reaches the display at once: text, line ends and beeps.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/console_fixture.h"

namespace vak::test {
namespace {

// Checks that console output reaches the display during the call itself, by recording row 1 from
// the io's output hook, and that beeps and line ends behave there.
class ConsoleOutputTest : public ConsoleTest {};

TEST_F(ConsoleOutputTest, OutputIsShownBeforeTheNextOperation) {
  std::string shown;
  io.onOutput = [&](const Screen& s) { shown = test::Row(s, 1); };
  console.WriteText("Please choose");
  EXPECT_EQ(shown, "Please choose");
  console.ClearScreen();
  EXPECT_EQ(shown, "");
}

TEST_F(ConsoleOutputTest, BeepsGoToTheDisplay) {
  console.WriteText("\a\a");
  EXPECT_EQ(io.Beeps(), 2);
  EXPECT_EQ(ScreenText(), "");
}

TEST_F(ConsoleOutputTest, WriteLineEndGoesToColumn1OfTheNextRow) {
  // From the bottom row a line end has to scroll, so the text moves up to row 24 while the cursor
  // stays on row 25.
  console.PlaceCursor(30, 25);
  console.WriteText("bottom");
  console.WriteLineEnd();
  EXPECT_EQ(screen().CursorColumn(), 1);
  EXPECT_EQ(screen().CursorRow(), 25);
  EXPECT_EQ(Row(24), std::string(29, ' ') + "bottom");
}

}  // namespace
}  // namespace vak::test
