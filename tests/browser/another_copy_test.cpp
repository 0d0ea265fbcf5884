// Two copies of vakedit in one door: while one changes the rooms (or packs
// them), the other's D and C are refused with nothing changed, and back at
// the prompt; D and C hold the lock for their whole length.
#include <map>

#include "browser/room_browser.h"
#include "platform/doorfs/file_lock.h"
#include "store/program_lock.h"
#include "tests/support/console_fixture.h"

namespace vak::test {
namespace {

const std::string kRefusal = " Another copy of vakedit is changing the rooms; nothing was changed.";

class AnotherCopyTest : public ConsoleTest {
 protected:
  void SetUp() override {
    door.WriteCount(3, 1, 2, 3);
    door.WriteLines("VAK.CFG", {"SYSOPFIRST Ann", "SYSOPLAST Lee"});
    door.WriteRoom(1, "Room 1", {"A line."}, {{"Go 3", "3"}});
    door.WriteRoom(3, "Room 3", {"A line."}, {{"Go 1", "1"}});
    // Room 2 is missing: a compaction has a gap to close.
  }

  std::map<std::string, std::string> Rooms() const {
    std::map<std::string, std::string> files;
    for (const std::string& name : door.Names())
      if (name != "VAKEDIT.LCK") files[name] = door.Read(name);
    return files;
  }
};

TEST_F(AnotherCopyTest, DeleteAndCompactionAreRefusedWhileAnotherCopyHoldsTheLock) {
  struct Case {
    const char* keys;  // the command and what the sysop would answer to it
    LockMode otherCopy;
  } cases[] = {
      {"d\ryy", LockMode::kExclusive},
      {"d\ryy", LockMode::kShared},  // an export packing the rooms
      {"c\r", LockMode::kExclusive},
      {"c\r", LockMode::kShared},
  };
  for (const Case& c : cases) {
    std::string where = std::string(c.keys) + (c.otherCopy == LockMode::kShared ? " shared" : "");
    FileLock otherCopy(door.dir(), kProgramLockName, LockWait::kWait, c.otherCopy);
    std::map<std::string, std::string> before = Rooms();
    ScriptedIo script;
    Console caseConsole(script);
    Session caseSession{caseConsole, door.dir()};
    bool refused = false;
    script.onWait = [&](const Screen& s) {
      if (test::Row(s, s.CursorRow() - 1) == kRefusal &&
          test::Row(s, s.CursorRow()) == " Press any key to continue.")
        refused = true;
    };
    // The refusal's one key, then the prompt again: quit.
    script.Type(std::string(c.keys).substr(0, 2) + "xq\r");
    RoomBrowser(caseSession);
    EXPECT_TRUE(refused) << where;
    EXPECT_EQ(Rooms(), before) << where;
    EXPECT_EQ(script.KeysLeft(), 0u) << where;
  }
}

TEST_F(AnotherCopyTest, DeleteHoldsTheLockFromItsQuestionToTheCompactionAfterIt) {
  std::vector<bool> heldAtQuestions;
  io.onWait = [&](const Screen& s) {
    if (test::Row(s, s.CursorRow()).find("[Y/N]") != std::string::npos)
      heldAtQuestions.push_back(IsLockFileHeld(door.dir(), kProgramLockName));
  };
  io.Type("d\ryyq\r");
  RoomBrowser(session);
  EXPECT_EQ(heldAtQuestions, (std::vector<bool>{true, true}));
  EXPECT_FALSE(door.Exists("RM3.VAK")) << "room 1 deleted, room 3 compacted to 1";
  EXPECT_FALSE(IsLockFileHeld(door.dir(), kProgramLockName)) << "given up afterwards";
}

}  // namespace
}  // namespace vak::test
