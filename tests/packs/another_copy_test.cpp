// The pack menu beside another copy of vakedit: an import is refused while
// any other copy holds the lock, an export while one changes the rooms;
// two exports run side by side.
#include <optional>

#include "packs/room_pack_menu.h"
#include "platform/doorfs/file_lock.h"
#include "store/program_lock.h"
#include "tests/packs/pack_screens_fixture.h"

namespace vak::test {
namespace {

const std::string kChanging = " Another copy of vakedit is changing the rooms; nothing was changed.";
// A change is refused beside a copy that only reads the rooms (an export)
// in words that say so.
const std::string kReading = " Another copy of vakedit is reading the rooms; nothing was changed.";

class PacksBesideAnotherCopyTest : public PackScreensTest {};

TEST_F(PacksBesideAnotherCopyTest, RefusedWhileTheOtherCopyHoldsTheLock) {
  struct Case {
    const char* key;
    LockMode otherCopy;
    const std::string& refusal;
  } cases[] = {
      {"I", LockMode::kExclusive, kChanging},
      {"I", LockMode::kShared, kReading},
      {"E", LockMode::kExclusive, kChanging},
  };
  WriteDoorRooms(3);
  door.WriteCount(3);
  door.Write("PACK/SPRING.PAK", PackOfRooms(2, "2\r\n"));
  for (const Case& c : cases) {
    std::string where = std::string(c.key) + (c.otherCopy == LockMode::kShared ? " shared" : "");
    FileLock otherCopy(door.dir(), kProgramLockName, LockWait::kWait, c.otherCopy);
    ScriptedIo script;
    Console menuConsole(script);
    Session menuSession{menuConsole, door.dir()};
    bool refused = false;
    script.onWait = [&](const Screen& s) {
      if (test::Row(s, s.CursorRow() - 1) == c.refusal) refused = true;
    };
    // The refusal's key, then the menu again: quit.
    script.Type(std::string(c.key) + "xq");
    RoomPackMenu(menuSession);
    EXPECT_TRUE(refused) << where;
    EXPECT_EQ(script.KeysLeft(), 0u) << where;
    ExpectDoorRoomsIntact(3);
    EXPECT_EQ(door.Names("PACK"), Names{"SPRING.PAK"}) << where;
    ExpectNoImportLeftovers();
  }
}

TEST_F(PacksBesideAnotherCopyTest, AnExportRunsBesideAnotherExport) {
  WriteDoorRooms(3);
  door.WriteCount(3);
  FileLock otherExport(door.dir(), kProgramLockName, LockWait::kWait, LockMode::kShared);
  io.Type("E");
  io.TypeLine("SPRING");
  io.Type("q");
  RoomPackMenu(session);
  EXPECT_EQ(door.Names("PACK"), Names{"SPRING.PAK"});
}

TEST_F(PacksBesideAnotherCopyTest, ImportHoldsTheLockFromItsFirstQuestion) {
  std::optional<bool> heldAtQuestion;
  io.onWait = [&](const Screen& s) {
    if (!heldAtQuestion && test::Row(s, 5).find("Are you sure?") != std::string::npos)
      heldAtQuestion = IsLockFileHeld(door.dir(), kProgramLockName);
  };
  io.Type("In");
  RoomPackMenu(session);
  EXPECT_EQ(heldAtQuestion, std::optional<bool>(true));
}

}  // namespace
}  // namespace vak::test
