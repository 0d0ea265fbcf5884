// The options dialog: the count asked again outside 1 to 10, labels asked
// again while empty, links accepted from 0 to the room count (read again
// when a link is above it), and the three lines per option it writes.
#include "authoring/options_entry.h"

#include <gtest/gtest.h>

#include "tests/support/console_fixture.h"

namespace vak::test {
namespace {

// Runs EnterOptions on scripted answers and compares the screen and the work file with what those
// answers should give. The page starts with a count of 12, the same as in the count file; a test
// that needs another node's change rewrites the file before the dialog runs. A link above the
// count held makes the dialog read the file again, which may raise knownCount but leaves
// countAtClaim alone.
class OptionsEntryTest : public ConsoleTest {
 protected:
  OptionsEntryTest() {
    door.WriteCount(12, 1, 2, 3);
    page.countAtClaim = 12;
    page.knownCount = 12;
  }
  std::string Enter(const std::string& keys) {
    io.Type(keys);
    WorkFile work(door.dir(), 0);
    EnterOptions(session, page, work);
    EXPECT_EQ(io.KeysLeft(), 0u) << keys;
    // The work file object is still alive here, so the lines must have reached the file by the
    // time EnterOptions returns.
    return door.Read("WORK0.VAK");
  }
  int Count(const std::string& text) const {
    std::string all = ScreenText();
    int found = 0;
    // The search resumes one character after each match, so overlapping matches would be counted
    // too.
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++found;
    return found;
  }
  PendingPage page;
};

TEST_F(OptionsEntryTest, OneOptionOnScreenAndInTheFile) {
  EXPECT_EQ(Enter("1\rOnward\r0\r"), CrLf({"`O", "Onward", "0"}));
  EXPECT_EQ(Row(1), "");
  EXPECT_EQ(Row(2), " Enter number of options : 1");
  EXPECT_EQ(Row(3), " Option 1 Label : Onward");
  EXPECT_EQ(Row(4), " Enter an existing page number or 0 for a new page.");
  EXPECT_EQ(Row(5), " Option 1 Link Page Number : 0");
  EXPECT_EQ(Row(6), "");
  EXPECT_EQ(screen().CursorRow(), 7);
  EXPECT_EQ(ColourAt(2, 2), 7);
}

TEST_F(OptionsEntryTest, CountOutsideOneToTenIsAskedAgainAfterAnEmptyLine) {
  // 0, -2, abc, 11 and the empty answer are refused and 1 is taken. That makes six prompts, on
  // rows 2 to 12, each below an empty line.
  EXPECT_EQ(Enter("0\r-2\rabc\r11\r\r1\rOnward\r0\r"), CrLf({"`O", "Onward", "0"}));
  for (int row : {2, 4, 6, 8, 10, 12})
    EXPECT_EQ(Row(row).substr(0, 26), " Enter number of options :");
  for (int row : {1, 3, 5, 7, 9, 11}) EXPECT_EQ(Row(row), "") << row;
}

TEST_F(OptionsEntryTest, TenOptionsAreTheMost) {
  std::string keys = "10\r";
  std::vector<std::string> lines;
  for (int i = 1; i <= 10; ++i) {
    keys += "Way " + std::to_string(i) + "\r" + std::to_string(i) + "\r";
    lines.insert(lines.end(), {"`O", "Way " + std::to_string(i), std::to_string(i)});
  }
  EXPECT_EQ(Enter(keys), CrLf(lines));
}

TEST_F(OptionsEntryTest, LinksFromZeroToTheRoomCount) {
  // 13 is above the count and -1 is below 0, so both are asked again. Text and an empty answer are
  // stored as 0, and $C is read as hexadecimal 12.
  const std::pair<std::string, std::string> cases[] = {{"12\r", "12"}, {"13\r-1\r12\r", "12"},
                                                       {"0\r", "0"},   {"abc\r", "0"},
                                                       {"\r", "0"},    {"$C\r", "12"}};
  for (const auto& [answers, stored] : cases) {
    ScriptedIo script("1\rOnward\r" + answers);
    Console optionsConsole(script);
    Session optionsSession{optionsConsole, door.dir()};
    WorkFile work(door.dir(), 0);
    EnterOptions(optionsSession, page, work);
    EXPECT_EQ(door.Read("WORK0.VAK"), CrLf({"`O", "Onward", stored})) << answers;
    EXPECT_EQ(script.KeysLeft(), 0u) << answers;
  }
}

TEST_F(OptionsEntryTest, LinkRepeatsItsPromptButNotTheHint) {
  Enter("2\rOne\r13\r-1\r1\rTwo\r2\r");
  // Option 1 is answered with 13, -1 and 1, hence three prompts, while the hint appears once for
  // each of the two options.
  EXPECT_EQ(Count(" Option 1 Link Page Number : "), 3);
  EXPECT_EQ(Count(" Enter an existing page number or 0 for a new page."), 2);
  EXPECT_EQ(Row(5), " Option 1 Link Page Number : 13");
  EXPECT_EQ(Row(6), "");
  EXPECT_EQ(Row(7), " Option 1 Link Page Number : -1");
}

TEST_F(OptionsEntryTest, RoomsAddedByNodesSinceTheClaimAreAccepted) {
  door.WriteCount(14, 1, 2, 3);
  // 15 is above 12, so the file is read and the count held becomes 14. 15 is still too high, but
  // 14 and then 13 pass.
  EXPECT_EQ(Enter("2\rOne\r15\r14\rTwo\r13\r"), CrLf({"`O", "One", "14", "`O", "Two", "13"}));
  EXPECT_EQ(page.knownCount, 14);
  EXPECT_EQ(page.countAtClaim, 12);
}

TEST_F(OptionsEntryTest, CountFileReadAsLessNeverLowersTheCountHeld) {
  door.WriteCount(0, 1, 2, 3);
  // 13 leads to a reading of 0. If that replaced the 12 held, the answer 12 would be refused as
  // well.
  EXPECT_EQ(Enter("1\rOne\r13\r12\r"), CrLf({"`O", "One", "12"}));
  EXPECT_EQ(page.knownCount, 12);
}

TEST_F(OptionsEntryTest, EmptyOrMarkerLabelIsAskedAgain) {
  // The marker opens each option in the file, so a label equal to it would look like the start of
  // another option. A single blank is not empty and is kept.
  EXPECT_EQ(Enter("1\r\r`O\r \r0\r"), CrLf({"`O", " ", "0"}));
  EXPECT_EQ(Count(" Option 1 Label :"), 3);
}

}  // namespace
}  // namespace vak::test
