// The room editor: each item's file result, its re-asking rules, and the
// rooms it must return from or leave as they were.
#include "maintenance/room_editor.h"

#include <filesystem>

#include "tests/maintenance/maintenance_fixture.h"

namespace vak::test {
namespace {

const std::vector<std::string> kRoom = {"7",  "Hall", "2", "Ann", "First line.", "Second.",
                                        "`O", "Up",   "2", "`O",  "Down",        "0"};

class RoomEditorTest : public MaintenanceTest {
 protected:
  void SetUp() override {
    door.WriteLines("RM1.VAK", kRoom);
    // EditRoom gets no room number as an argument; this is what points it at RM1.VAK.
    state.currentRoom = 1;
  }
  // The room after one E command answered with these keys.
  std::vector<std::string> EditWith(const std::string& keys) {
    // The file is not reset here, so a loop that needs kRoom afresh writes it back before each
    // call.
    io.Type(keys);
    EditRoom(session, state);
    return Lines("RM1.VAK");
  }
  // Takes the line number as the file counts it, from 1: With(9, "250") changes lines[8], the
  // first option's link. kRoom itself is copied, not changed.
  static std::vector<std::string> With(size_t line, const std::string& text) {
    std::vector<std::string> lines = kRoom;
    lines[line - 1] = text;
    return lines;
  }
};

TEST_F(RoomEditorTest, EachItemChangesItsOneLine) {
  // The keys give the menu item first, then for items 5 to 7 the number of the body line or
  // option, then the new text. Links are stored as numbers: 007 becomes 7, while abc and a bare
  // Enter both become 0, so Enter does not keep an old link as it keeps a body line.
  struct Case {
    std::string keys;
    size_t line;
    std::string text;
  } cases[] = {
      {"1\rA\r", 1, "A"},
      {"2\r\rThe Great Hall\r", 2, "The Great Hall"},  // empty entry: asked again
      {"3\rb\r", 3, "B"},
      {"4\rBob Smith\r", 4, "Bob Smith"},
      {"5\r2\rChanged line.\r", 6, "Changed line."},
      {"5\r1\r\r", 5, "First line."},          // Enter keeps the line
      {"6\r2\r\rSideways\r", 11, "Sideways"},  // Enter alone asks again
      {"7\r1\r250\r", 9, "250"},
      {"7\r1\r\r", 9, "0"},
      {"7\r2\r-3\r", 12, "-3"},
      {"7\r2\r007\r", 12, "7"},
      {"7\r1\rabc\r", 9, "0"},
  };
  for (const Case& c : cases) {
    door.WriteLines("RM1.VAK", kRoom);
    EXPECT_EQ(EditWith(c.keys), With(c.line, c.text)) << c.keys;
    // If an empty title were accepted instead of asked for again, the text typed after it would
    // still be waiting here.
    EXPECT_EQ(io.KeysLeft(), 0u) << c.keys;
  }
}

TEST_F(RoomEditorTest, ColourEntries) {
  // An entry that starts with a small c or f is cut to that one letter and capitalised, so c5 is
  // stored as C. C5, g and an entry with a leading blank stay as typed.
  struct Case {
    std::string typed, stored;
  } cases[] = {{"c", "C"},   {"c5", "C"}, {"f and more", "F"}, {"7", "7"},
               {"C5", "C5"}, {"Z", "Z"},  {"g", "g"},          {" c", " c"}};
  for (const Case& c : cases) {
    door.WriteLines("RM1.VAK", kRoom);
    // Index 0 is the title colour and index 2 the author colour; both must follow the same rules.
    EXPECT_EQ(EditWith("1\r" + c.typed + "\r")[0], c.stored) << c.typed;
    door.WriteLines("RM1.VAK", kRoom);
    EXPECT_EQ(EditWith("3\r" + c.typed + "\r")[2], c.stored) << c.typed;
  }
}

TEST_F(RoomEditorTest, MenuAndColourDialogueOnScreen) {
  // The editor draws below what is already on the screen, so this prompt must still be the first
  // row afterwards.
  console.WriteText(" Please choose an option : E");
  // The empty entry makes the colour prompt appear twice. The screen keeps the small c as typed,
  // though the file gets a capital.
  EditWith("1\r\rc\r");
  std::vector<std::string> expected = {" Please choose an option : E",
                                       " (1) Change Title Color",
                                       " (2) Change Title",
                                       " (3) Change Author Color",
                                       " (4) Change Author",
                                       " (5) Edit Line",
                                       " (6) Edit Label",
                                       " (7) Edit Link",
                                       "1",
                                       " Current Title Color : 7",
                                       " Enter Title Color (1-9)(A-F) :",
                                       " Enter Title Color (1-9)(A-F) : c"};
  EXPECT_EQ(Rows(), expected);
}

TEST_F(RoomEditorTest, MenuRepeatsForEightOrMoreAndLeavesAtZeroOrLess) {
  std::string before = CrLf(kRoom);
  EditWith("9\r-1\r");
  EXPECT_EQ(door.Read("RM1.VAK"), before);
  // The answer 9 stands in row 9, and the second menu's seven items fill rows 10 to 16.
  EXPECT_EQ(Row(9), "9");
  EXPECT_EQ(Row(10), " (1) Change Title Color");
  EXPECT_EQ(Row(16), " (7) Edit Link");
}

TEST_F(RoomEditorTest, EnterAtTheMenuLeavesTheFileByteForByte) {
  // The bare LF, the lone CR, the 300-character line and the missing last line end are all things
  // that writing the room out again could alter.
  std::string odd = "7\nHall\r2\r\nAnn\r\n" + std::string(300, 'x') + "\r\n`O\r\nUp\r\n2";
  door.Write("RM1.VAK", odd);
  // The file is written once for all four answers, so each pass also relies on the one before
  // having left it alone. A word such as nine leaves the menu just as 0 does.
  for (std::string keys : {"\r", "0\r", "-4\r", "nine\r"}) {
    EditWith(keys);
    EXPECT_EQ(door.Read("RM1.VAK"), odd) << keys;
  }
}

TEST_F(RoomEditorTest, EditLineBoundsFromTheFirstMarker) {
  // First marker at file line 9: body lines 1 to 4.
  door.WriteLines("RM1.VAK", {"7", "T", "7", "A", "b1", "b2", "b3", "b4", "`O", "L", "0"});
  // With four body lines, 5 and 0 lie just outside the range on either side and are asked again; 4
  // is accepted, which makes three prompts.
  io.Type("5\r5\r0\r4\rLast body line\r");
  EditRoom(session, state);
  EXPECT_EQ(Lines("RM1.VAK")[7], "Last body line");
  EXPECT_EQ(Lines("RM1.VAK")[8], "`O");
  std::string screenText = ScreenText();
  size_t prompts = 0;
  // Stepping on by one after each hit keeps find from returning the same prompt for ever.
  for (size_t at = 0;
       (at = screenText.find(" Enter line number to edit (1 - 4) : ", at)) != std::string::npos;
       ++at)
    ++prompts;
  EXPECT_EQ(prompts, 3u);
  EXPECT_NE(screenText.find(" Press ENTER not to change.  Current line :\nb4\n\n"
                            " Enter New line :\nLast body line"),
            std::string::npos)
      << screenText;
}

TEST_F(RoomEditorTest, OptionListingNumbersEveryOptionInFileOrder) {
  std::vector<std::string> lines = {"7", "T", "7", "A"};
  // Labels count down while links count up, so option 12 is "Label 1" with link 12 and a listing
  // that mixed up the two would show.
  for (int i = 1; i <= 12; ++i) {
    lines.insert(lines.end(), {"`O", "Label " + std::to_string(13 - i), std::to_string(i)});
  }
  // Shown by the display as a thirteenth option, cut short by the file's end.
  lines.push_back("last `O");
  door.WriteLines("RM1.VAK", lines);
  // The cut-short marker makes thirteen options, so 0 and 14 are refused and 12 is taken.
  io.Type("6\r0\r14\r12\rTwelfth\r");
  EditRoom(session, state);
  // Four header lines, eleven options of three lines and one marker come before it: 4 + 33 + 1 =
  // 38, the index of option 12's label.
  EXPECT_EQ(Lines("RM1.VAK")[4 + 3 * 11 + 1], "Twelfth");
  std::string text = ScreenText();
  EXPECT_NE(text.find("\n ( 1 ) Label 12  Link: 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n ( 12 ) Label 1  Link: 12\n ( 13 )   Link:\n\n"
                      " Enter Label to edit : 0\n"
                      " Enter Label to edit : 14\n Enter Label to edit : 12\n\n"
                      " Current Label : Label 1\n\n Enter new label : Twelfth"),
            std::string::npos)
      << text;
}

// A marker written inside a body line is an option callers can pick, so
// the editor lists it and changes its label and link where they stand.
TEST_F(RoomEditorTest, OptionsInsideBodyLinesAreListedAndChanged) {
  const std::vector<std::string> room = {"7",
                                         "Hall",
                                         "2",
                                         "Ann",
                                         "A draught comes from the panelling. `O",
                                         "Slip through the hidden door",
                                         "5",
                                         "`O",
                                         "Up",
                                         "2"};
  struct Case {
    std::string keys;
    size_t line;  // 1-based line the item changes
    std::string text;
  } cases[] = {
      {"7\r1\r9\r", 7, "9"},
      {"7\r2\r4\r", 10, "4"},
      {"6\r1\rCrawl\r", 6, "Crawl"},
  };
  for (const Case& c : cases) {
    door.WriteLines("RM1.VAK", room);
    std::vector<std::string> expected = room;
    expected[c.line - 1] = c.text;
    EXPECT_EQ(EditWith(c.keys), expected) << c.keys;
    EXPECT_EQ(io.KeysLeft(), 0u) << c.keys;
  }
  // The last case changes the first label to Crawl, but the room was reset before it and the
  // listing comes before the new label, so the old label is what it shows.
  std::string text = ScreenText();
  EXPECT_NE(text.find(" ( 1 ) Slip through the hidden door  Link: 5\n ( 2 ) Up  Link: 2\n"),
            std::string::npos)
      << text;
}

TEST_F(RoomEditorTest, EditLinkDialogue) {
  io.Type("7\r2\r40\r");
  EditRoom(session, state);
  std::string text = ScreenText();
  // Item 7 asks for the option in the same words as item 6, "Enter Label to edit", and shows the
  // old link before asking for the new one.
  EXPECT_NE(text.find(" ( 1 ) Up  Link: 2\n ( 2 ) Down  Link: 0\n\n Enter Label to edit : 2\n\n"
                      " Current Link : 0\n\n Enter new link : 40"),
            std::string::npos)
      << text;
}

TEST_F(RoomEditorTest, RoomsWithoutBodyOrOptionsReturnUnchanged) {
  struct Case {
    std::vector<std::string> lines;
    std::string keys;
  } cases[] = {
      {{"7", "T", "7", "A", "`O", "L", "0"}, "5\r"},      // no body line
      {{"7", "T", "7", "A", "body", "more"}, "5\r"},      // no marker at all
      {{"7", "T", "7", "A", "body", "more"}, "6\r"},      // no option
      {{"7", "T", "7", "A", "body ``O", "more"}, "7\r"},  // a doubled backtick: no option
      {{"7", "T", "`O", "A", "body"}, "6\r"},             // a marker in the header: none
  };
  for (const Case& c : cases) {
    // Without its last line end, so that any rewrite would show.
    std::string before = CrLf(c.lines);
    before.resize(before.size() - 2);
    door.Write("RM1.VAK", before);
    // Only the menu item is typed: the editor has to return by itself, without asking for a line
    // or an option.
    io.Type(c.keys);
    EditRoom(session, state);
    EXPECT_EQ(door.Read("RM1.VAK"), before) << c.keys;
    EXPECT_EQ(io.KeysLeft(), 0u);
  }
}

TEST_F(RoomEditorTest, RewriteKeepsLongLinesAndManyLinesWhole) {
  // Four header lines, one of 300 characters and 120 more make 125 lines, of which only the title
  // may change.
  std::vector<std::string> lines = {"7", "T", "7", "A", std::string(300, 'y')};
  for (int i = 0; i < 120; ++i) lines.push_back("line " + std::to_string(i));
  door.WriteLines("RM1.VAK", lines);
  io.Type("2\rNew\r");
  EditRoom(session, state);
  lines[1] = "New";
  EXPECT_EQ(Lines("RM1.VAK"), lines);
}

TEST_F(RoomEditorTest, HeaderChangeOnAShortFilePadsIt) {
  door.WriteLines("RM1.VAK", {"7", "T"});
  io.Type("4\rBob\r");
  EditRoom(session, state);
  EXPECT_EQ(Lines("RM1.VAK"), (std::vector<std::string>{"7", "T", "", "Bob"}));
}

// A room that is a symbolic link is the sysop's to see and mend on the
// screens: the edit goes into a plain file in the link's place, and the
// file the link led to is left as it was.
TEST_F(RoomEditorTest, ARoomThatIsALinkIsReplacedAndItsTargetKept) {
  TempDoor elsewhere;
  elsewhere.WriteLines("TARGET.VAK", kRoom);
  // SetUp has already written a plain RM1.VAK, and a link cannot be created under a name that
  // exists.
  std::filesystem::remove(door.path() + "/RM1.VAK");
  std::filesystem::create_symlink(elsewhere.path() + "/TARGET.VAK", door.path() + "/RM1.VAK");
  // The other lines match kRoom, so the room was read through the link before the link was
  // replaced.
  EXPECT_EQ(EditWith("4\rBob Smith\r"), With(4, "Bob Smith"));
  EXPECT_FALSE(std::filesystem::is_symlink(door.path() + "/RM1.VAK"));
  EXPECT_EQ(elsewhere.Read("TARGET.VAK"), CrLf(kRoom));
  EXPECT_EQ(io.KeysLeft(), 0u);
}

TEST_F(RoomEditorTest, LineChangedByANodeMeanwhileIsNotOverwritten) {
  // A node commits a page behind option 2 while the sysop types the link.
  std::vector<std::string> committed = kRoom;
  committed[11] = "13";
  // The hook can run on more than one wait; the file X marks that the node has written, so its
  // page is committed just once.
  io.onWait = [&](const Screen& s) {
    if (test::Row(s, s.CursorRow()).starts_with(" Enter new link : ") && !door.Exists("X"))
      door.WriteLines("RM1.VAK", committed), door.Write("X", "");
  };
  // The blank at the end answers the request for a key that follows the refusal.
  io.Type("7\r2\r5\r ");
  EditRoom(session, state);
  EXPECT_EQ(Lines("RM1.VAK"), committed);
  EXPECT_NE(ScreenText().find(" The room was changed meanwhile, so nothing was written.\n"
                              " Press any key to continue."),
            std::string::npos)
      << ScreenText();
  EXPECT_EQ(io.KeysLeft(), 0u);
}

TEST_F(RoomEditorTest, OtherLinesChangedMeanwhileAreKept) {
  std::vector<std::string> committed = kRoom;
  committed[11] = "13";
  io.onWait = [&](const Screen& s) {
    // No mark is needed here to write just once, since a repeated wait at this prompt puts the
    // same bytes in place.
    if (test::Row(s, s.CursorRow()).starts_with(" Enter Title : "))
      door.WriteLines("RM1.VAK", committed);
  };
  io.Type("2\rNew title\r");
  EditRoom(session, state);
  committed[1] = "New title";
  EXPECT_EQ(Lines("RM1.VAK"), committed);
}

}  // namespace
}  // namespace vak::test
