// The page display as callers see it: header layout, markup, options and
// their links, "<MORE>" paging, untrusted bytes, and which room is shown.
#include "browser/show_room.h"
#include "tests/support/console_fixture.h"

namespace vak::test {
namespace {

std::vector<std::string> NumberedLines(int count, std::string_view prefix = "line ") {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back(std::string(prefix) + std::to_string(i));
  return lines;
}

class PageDisplayTest : public ConsoleTest {
 protected:
  BrowserState state;

  void SetUp() override {
    state.roomCount = 20;
    // These are the texts that the `N and `L codes in a room's lines write.
    state.sysopNames = {"Ann", "Lee"};
  }

  void Show(RoomNumber room) {
    state.currentRoom = room;
    ShowRoom(session, state);
  }

  // Copied to a vector for comparison, oldest room first; the last element is the room a fallback
  // tries first.
  std::vector<RoomNumber> History() const {
    const auto& entries = state.history.Entries();
    return {entries.begin(), entries.end()};
  }
};

TEST_F(PageDisplayTest, DrawsHeaderBodyAndOptionsAsCallersSeeThem) {
  door.WriteLines("RM1.VAK", {"E", "The Gate", "3", "Ann", "You stand at a gate.",
                              "Mind the `4dog`7.", "`O", "Go north", "2", "`O", "Go south", "0"});
  Show(1);
  EXPECT_EQ(ScreenText(),
            "Room # 1                           The Gate\n"
            "                                    by Ann\n"
            "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=\n"
            "You stand at a gate.\n"
            "Mind the dog.\n"
            " ( 1 ) Go north\n"
            " ( 2 ) Go south");
  ASSERT_EQ(state.shownOptions.size(), 2u);
  EXPECT_EQ(state.shownOptions[0].label, "Go north");
  EXPECT_EQ(state.shownOptions[0].target.room, 2);
  // Link 0 is a valid target that names no room; the option is still listed and numbered.
  EXPECT_EQ(state.shownOptions[1].target.room, 0);
}

TEST_F(PageDisplayTest, MarkerWithinALineTakesTheNextTwoLinesAndTheLineGoesOn) {
  // The marker takes "left" and "3" from the following lines, then the rest of its own line, " and
  // more", is written behind the label. The next body line is therefore "after".
  door.WriteLines("RM1.VAK", {"7", "T", "7", "A", "Doors:`O and more", "left", "3", "after"});
  Show(1);
  EXPECT_EQ(Row(4), "Doors: ( 1 ) left and more");
  EXPECT_EQ(Row(5), "after");
  ASSERT_EQ(state.shownOptions.size(), 1u);
  EXPECT_EQ(state.shownOptions[0].target.room, 3);
}

TEST_F(PageDisplayTest, HeaderColoursAndTheColourLeftForThePrompt) {
  door.WriteLines("RM1.VAK", {"E", "The Gate", "c", "Ann", "Text"});
  // The room number is drawn in whatever colour is in force, so the test sets one first.
  console.SetTextColour(7);
  Show(1);
  EXPECT_EQ(ColourAt(1, 1), 7);         // "Room # " in the colour left by what came before
  EXPECT_EQ(ColourAt(36, 1), 14);       // title colour E
  EXPECT_EQ(ColourAt(37, 2), 12 + 16);  // lower-case c: colour 12, blinking
  EXPECT_EQ(ColourAt(1, 3), 9);
  EXPECT_EQ(ColourAt(78, 3), 9);
  EXPECT_EQ(ColourAt(1, 4), 7);
  // The mask keeps the low four bits and the top bit, so the background bits do not matter here.
  EXPECT_EQ(console.CurrentColour() & 0x8F, 2);
  EXPECT_EQ(screen().CursorRow(), 5);
  EXPECT_EQ(screen().CursorColumn(), 1);
}

TEST_F(PageDisplayTest, CentresTitleAndAuthorOrLetsLongOnesFollow) {
  struct Case {
    size_t titleLength;
    int titleColumn;
  };
  // The start column is (80 - length) / 2, rounded down: 11 characters give 34, and 78 give 1,
  // over the room number. At 79 and 80 the result is 0, which is no column, so the title follows
  // the eight characters of "Room # 1" at column 9.
  for (Case c : {Case{10, 35}, Case{11, 34}, Case{78, 1}, Case{79, 9}, Case{80, 9}}) {
    std::string title(c.titleLength, 't');
    title[0] = 'T';
    door.WriteLines("RM1.VAK", {"7", title, "7", "Author7"});
    Show(1);
    EXPECT_EQ(screen().At(c.titleColumn, 1).glyph, 'T') << c.titleLength;
  }
  // "by " and seven characters: ten in all, from column 35.
  door.WriteLines("RM1.VAK", {"7", "T", "7", "Author7"});
  Show(1);
  EXPECT_EQ(Row(2), std::string(34, ' ') + "by Author7");
}

TEST_F(PageDisplayTest, ColourMarkupLastsAcrossLinesAndOtherCodesShowNothing) {
  // Each backtick takes the character after it, shown or not. "`4" and "`A" set colours 4 and 10,
  // "`b" and "`z" change nothing, and a backtick at the end of a line disappears without touching
  // the next line.
  door.WriteLines("RM1.VAK", {"7", "T", "7", "A", "ab`4cd", "ef`bgh", "ij`", "k`Al`zm"});
  Show(1);
  EXPECT_EQ(Row(4), "abcd");
  EXPECT_EQ(Row(5), "efgh");
  EXPECT_EQ(Row(6), "ij");
  EXPECT_EQ(Row(7), "klm");
  EXPECT_EQ(ColourAt(2, 4), 7);
  EXPECT_EQ(ColourAt(3, 4), 4);
  EXPECT_EQ(ColourAt(1, 5), 4);  // still red on the next line
  EXPECT_EQ(ColourAt(4, 5), 4);  // `b changed nothing
  EXPECT_EQ(ColourAt(1, 7), 4);
  EXPECT_EQ(ColourAt(2, 7), 10);
  EXPECT_EQ(ColourAt(3, 7), 10);
}

TEST_F(PageDisplayTest, NameMarkupWritesTheSysopsNamesUnchanged) {
  // The first name holds what would be a colour code in a room line. It must come out as plain
  // characters: column 9 is the "4" itself, still in colour 7.
  state.sysopNames = {"A`4nn", "Lee "};
  door.WriteLines("RM1.VAK", {"7", "T", "7", "A", "Hello `N `L!"});
  Show(1);
  EXPECT_EQ(Row(4), "Hello A`4nn Lee !");
  EXPECT_EQ(ColourAt(9, 4), 7);
}

TEST_F(PageDisplayTest, OptionLinksAreReadFromTheLineAfterTheLabel) {
  door.WriteLines(
      "RM1.VAK",
      {"7",     "T", "7",  "A",  "`O",   "Seven", "7",  "`O",     "Negative",      "-3", "`O",
       "Empty", "",  "99", "`O", "Word", "5x",    "`O", "Spaced", "  12 and more", "`O"});
  Show(1);
  struct Expected {
    std::string label;
    RoomNumber link;
    bool broken;
  };
  // Blanks before the number are skipped and text after a blank is ignored, so "  12 and more"
  // leads to 12. In "5x" the text touches the digit, which breaks the link and leaves room 0. An
  // empty link line gives 0 without being broken.
  std::vector<Expected> expected{{"Seven", 7, false}, {"Negative", -3, false}, {"Empty", 0, false},
                                 {"Word", 0, true},   {"Spaced", 12, false},   {"", 0, false}};
  ASSERT_EQ(state.shownOptions.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(state.shownOptions[i].label, expected[i].label) << i;
    EXPECT_EQ(state.shownOptions[i].target.room, expected[i].link) << i;
    EXPECT_EQ(state.shownOptions[i].target.kind == LinkKind::kBroken, expected[i].broken) << i;
  }
  // The line after an empty link line is body text again, and every option,
  // the broken one too, is shown.
  EXPECT_EQ(Row(4), " ( 1 ) Seven");
  EXPECT_EQ(Row(6), " ( 3 ) Empty");
  EXPECT_EQ(Row(7), "99");
  EXPECT_EQ(Row(8), " ( 4 ) Word");
  // The last marker ends the file, with neither label nor link line after it, and still gets a
  // number and an entry.
  EXPECT_EQ(Row(10), " ( 6 )");
}

TEST_F(PageDisplayTest, ShowsEveryOptionBeyondTen) {
  std::vector<std::pair<std::string, std::string>> options;
  for (int i = 1; i <= 12; ++i) options.push_back({"Way " + std::to_string(i), std::to_string(i)});
  door.WriteRoom(1, "Hub", {"Many ways."}, options);
  Show(1);
  ASSERT_EQ(state.shownOptions.size(), 12u);
  EXPECT_EQ(state.shownOptions[10].target.room, 11);
  EXPECT_EQ(Row(15), " ( 11 ) Way 11");
  EXPECT_EQ(Row(16), " ( 12 ) Way 12");
}

TEST_F(PageDisplayTest, OptionsTakeTheColourInForce) {
  door.WriteRoom(1, "T", {"`C"}, {{"Go", "2"}});
  Show(1);
  // The line "`C" shows nothing but takes row 4, so the option is on row 5. Column 2 is its
  // bracket and column 8 the first letter of "Go".
  EXPECT_EQ(ColourAt(2, 5), 12);
  EXPECT_EQ(ColourAt(8, 5), 12);
}

TEST_F(PageDisplayTest, BlankInColumnEightyIsNotWritten) {
  // A character in column 80 moves the cursor to the next row, and the line end then moves it once
  // more. Dropping the blank there avoids the empty row that the 80 visible characters of the
  // second text do leave.
  std::string wrapped = std::string(79, 'w') + " ";
  std::string full(80, 'f');
  door.WriteRoom(1, "T", {wrapped, "next", full, "after"});
  Show(1);
  EXPECT_EQ(Row(4), std::string(79, 'w'));
  EXPECT_EQ(Row(5), "next");  // no empty row between
  EXPECT_EQ(Row(6), full);
  EXPECT_EQ(Row(7), "");  // eighty characters and a line end leave one
  EXPECT_EQ(Row(8), "after");
}

TEST_F(PageDisplayTest, BlankCountsMarkupCharactersForColumnEighty) {
  // Two markup characters make the stored blank the 80th character although
  // it would be shown in column 78.
  door.WriteRoom(1, "T", {"`4" + std::string(77, 'm') + " ", "next"});
  Show(1);
  EXPECT_EQ(Row(4), std::string(77, 'm'));
  EXPECT_EQ(Row(5), "next");
}

TEST_F(PageDisplayTest, MorePausesBeforeTheNineteenthBodyLine) {
  door.WriteRoom(1, "T", NumberedLines(18));
  Show(1);
  EXPECT_EQ(io.Waits(), 0);
  EXPECT_EQ(ScreenText().find("<MORE>"), std::string::npos);
  EXPECT_EQ(Row(21), "line 18");

  io.Type(" ");
  door.WriteRoom(1, "T", NumberedLines(19));
  std::string atPause;
  io.onWait = [&](const Screen& s) { atPause = test::ScreenText(s); };
  Show(1);
  EXPECT_EQ(io.Waits(), 1);
  EXPECT_EQ(atPause.substr(atPause.rfind('\n') + 1), "<MORE>");
  EXPECT_EQ(Row(22), "<MORE>");
  EXPECT_EQ(Row(23), "line 19");
}

TEST_F(PageDisplayTest, LabelAndLinkLinesDoNotCountTowardsThePage) {
  // The 17 lines and the marker line make 18, the most that fit without a pause. Were the label
  // and link counted as well, the total would be 20 and the display would wait.
  door.WriteRoom(1, "T", NumberedLines(17), {{"Go", "2"}});
  Show(1);
  EXPECT_EQ(io.Waits(), 0);
  EXPECT_EQ(Row(21), " ( 1 ) Go");
}

TEST_F(PageDisplayTest, MorePausesAgainEveryTwentyFourLines) {
  door.WriteRoom(1, "T", NumberedLines(67));
  io.Type("abc");
  Show(1);
  EXPECT_EQ(io.Waits(), 3);
  EXPECT_EQ(io.KeysLeft(), 0u);
  // After a pause the text goes on at row 23, wherever "<MORE>" stood: row 22 at the first pause,
  // row 25 at later ones.
  EXPECT_EQ(Row(23), "line 67");
}

TEST_F(PageDisplayTest, AltCAtMoreWritesAnEmptyLine) {
  // At the second pause "<MORE>" stands on row 25, so the empty line scrolls.
  door.WriteRoom(1, "T", NumberedLines(43));
  io.Type(" x");
  Show(1);
  EXPECT_EQ(Row(25), "<MORE>");
  io.Type(" " + Ext(kAltC));
  Show(1);
  EXPECT_EQ(Row(24), "<MORE>");
  EXPECT_EQ(Row(23), "line 43");
}

TEST_F(PageDisplayTest, AltKAtMoreLeavesTheBrowser) {
  door.WriteRoom(1, "T", NumberedLines(30));
  io.Type(Ext(kAltK));
  EXPECT_THROW(Show(1), LeaveBrowser);
}

TEST_F(PageDisplayTest, BytesFromTheRoomFileAreGlyphsOnly) {
  door.WriteLines("RM1.VAK", {"7", "\x1b[2J\x1b]0;x\x07", "7", "\x08\x08\x08",
                              "bell\x07 back\x08 lf\n!", "`O", "\x1b[31mred", "2"});
  state.sysopNames = {"\x1b[H", ""};
  door.WriteLines("RM2.VAK", {"7", "T", "7", "A", "`N"});
  Show(1);
  EXPECT_EQ(io.Beeps(), 0);
  std::string title = "\x1b[2J\x1b]0;x\x07";
  // Escape and bell bytes count as one character each, so this title has ten and is centred from
  // column 35 like any other text.
  EXPECT_EQ(Row(1), "Room # 1" + std::string(34 - 8, ' ') + title);
  EXPECT_EQ(Row(2), std::string(36, ' ') + "by \x08\x08\x08");
  EXPECT_EQ(Row(4), "bell\x07 back\x08 lf\n!");
  EXPECT_EQ(Row(5), " ( 1 ) \x1b[31mred");
  // The line feed inside the body line is drawn as a glyph and adds no row: body on row 4, option
  // on 5, cursor on 6.
  EXPECT_EQ(screen().CursorRow(), 6);
  Show(2);
  EXPECT_EQ(Row(4), "\x1b[H");
}

TEST_F(PageDisplayTest, ShortFileShowsEmptyFieldsInBlinkingGrey) {
  // The file ends before the author's colour and name, which are then read as empty. "by " alone
  // is three characters wide and starts at 77 / 2 = 38, rounded down.
  door.Write("RM1.VAK", "7\r\nOnly a title\r\n");
  Show(1);
  EXPECT_EQ(Row(2), std::string(37, ' ') + "by");
  EXPECT_EQ(ColourAt(38, 2), 8 + 16);
  EXPECT_EQ(Row(4), "");
  EXPECT_TRUE(state.shownOptions.empty());
}

// Which room is shown, and what the history records.

TEST_F(PageDisplayTest, ZeroOrAboveTheCountShowsRoomOne) {
  door.WriteCount(20);
  door.WriteRoom(1, "One", {});
  for (RoomNumber room : {0, 21, 32767}) {
    Show(room);
    EXPECT_EQ(state.currentRoom, 1) << room;
    EXPECT_EQ(History(), std::vector<RoomNumber>{1}) << room;
  }
}

TEST_F(PageDisplayTest, CountRaisedByANodeIsReadBeforeARoomIsOutOfRange) {
  // The state holds a count of 20, so room 25 would be replaced by room 1 if the raised count were
  // not read first.
  door.WriteRoom(1, "One", {});
  door.WriteRoom(25, "Twenty-five", {});
  door.WriteCount(25, 1, 2, 3);
  Show(25);
  EXPECT_EQ(state.currentRoom, 25);
  EXPECT_EQ(state.roomCount, 25);
  EXPECT_EQ(state.carried, (std::array<int16_t, 3>{}));  // only line 1 is read
}

TEST_F(PageDisplayTest, HeldCountNeverFallsFromAReRead) {
  door.WriteRoom(1, "One", {});
  door.WriteRoom(12, "Twelve", {});
  // The file says 5 while the state holds 20. Room 12 must stay reachable, and asking for 21
  // causes a new read that may raise the held count but not lower it.
  door.WriteCount(5);
  Show(12);
  EXPECT_EQ(state.currentRoom, 12);
  Show(21);
  EXPECT_EQ(state.currentRoom, 1);
  EXPECT_EQ(state.roomCount, 20);
  door.Write("VAK.DAT", "2x\r\n");  // a node in the middle of rewriting it
  Show(21);
  EXPECT_EQ(state.currentRoom, 1);
}

TEST_F(PageDisplayTest, ShowingTheSameRoomAgainPushesNothing) {
  door.WriteRoom(1, "One", {});
  door.WriteRoom(5, "Five", {});
  Show(1);
  Show(5);
  Show(5);
  EXPECT_EQ(History(), (std::vector<RoomNumber>{1, 5}));
  EXPECT_EQ(state.roomFileName, "RM5.vak");
  EXPECT_TRUE(state.roomShown);
}

TEST_F(PageDisplayTest, MissingRoomFallsBackToTheTopOfTheHistory) {
  door.WriteRoom(1, "One", {});
  door.WriteRoom(5, "Five", {});
  // A negative number is handled like a missing file and goes back to room 5, unlike 0 or a number
  // above the count, which lead to room 1.
  for (RoomNumber missing : {9, -3}) {
    state.history = RoomHistory();
    Show(1);
    Show(5);
    Show(missing);
    EXPECT_EQ(state.currentRoom, 5) << missing;
    EXPECT_EQ(Row(1).substr(0, 8), "Room # 5");
    EXPECT_EQ(History(), (std::vector<RoomNumber>{1, 5}));
  }
}

TEST_F(PageDisplayTest, FallbackPopsPastRoomsDeletedSince) {
  door.WriteRoom(1, "One", {});
  door.WriteRoom(5, "Five", {});
  door.WriteRoom(7, "Seven", {});
  Show(1);
  Show(5);
  Show(7);
  std::remove((door.path() + "/RM7.VAK").c_str());
  std::remove((door.path() + "/RM5.VAK").c_str());
  // The history is 1, 5, 7 at this point. Rooms 7 and 5 no longer open and are popped in turn,
  // leaving room 1 to be shown.
  Show(9);
  EXPECT_EQ(state.currentRoom, 1);
  EXPECT_EQ(History(), std::vector<RoomNumber>{1});
}

TEST_F(PageDisplayTest, WithoutRoomOneTheLowestRoomIsShown) {
  // Room 4 is written before room 3, so the order of creation cannot give the right answer. The
  // names below must not count as rooms: one has a second extension, one a leading zero, one a
  // number above 20.
  door.WriteRoom(4, "Four", {});
  door.WriteRoom(3, "Three", {});
  door.Write("rm2.vak.bak", "x");
  door.Write("RM02.VAK", "x");
  door.Write("RM30.VAK", "x");  // beyond the count: not a room
  Show(1);
  EXPECT_EQ(state.currentRoom, 3);
  EXPECT_EQ(History(), std::vector<RoomNumber>{3});
}

TEST_F(PageDisplayTest, WithoutAnyRoomSaysSoAndLeavesThePromptColour) {
  door.WriteRoom(30, "Beyond the count", {});
  std::vector<std::string> before = door.Names();
  // An option left from an earlier room, to prove that the list is emptied even when nothing can
  // be shown; otherwise the prompt could still follow it.
  state.shownOptions.push_back({"old", {LinkKind::kRoom, 2}});
  Show(1);
  EXPECT_FALSE(state.roomShown);
  EXPECT_TRUE(state.shownOptions.empty());
  EXPECT_TRUE(state.history.Entries().empty());
  EXPECT_EQ(state.currentRoom, 1);
  EXPECT_EQ(ScreenText(), " There is no room to show: no room file of the door can be read.");
  EXPECT_EQ(screen().CursorRow(), 2);
  EXPECT_EQ(console.CurrentColour() & 0x8F, 2);
  // Looking for a room must leave the door's directory as it was, with no file created.
  EXPECT_EQ(door.Names(), before);
}

}  // namespace
}  // namespace vak::test
