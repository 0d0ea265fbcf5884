// The body line editor: word wrap at 80 columns, the echo one key behind,
// Backspace, the option-marker guard, ignored control keys, the words that
// end the text and the limit of a new room's body.
#include "authoring/line_entry.h"

#include <gtest/gtest.h>

#include "tests/support/console_fixture.h"

namespace vak::test {
namespace {

class LineEntryTest : public ConsoleTest {
 protected:
  // Types the keys into the body and gives what the work file holds.
  std::string Enter(const std::string& keys, PageEnd expectedEnd = PageEnd::kOptions) {
    io.Type(keys);
    WorkFile work(door.dir(), 0);
    EXPECT_EQ(EnterPageLines(console, work), expectedEnd) << keys;
    work.Close();
    return door.Read("WORK0.VAK");
  }
  // Types keys that do not end the text and gives the screen afterwards.
  void TypeUnended(const std::string& keys) {
    io.Type(keys);
    WorkFile work(door.dir(), 0);
    // The script runs out before the text ends, and the screen stays as the last key drew it.
    EXPECT_THROW(EnterPageLines(console, work), InputEnded);
  }
};

const std::string kTo60 = std::string(59, 'a') + " ";  // a blank at character 60
const std::string kWord20(20, 'b');

TEST_F(LineEntryTest, StoredLines) {
  struct Case {
    const char* name;
    std::string keys;
    std::vector<std::string> stored;
  };
  // Lengths are chosen around the 80th character. kTo60 and kWord20 fill the line, the blank at 60
  // cuts it and 20 characters are carried: 59 more make 79 and still need Enter, 60 more make 80
  // and the line is stored without one. A backtick followed by O loses the O, also when Backspace
  // has brought the backtick back to the end; once the backtick itself is rubbed out, O is kept. A
  // carried "/q" counts as typed, so Enter alone ends the text.
  const Case cases[] = {
      {"79 characters", std::string(79, 'x') + "\r/q\r", {std::string(79, 'x')}},
      {"blank at 60",
       kTo60 + kWord20 + std::string(59, 'c') + "\r/q\r",
       {kTo60, kWord20 + std::string(59, 'c')}},
      {"the carried word leaves room for 60",
       kTo60 + kWord20 + std::string(60, 'c') + "/q\r",
       {kTo60, kWord20 + std::string(60, 'c')}},
      {"blank at 80", std::string(79, 'x') + " /q\r", {std::string(79, 'x') + " "}},
      {"no blank", std::string(80, 'x') + "/q\r", {std::string(80, 'x')}},
      {"backspace first", "\bab\r/q\r", {"ab"}},
      {"backspace in the line", "ab\bc\r/q\r", {"ac"}},
      {"backspace to empty", "a\b\bb\r/q\r", {"b"}},
      {"backspace stops at the carried word",
       kTo60 + kWord20 + "\b\b\bx\r/q\r",
       {kTo60, kWord20 + "x"}},
      {"backtick O", "`O\r/q\r", {"`"}},
      {"backtick O O x", "`OOx\r/q\r", {"`x"}},
      {"backtick backspace O", "`\bO\r/q\r", {"O"}},
      {"backtick x backspace O", "`x\bO\r/q\r", {"`"}},
      {"backtick lower-case o", "`o\r/q\r", {"`o"}},
      {"backtick End key (code of O)", "`" + Ext(0x4F) + "\r/q\r", {"`"}},
      {"carried word ending in a backtick",
       std::string(75, 'a') + " abc`Ox\r/q\r",
       {std::string(75, 'a') + " ", "abc`x"}},
      {"/q after a carried word",
       std::string(76, 'a') + " wor/q\r/q\r",
       {std::string(76, 'a') + " ", "wor/q"}},
      {"carried word /q alone", std::string(77, 'a') + " /q\r", {std::string(77, 'a') + " "}},
      {"blank before /q", " /q\r/q\r", {" /q"}},
      {"blank after /q", "/q \r/Q\r", {"/q "}},
      {"/qq", "/qq\r/q\r", {"/qq"}},
      {"empty line", "\r/q\r", {""}},
      {"no body", "/q\r", {}},
      {"control keys ignored",
       "a\x1a\x1b\x07\x7f\x13\x01" + Ext(0x13) + Ext(0x01) + "b\r/q\r",
       {"ab"}},
      {"extended keys enter their code", "a" + Ext(kUpArrow) + Ext(kPageDown) + "\r/q\r", {"aHQ"}},
  };
  for (const Case& c : cases) {
    (void)door.dir().TryRemove("WORK0.VAK");  // gone already in some cases
    // Each case has its own script and console, so keys or a cursor left by one case cannot reach
    // the next.
    ScriptedIo script(c.keys);
    Console entryConsole(script);
    WorkFile work(door.dir(), 0);
    EXPECT_EQ(EnterPageLines(entryConsole, work), PageEnd::kOptions) << c.name;
    work.Close();
    EXPECT_EQ(door.Read("WORK0.VAK"), CrLf(c.stored)) << c.name;
    // No key may remain: an end word taken too early, such as the first of the two in "blank
    // before /q", would leave some unread.
    EXPECT_EQ(script.KeysLeft(), 0u) << c.name;
  }
}

TEST_F(LineEntryTest, AbandonWordsInEitherCase) {
  // Abandoning does not empty the work file: the line entered before it is still there.
  EXPECT_EQ(Enter("kept\r/a\r", PageEnd::kAbandon), CrLf({"kept"}));
  EXPECT_EQ(Enter("/A\r", PageEnd::kAbandon), "");
}

TEST_F(LineEntryTest, WrapRedrawsTheCutLineAndCarriesTheWord) {
  TypeUnended(kTo60 + kWord20);
  EXPECT_EQ(Row(1), std::string(59, 'a'));
  EXPECT_EQ(Row(2), kWord20);
  EXPECT_EQ(screen().CursorColumn(), 21);
  EXPECT_EQ(screen().CursorRow(), 2);
}

TEST_F(LineEntryTest, BackspaceAfterAWrapLeavesTheCarriedWordOnScreen) {
  // Both Backspaces meet the carried word at once, with nothing typed after it, so neither the
  // word nor the cursor moves.
  TypeUnended(kTo60 + kWord20 + "\b\b");
  EXPECT_EQ(Row(2), kWord20);
  EXPECT_EQ(screen().CursorColumn(), 21);
}

TEST_F(LineEntryTest, FullLineWithoutABlankNeverShowsItsLastCharacter) {
  // The 80th key fills the line, yet the screen still holds 79 characters and the cursor waits in
  // column 80.
  TypeUnended(std::string(79, 'x') + "y");
  EXPECT_EQ(Row(1), std::string(79, 'x'));
  EXPECT_EQ(screen().CursorColumn(), 80);
  EXPECT_EQ(screen().CursorRow(), 1);
}

TEST_F(LineEntryTest, BackspaceRubsOutOnScreen) {
  // Two Backspaces take c and b, so d lands in column 2 and the cursor in 3.
  TypeUnended("abc\b\bd");
  EXPECT_EQ(Row(1), "ad");
  EXPECT_EQ(screen().CursorColumn(), 3);
}

TEST_F(LineEntryTest, EnterEndsTheScreenLine) {
  TypeUnended("one\rtwo\r");
  EXPECT_EQ(Row(1), "one");
  EXPECT_EQ(Row(2), "two");
  EXPECT_EQ(screen().CursorRow(), 3);
}

TEST_F(LineEntryTest, BodyStopsAtSixtySixLines) {
  std::string keys;
  for (int i = 0; i < kMaxNewPageBodyLines; ++i) keys += "x\r";
  std::vector<std::string> stored(kMaxNewPageBodyLines, "x");
  EXPECT_EQ(Enter(keys + "more\r/q\r"), CrLf(stored));
  // The 66th Enter ends the entry by itself with kOptions; the 8 keys behind it stay unread.
  EXPECT_EQ(io.KeysLeft(), std::string("more\r/q\r").size()) << "entry went on to the options";
  EXPECT_EQ(Row(screen().CursorRow() - 1),
            " * The page is full: a new room holds 66 lines of text. *");
}

// The 66th line has no line after it to take a wrapped word: it is kept
// whole, shown whole, and nothing typed into it is lost.
TEST_F(LineEntryTest, LastLineOfAFullBodyIsNotWrapped) {
  const std::string last = kTo60 + kWord20;
  // Only a line of exactly the page width reaches the point where wrapping would be due.
  ASSERT_EQ(last.size(), kPageWidth);
  std::string keys;
  // Starts at 1 to enter 65 short lines and leave the 66th for the long one.
  for (int i = 1; i < kMaxNewPageBodyLines; ++i) keys += "x\r";
  std::vector<std::string> stored(kMaxNewPageBodyLines - 1, "x");
  stored.push_back(last);
  // No Enter follows the long line: its 80th character completes it, so "more" is not taken.
  EXPECT_EQ(Enter(keys + last + "more\r/q\r"), CrLf(stored));
  EXPECT_EQ(io.KeysLeft(), std::string("more\r/q\r").size());
  const int noteRow = screen().CursorRow() - 1;
  EXPECT_EQ(Row(noteRow - 1), last);
  EXPECT_EQ(Row(noteRow), " * The page is full: a new room holds 66 lines of text. *");
}

}  // namespace
}  // namespace vak::test
