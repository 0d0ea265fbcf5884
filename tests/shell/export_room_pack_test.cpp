// Export through the pack menu: the pack and what it holds, RMINFO.VAK, a
// second export under one name, names used unchanged or refused, and the
// failures that leave an older pack as it was.
#include "packs/export_room_pack.h"

#include <sys/stat.h>

#include "packs/room_pack_menu.h"
#include "platform/archive/entry_rules.h"
#include "shell/program.h"
#include "tests/packs/pack_screens_fixture.h"

namespace vak::test {
namespace {

const std::string kPrompt = "    Enter New Room Pack Name (exclude file extension): ";

class ExportRoomPackTest : public PackScreensTest {
 protected:
  void SetUp() override {
    PackScreensTest::SetUp();
    WriteDoorRooms(3);
    door.WriteCount(3, 1, 2, 3);
  }
  // E at the pack menu, the name, and Q once the menu is back.
  void Export(const std::string& name) {
    io.Type("E");
    io.TypeLine(name);
    io.Type("q");
    RoomPackMenu(session);
  }
};

TEST_F(ExportRoomPackTest, PacksEveryRoomAndTheHeaderThenShowsTheMenuAgain) {
  std::string shownWhileWorking;
  io.onOutput = [&](const Screen& s) {
    if (test::Row(s, 8).find("Creating") != std::string::npos) shownWhileWorking = test::Row(s, 8);
  };
  Export("SPRING");
  EXPECT_EQ(door.Names("PACK"), Names{"SPRING.PAK"});
  EXPECT_EQ(EntryNamesOf(door, "PACK/SPRING.PAK"),
            (Names{"RM1.VAK", "RM2.VAK", "RM3.VAK", "RMINFO.VAK"}));
  EXPECT_EQ(shownWhileWorking, "Creating PACK\\SPRING.PAK");
  EXPECT_EQ(Row(7), "    Export Room Pack");  // the menu, drawn anew, and no message
  EXPECT_EQ(Row(12), "");
  EXPECT_EQ(io.KeysLeft(), 0u);
}

TEST_F(ExportRoomPackTest, LeavesTheHeaderWithTheRoomCount) {
  door.WriteCount(17, 1, 2, 3);
  Export("SPRING");
  EXPECT_EQ(door.Read("RMINFO.VAK"), "17\r\n");
  EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"17", "1", "2", "3"}));
  ExpectDoorRoomsIntact(3);
}

TEST_F(ExportRoomPackTest, ASecondExportUnderOneNameHoldsOnlyItsOwnRooms) {
  Export("SPRING");
  door.dir().Remove("RM3.VAK");
  door.WriteCount(2);
  io.Type("E");
  io.TypeLine("SPRING");
  io.Type("q");
  RoomPackMenu(session);
  EXPECT_EQ(door.Names("PACK"), Names{"SPRING.PAK"});
  EXPECT_EQ(EntryNamesOf(door, "PACK/SPRING.PAK"), (Names{"RM1.VAK", "RM2.VAK", "RMINFO.VAK"}));
}

TEST_F(ExportRoomPackTest, ANameTypedWithItsExtensionGetsAnotherOne) {
  Export("SPRING.PAK");
  EXPECT_EQ(door.Names("PACK"), Names{"SPRING.PAK.PAK"});
}

// A new pack is spelled in capitals, as DOS creates files; an old one
// keeps its spelling.
TEST_F(ExportRoomPackTest, ANewPackIsSpelledInCapitals) {
  Export("spring-2_b.x");
  EXPECT_EQ(door.Names("PACK"), Names{"SPRING-2_B.X.PAK"});
  door.Write("PACK/autumn.pak", "old");
  Export("Autumn");
  EXPECT_EQ(door.Names("PACK"), (Names{"SPRING-2_B.X.PAK", "autumn.pak"}));
  EXPECT_EQ(EntryNamesOf(door, "PACK/autumn.pak").size(), 4u);
}

// Names that could reach outside PACK, act as a pattern or upset the
// screen: refused in red, nothing written, the pack menu again.
TEST_F(ExportRoomPackTest, RefusedNamesWriteNothing) {
  for (std::string name :
       {std::string(""), std::string("..\\SPRING"), std::string("../SPRING"), std::string("A B"),
        std::string("RM*"), std::string("SPR?NG"), std::string(".HIDDEN"), std::string("C:X"),
        std::string("X\x7FY"), std::string(65, 'A'), std::string("\x82T\x82")}) {
    ScriptedIo script;
    Console screenConsole(script);
    Session screenSession{screenConsole, door.dir()};
    script.Type("E");
    script.TypeLine(name);
    int rowShown = 0, colourShown = 0, colourWaiting = 0;
    script.onWait = [&](const Screen& s) {
      for (int row = 8; row <= 25 && rowShown == 0; ++row) {
        if (test::Row(s, row) != " INVALID PACK NAME!") continue;
        rowShown = row;
        colourShown = test::ColourAt(s, 2, row);
        colourWaiting = screenConsole.CurrentColour() & 0x0F;
      }
    };
    script.Type(" q");
    RoomPackMenu(screenSession);
    // After the typed line (which wraps when long) and an empty one.
    EXPECT_EQ(rowShown, name.size() > 25 ? 10 : 9) << name;
    EXPECT_EQ(colourShown, 4) << name;
    EXPECT_EQ(colourWaiting, 9) << name;
    EXPECT_EQ(screenConsole.CurrentColour() & 0x0F, 15) << name;  // the menu again
    EXPECT_EQ(script.KeysLeft(), 0u) << name;
    EXPECT_EQ(door.Names("PACK"), Names{}) << name;
    EXPECT_FALSE(door.Exists("RMINFO.VAK")) << name;
  }
}

TEST_F(ExportRoomPackTest, AReadOnlyOldPackStopsTheProgramWithAccessDenied) {
  door.Write("PACK/SPRING.PAK", "the only backup");
  ::chmod((door.path() + "/PACK/SPRING.PAK").c_str(), 0444);
  io.Type("IE");
  io.TypeLine("SPRING");
  EXPECT_EQ(RunProgram(session), 5);
  EXPECT_NE(ScreenText().find("Runtime error 005 at "), std::string::npos) << ScreenText();
  EXPECT_EQ(door.Read("PACK/SPRING.PAK"), "the only backup");
}

// E for the pack SPRING from the pack menu, then Q: the line above the
// cursor where the export first waited for a key.
std::string ExportSpringShowingLastLine(ScriptedIo& io, Session& session) {
  io.Type("E");
  io.TypeLine("SPRING");
  std::string waitedWith;
  io.onWait = [&](const Screen& s) {
    if (waitedWith.empty() && s.CursorRow() > 8) waitedWith = test::Row(s, s.CursorRow() - 1);
  };
  io.Type(" q");
  RoomPackMenu(session);
  io.onWait = nullptr;
  return waitedWith;
}

TEST_F(ExportRoomPackTest, APackThatCannotBeWrittenSaysSoAndKeepsTheOldOne) {
  door.Write("PACK/SPRING.PAK", "the only backup");
  // A pack another user owns: PKZIP writes the new one and cannot rename
  // it over the old.
  const std::string pack = door.path() + "/PACK/SPRING.PAK";
  if (!SetImmutable(pack, true)) GTEST_SKIP() << "no immutable files here";
  const std::string waitedWith = ExportSpringShowingLastLine(io, session);
  SetImmutable(pack, false);
  EXPECT_EQ(waitedWith, " FILE NOT FOUND OR DOS ERROR!!");
  EXPECT_EQ(door.Read("PACK/SPRING.PAK"), "the only backup");
  EXPECT_EQ(door.Names("PACK"), Names{"SPRING.PAK"});
  EXPECT_EQ(door.Read("RMINFO.VAK"), "3\r\n");
  EXPECT_EQ(io.KeysLeft(), 0u);
}

// A pack leaves the door: a room that is a symbolic link (here to the
// process's memory, but it could be any file of the machine) is refused
// by name before anything is written, the old pack kept.
TEST_F(ExportRoomPackTest, ARoomThatIsALinkIsRefusedAndTheOldPackKept) {
  door.Write("PACK/SPRING.PAK", "the only backup");
  ASSERT_EQ(::symlink("/proc/self/mem", (door.path() + "/RM4.VAK").c_str()), 0);
  const std::string waitedWith = ExportSpringShowingLastLine(io, session);
  EXPECT_EQ(waitedWith, " RM4.VAK is a symbolic link; nothing was exported.");
  EXPECT_EQ(door.Read("PACK/SPRING.PAK"), "the only backup");
  EXPECT_EQ(door.Names("PACK"), Names{"SPRING.PAK"});
  EXPECT_FALSE(door.Exists("RMINFO.VAK"));
  EXPECT_EQ(io.KeysLeft(), 0u);
}

// Every pack the export writes, the import takes back: a room of the
// largest size a room may have goes out and comes back whole, and one a
// byte larger is refused on one line before anything is written.
TEST_F(ExportRoomPackTest, APackIsWrittenOnlyWhenTheImportTakesItBack) {
  const std::string largest = std::string(kMaxRoomFileBytes - 2, 'x') + "\r\n";
  door.Write("RM2.VAK", largest);
  Export("SPRING");
  ASSERT_EQ(door.Names("PACK"), Names{"SPRING.PAK"});
  door.Write("RM2.VAK", "changed since");
  io.Type("Iy");
  io.TypeLine("SPRING");
  io.Type("q");
  RoomPackMenu(session);
  EXPECT_EQ(door.Read("RM2.VAK"), largest);

  door.Write("RM2.VAK", largest + "x");
  std::string header = door.Read("RMINFO.VAK");
  std::vector<std::string> shown;
  io.onWait = [&](const Screen& s) {
    if (shown.empty() && test::Row(s, 8).starts_with(" Cannot"))
      shown = {test::Row(s, 7), test::Row(s, 8), test::Row(s, 9), test::Row(s, 10)};
  };
  io.Type("E");
  io.TypeLine("AUTUMN");
  io.Type(" q");
  RoomPackMenu(session);
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "    Enter New Room Pack Name (exclude file extension): AUTUMN",
                       " Cannot export: RM2.VAK is larger than 1 MiB, more than the import takes "
                       "for a",
                       "room; no pack was written.", " Press any key to continue."}));
  EXPECT_EQ(door.Names("PACK"), Names{"SPRING.PAK"});
  EXPECT_EQ(door.Read("RMINFO.VAK"), header);
  EXPECT_EQ(io.KeysLeft(), 0u);
}

TEST_F(ExportRoomPackTest, AMissingCountFileStopsWithFileNotFound) {
  door.dir().Remove("VAK.DAT");
  door.Write("PACK/SPRING.PAK", "the only backup");
  io.Type("IE");
  io.TypeLine("SPRING");
  EXPECT_EQ(RunProgram(session), 2);
  EXPECT_EQ(door.Read("PACK/SPRING.PAK"), "the only backup");
}

}  // namespace
}  // namespace vak::test
