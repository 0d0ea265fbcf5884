// The main menu as the sysop sees it and its keys.
#include "shell/main_menu.h"

#include <gmock/gmock.h>

#include "shell/program.h"
#include "tests/support/console_fixture.h"

namespace vak::test {
namespace {

class MainMenuTest : public ConsoleTest {};

TEST_F(MainMenuTest, DrawsBannerItemsAndLinesInTheirColours) {
  io.Type("q");
  EXPECT_EQ(RunProgram(session), 0);
  std::string line56(56, '\xC4'), line55(55, '\xC4');
  EXPECT_EQ(Row(5), "    Varek Anlo Kimmer");
  EXPECT_EQ(Row(6), "    " + line56);
  EXPECT_EQ(Row(8), "         Set NODES.VAK");
  EXPECT_EQ(Row(12), "         Edit Rooms");
  EXPECT_EQ(Row(14), "         Import - Export Room Sets");
  EXPECT_EQ(Row(16), "         Quit");
  EXPECT_EQ(Row(18), "    " + line55);
  for (int column : {5, 11, 16}) EXPECT_EQ(ColourAt(column, 5), 15) << column;
  for (int column : {6, 12, 17}) EXPECT_EQ(ColourAt(column, 5), 9) << column;
  for (int row : {8, 12, 14, 16}) {
    EXPECT_EQ(ColourAt(10, row), 15) << row;
    EXPECT_EQ(ColourAt(11, row), 9) << row;
  }
  EXPECT_EQ(ColourAt(5, 18), 9);
  EXPECT_EQ(screen().CursorColumn(), 60);
  EXPECT_EQ(screen().CursorRow(), 18);
  EXPECT_EQ(console.CurrentColour() & 0x0F, 9);
}

TEST_F(MainMenuTest, LeavingKeys) {
  for (std::string keys : {std::string("Q"), std::string("q"), Ext(kPageDown)}) {
    ScriptedIo script(keys);
    Console menuConsole(script);
    Session menuSession{menuConsole, door.dir()};
    EXPECT_EQ(RunProgram(menuSession), 0);
    EXPECT_EQ(script.KeysLeft(), 0u);
  }
}

// Each key, in both cases and as its extended key, opens its screen; when
// that screen returns, the menu is drawn complete on a cleared screen.
TEST_F(MainMenuTest, KeysOpenTheirScreensAndTheMenuComesBackWhole) {
  struct Target {
    const char* name;
    std::vector<std::string> keys;
    std::string leave;  // the keys that leave that screen again
    int row;            // a row only that screen shows
    std::string shows;
  };
  door.WriteCount(1);
  door.WriteLines("VAK.CFG", {"SYSOPFIRST Ann", "SYSOPLAST Lee"});
  door.WriteRoom(1, "Hall", {"A hall."});
  const Target targets[] = {
      {"node table set-up",
       {"S", "s", Ext(kDelete)},
       "\r\r",
       5,
       " How many non-local nodes are you running? (DEFAULT 1) :"},
      {"room browser", {"E", "e"}, "q\r", 1, "Room # 1"},
      {"room pack menu", {"I", "i", Ext(kPageUp)}, "q", 5, "    Import Room Pack"},
  };
  for (const Target& target : targets) {
    for (const std::string& key : target.keys) {
      ScriptedIo script(key + target.leave + "q");
      Console menuConsole(script);
      Session menuSession{menuConsole, door.dir()};
      std::vector<std::string> waits;
      bool opened = false;
      script.onWait = [&](const Screen& s) {
        waits.push_back(test::ScreenText(s));
        opened = opened || test::Row(s, target.row).rfind(target.shows, 0) == 0;
      };
      EXPECT_EQ(RunProgram(menuSession), 0) << target.name;
      EXPECT_TRUE(opened) << target.name << " not opened by "
                          << test::ScreenText(menuConsole.screen());
      ASSERT_FALSE(waits.empty());
      EXPECT_EQ(test::ScreenText(menuConsole.screen()), waits.front()) << target.name;
      EXPECT_EQ(test::ColourAt(menuConsole.screen(), 5, 5), 15) << target.name;
      EXPECT_EQ(menuConsole.screen().CursorColumn(), 60) << target.name;
      EXPECT_EQ(menuConsole.screen().CursorRow(), 18) << target.name;
    }
  }
}

TEST_F(MainMenuTest, OtherKeysAreIgnoredWithoutRedrawing) {
  int redraws = 0;
  uint64_t lastRevision = 0;
  io.onWait = [&](const Screen& s) {
    if (lastRevision != 0 && s.Revision() != lastRevision) ++redraws;
    lastRevision = s.Revision();
  };
  io.Type(std::string("x7\r\x1b\x07") + Ext(kUpArrow) + Ext(kInsert) + "q");
  EXPECT_EQ(RunProgram(session), 0);
  EXPECT_EQ(redraws, 0);
  EXPECT_EQ(io.Beeps(), 0);
}

TEST_F(MainMenuTest, EndOfInputEndsWithBreakStatus) {
  EXPECT_EQ(RunProgram(session), 255);
}

TEST_F(MainMenuTest, CtrlCWritesCaretCAndEnds) {
  io.Type("\x03");
  EXPECT_EQ(RunProgram(session), 255);
  EXPECT_EQ(Row(18).substr(59), "^C");
}

// The menu does not catch a failed file operation of a screen: the program
// ends with the report at the cursor and the code as its status.
TEST_F(MainMenuTest, AFailedFileOperationEndsWithTheReportAndItsCode) {
  io.Type("e");  // the browser finds no count file
  EXPECT_EQ(RunProgram(session), 2);
  EXPECT_THAT(Row(screen().CursorRow() - 1), ::testing::EndsWith(ErrorReportText(2)));
  EXPECT_EQ(screen().CursorColumn(), 1);
}

TEST_F(MainMenuTest, StartUpMovesStrayPacksIntoPackFolder) {
  door.Write("SPRING.PAK", "zip");
  door.Write("old.pak", "zip");
  door.Write("RM1.VAK", "room");
  io.Type("q");
  EXPECT_EQ(RunProgram(session), 0);
  EXPECT_EQ(door.Names("PACK"), (std::vector<std::string>{"OLD.PAK", "SPRING.PAK"}));
  EXPECT_EQ(door.Names(), (std::vector<std::string>{"PACK", "RM1.VAK", "VAKEDIT.LCK"}));
}

// What the recovery at start says is the program's own: a line longer
// than the screen breaks at blanks, so no row is filled to its edge with
// a word cut in two.
TEST_F(MainMenuTest, TheRecoveryLineAtStartBreaksAtBlanks) {
  door.Write("~VAKJRNL/MANIFEST", "VAKJRNL 1\r\nOP\tdeletion of room 4\r\nMOVE\tRM4.VAK\r\n");
  door.Write("~VAKJRNL/COMMIT", "");
  std::vector<std::string> rows;
  io.onWait = [&](const Screen& s) {
    if (rows.empty())
      for (int row = 1; !test::Row(s, row).empty(); ++row) rows.push_back(test::Row(s, row));
  };
  io.Type(" q");
  EXPECT_EQ(RunProgram(session), 0);
  ASSERT_GE(rows.size(), 3u);  // the message on two rows or more, then the request
  std::string message;
  for (size_t i = 0; i + 1 < rows.size(); ++i) {
    EXPECT_LT(rows[i].size(), 80u) << rows[i];
    message += (i == 0 ? "" : " ") + rows[i];
  }
  EXPECT_NE(message.find(" deletion of room 4 in ~VAKJRNL is damaged"), std::string::npos)
      << message;
  EXPECT_EQ(rows.back(), " Press any key to continue.");
}

TEST_F(MainMenuTest, StartUpWithPackFolderPresentSaysNothing) {
  door.Write("pack/keep.pak", "zip");
  io.Type("q");
  EXPECT_EQ(RunProgram(session), 0);
  EXPECT_EQ(door.Names(), (std::vector<std::string>{"VAKEDIT.LCK", "pack"}));
  EXPECT_EQ(Row(1), "");
}

}  // namespace
}  // namespace vak::test
