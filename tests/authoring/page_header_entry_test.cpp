// The header dialog of a new page: the colour rule, the title and author
// rules, the four lines in the work file and the entry screen drawn as the
// display draws a room's header.
#include "authoring/page_header_entry.h"

#include <gtest/gtest.h>

#include "console/page_header.h"
#include "tests/support/console_fixture.h"

namespace vak::test {
namespace {

// Types answers into EnterPageHeader through a scripted console and checks the lines left in
// WORK0.VAK and the screen left behind. Enter runs the dialog to its end for room 13, closes the
// work file and only then reads it back. Tests that stop partway run the dialog themselves and
// expect InputEnded, so the screen still holds the prompts. The answers come in a fixed order:
// title colour, title, author colour, author.
class PageHeaderEntryTest : public ConsoleTest {
 protected:
  // Runs the dialog on the keys and gives the work file's lines.
  std::string Enter(const std::string& keys) {
    io.Type(keys);
    PendingPage page;
    page.prospectiveRoom = 13;
    WorkFile work(door.dir(), 0);
    EnterPageHeader(console, page, work);
    work.Close();
    return door.Read("WORK0.VAK");
  }
};

// Only the first character decides. A lower-case a to f is stored as that one capital, so "abc"
// gives "A"; an answer starting with 1 to 9 or A to F is kept whole, so "Fx" stays "Fx"; anything
// else, a leading blank included, becomes "7".
TEST(ColourAnswerTest, StoredAnswers) {
  const std::pair<std::string, std::string> cases[] = {
      {"a", "A"}, {"abc", "A"}, {"f", "F"},   {"12", "12"}, {"1 and more", "1 and more"},
      {"9", "9"}, {"A", "A"},   {"Fx", "Fx"}, {"0", "7"},   {"G", "7"},
      {"g", "7"}, {"z", "7"},   {"!", "7"},   {"", "7"},    {" 4", "7"}};
  for (const auto& [answer, stored] : cases) EXPECT_EQ(ColourAnswer(answer), stored) << answer;
}

TEST_F(PageHeaderEntryTest, WritesTheFourHeaderLines) {
  EXPECT_EQ(Enter("abc\rThe Garden\r12\rRosalind\r"), CrLf({"A", "The Garden", "12", "Rosalind"}));
}

TEST_F(PageHeaderEntryTest, AsksInOrderInLightGrey) {
  io.Type("7\rThe Garden\r7\r");
  PendingPage page;
  WorkFile work(door.dir(), 0);
  EXPECT_THROW(EnterPageHeader(console, page, work), InputEnded);
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(Row(2), " What color would you like the title to appear in ((1-9) or (A-F)) : 7");
  EXPECT_EQ(Row(3), " Please enter a title : The Garden");
  EXPECT_EQ(Row(4), " What color would you like the author to appear in ((1-9) or (A-F)) : 7");
  EXPECT_EQ(Row(5), " Please enter an author name :");
  EXPECT_EQ(ColourAt(2, 3), 7);
}

TEST_F(PageHeaderEntryTest, EmptyOrMarkerTitleIsAskedAgain) {
  // The empty answer and "`O" are both refused, but a single blank counts as a title, so the third
  // try is stored.
  EXPECT_EQ(Enter("7\r\r`O\r \r7\rRosalind\r"), CrLf({"7", " ", "7", "Rosalind"}));
}

TEST_F(PageHeaderEntryTest, TitlePromptRepeatsOnEachNewRow) {
  io.Type("7\r\r\r");
  PendingPage page;
  WorkFile work(door.dir(), 0);
  EXPECT_THROW(EnterPageHeader(console, page, work), InputEnded);
  EXPECT_EQ(Row(3), " Please enter a title :");
  EXPECT_EQ(Row(4), " Please enter a title :");
  EXPECT_EQ(Row(5), " Please enter a title :");
}

TEST_F(PageHeaderEntryTest, EmptyOrMarkerAuthorIsAnonymous) {
  for (const auto& [typed, stored] : {std::pair<std::string, std::string>{"", "Anonymous"},
                                      {"`O", "Anonymous"},
                                      {" ", " "},
                                      {"`Ox", "`Ox"}}) {
    // Unlike the title, a refused author is not asked for again but replaced. Only the whole
    // answer "`O" counts as the marker: "`Ox" is kept.
    ScriptedIo script("7\rT\r7\r" + typed + "\r");
    Console entryConsole(script);
    PendingPage page;
    WorkFile work(door.dir(), 0);
    EnterPageHeader(entryConsole, page, work);
    work.Close();
    EXPECT_EQ(door.Read("WORK0.VAK"), CrLf({"7", "T", "7", stored})) << typed;
  }
}

TEST_F(PageHeaderEntryTest, EntryScreenIsTheHeaderAsTheDisplayDrawsIt) {
  Enter("a\rThe Garden\r12\rRosalind\r");
  // The title starts at column (80 - 10) / 2 = 35, after the nine characters of the room number
  // and 25 blanks. "by Rosalind" has 11 characters, so it starts at 69 / 2 = 34, rounded down.
  EXPECT_EQ(Row(1), "Room # 13" + std::string(25, ' ') + "The Garden");
  EXPECT_EQ(Row(2), std::string(33, ' ') + "by Rosalind");
  EXPECT_EQ(Row(3), std::string(kPageSeparator));
  EXPECT_EQ(Row(4), "");
  EXPECT_EQ(ColourAt(1, 1), 7);
  EXPECT_EQ(ColourAt(35, 1), 10);  // "A"
  EXPECT_EQ(ColourAt(34, 2), 1);   // "12": only its first character counts
  EXPECT_EQ(ColourAt(1, 3), 9);
  EXPECT_EQ(screen().CursorColumn(), 1);
  EXPECT_EQ(screen().CursorRow(), 4);
  EXPECT_EQ(console.CurrentColour() & 0x0F, 7);
}

}  // namespace
}  // namespace vak::test
