// vakedit's own messages never cut a word at the screen's edge, and a
// refusal waits for one key.
#include "console/own_message.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/console_fixture.h"

namespace vak::test {
namespace {

class OwnMessageTest : public ConsoleTest {};

TEST_F(OwnMessageTest, LongMessagesBreakAtBlanks) {
  struct Case {
    int startColumn;
    std::string text;
    std::string row1, row2;
  };
  const std::string word70(70, 'a');
  const Case cases[] = {
      // The word that would reach column 80 moves to the next line whole.
      {1, word70 + " cut short", word70 + " cut", "short"},
      {75, "two words", "two", "words"},
      // A blank that falls on the break is not carried to the next line.
      {1, std::string(79, 'b') + " next", std::string(79, 'b'), "next"},
      // A word longer than a line cannot be kept whole.
      {1, std::string(85, 'c'), std::string(80, 'c'), "ccccc"},
      // The text's own line ends start a line, and a word after one is
      // measured from column 1.
      {75, "ab\r\ncd", "ab", "cd"},
      {75, "ab\r\n" + word70 + " cut", "ab", word70 + " cut"},
  };
  for (const Case& c : cases) {
    console.ClearScreen();
    console.PlaceCursor(c.startColumn, 1);
    WriteOwnMessage(console, c.text);
    std::string first = Row(1).substr(static_cast<size_t>(c.startColumn - 1));
    EXPECT_EQ(first, c.row1) << c.text;
    EXPECT_EQ(Row(2), c.row2) << c.text;
  }
}

// A refusal asks for its key on the next line, as the door's notices do,
// so the sysop is not left before a screen that seems stuck.
TEST_F(OwnMessageTest, RefusalStartsOnAFreshLineAndAsksForOneKey) {
  io.Type("xy");
  console.WriteText("D");
  bool askedBeforeTheKey = false;
  io.onWait = [&](const Screen&) { askedBeforeTheKey = Row(3) == " Press any key to continue."; };
  ShowRefusal(console, " RM5.VAK is not a file; nothing was changed. ");
  EXPECT_EQ(Row(1), "D");
  EXPECT_EQ(Row(2), " RM5.VAK is not a file; nothing was changed.");
  EXPECT_TRUE(askedBeforeTheKey);
  EXPECT_EQ(io.KeysLeft(), 1u);
}

}  // namespace
}  // namespace vak::test
