// The pack menu as the sysop sees it, its keys, and the way back to the
// main menu.
#include "packs/room_pack_menu.h"

#include "shell/program.h"
#include "tests/packs/pack_screens_fixture.h"

namespace vak::test {
namespace {

// Without a leading blank, unlike a full row; the test below puts four blanks before it, so the
// line covers columns 5 to 59.
const std::string kLine(55, '\xC4');

class RoomPackMenuTest : public PackScreensTest {};

TEST_F(RoomPackMenuTest, DrawsItemsAndLinesInTheirColours) {
  io.Type("q");
  RoomPackMenu(session);
  // The screen as it stood when the menu waited for its key.
  EXPECT_EQ(ScreenText(), "\n\n    " + kLine +
                              "\n\n    Import Room Pack\n\n    Export Room Pack\n\n    Quit\n\n    " +
                              kLine);
  // The first letter of each item, in column 5, is bright (15) and the rest is 9, as in the main
  // menu.
  for (int row : {5, 7, 9}) {
    EXPECT_EQ(ColourAt(5, row), 15) << row;
    EXPECT_EQ(ColourAt(6, row), 9) << row;
  }
  EXPECT_EQ(ColourAt(5, 3), 9);
  EXPECT_EQ(ColourAt(59, 11), 9);
  // The mask keeps the low four bits, the text colour. This menu leaves 15 set, where the main
  // menu leaves 9.
  EXPECT_EQ(console.CurrentColour() & 0x0F, 15);
}

TEST_F(RoomPackMenuTest, LeavingKeysReturnAtOnce) {
  for (std::string keys : {std::string("q"), std::string("Q"), Ext(kPageDown)}) {
    ScriptedIo script(keys);
    Console menuConsole(script);
    Session menuSession{menuConsole, door.dir()};
    RoomPackMenu(menuSession);
    // The key was taken and the menu returned without asking for another.
    EXPECT_EQ(script.KeysLeft(), 0u) << keys;
  }
}

TEST_F(RoomPackMenuTest, OtherKeysAreIgnoredWithoutRedrawing) {
  int redraws = 0;
  uint64_t lastRevision = 0;
  io.onWait = [&](const Screen& s) {
    // A revision that differs between two waits means the screen was written to in between. Zero
    // marks that no wait has been seen yet, so the first drawing is not counted.
    if (lastRevision != 0 && s.Revision() != lastRevision) ++redraws;
    lastRevision = s.Revision();
  };
  // Delete is among the ignored keys here, although in the main menu it opens the node table
  // set-up.
  io.Type(std::string("x7\r\x1b ") + Ext(kUpArrow) + Ext(kDelete) + "q");
  RoomPackMenu(session);
  EXPECT_EQ(redraws, 0);
  EXPECT_EQ(io.KeysLeft(), 0u);
}

// Each key that acts, by the first screen it leads to.
TEST_F(RoomPackMenuTest, KeysOpenTheirScreens) {
  struct Case {
    std::string key;
    int row;
    std::string shown;
  } cases[] = {
      {"E", 7, "    Enter New Room Pack Name (exclude file extension):"},
      {"e", 7, "    Enter New Room Pack Name (exclude file extension):"},
      {"I", 5, "    Are you sure? You current rooms will be erased! :"},
      {"i", 5, "    Are you sure? You current rooms will be erased! :"},
      {Ext(kPageUp), 5, "    Are you sure? You current rooms will be erased! :"},
  };
  for (const Case& c : cases) {
    ScriptedIo script(c.key);
    Console menuConsole(script);
    Session menuSession{menuConsole, door.dir()};
    // InputEnded alone does not prove that the key worked, since a menu that ignored it would also
    // run out of input. The row check decides: the menu itself shows "Import Room Pack" on row 5
    // and "Export Room Pack" on row 7.
    EXPECT_THROW(RoomPackMenu(menuSession), InputEnded);  // the script ends at that screen
    EXPECT_EQ(test::Row(menuConsole.screen(), c.row), c.shown) << c.key;
  }
}

TEST_F(RoomPackMenuTest, QuitLeadsBackToAFreshMainMenu) {
  io.Type("Iq");
  std::string packMenuRow;
  io.onWait = [&](const Screen& s) {
    if (packMenuRow.empty() && test::Row(s, 7) == "    Export Room Pack")
      packMenuRow = test::Row(s, 7);
  };
  io.Type("q");
  EXPECT_EQ(RunProgram(session), 0);
  EXPECT_EQ(packMenuRow, "    Export Room Pack");
  EXPECT_EQ(Row(5), "    Varek Anlo Kimmer");
  // Row 7 held "Export Room Pack" in the pack menu and is blank in the main menu, so text left
  // there would mean the screen was not cleared.
  EXPECT_EQ(Row(7), "");
}

}  // namespace
}  // namespace vak::test
