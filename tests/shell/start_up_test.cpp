// Start-up beside another copy of vakedit: a journal that copy may be
// writing this moment is left alone, and the menu comes up; once no copy
// holds the lock, the next start recovers it.
#include <map>
#include <memory>

#include "changes/import_journal.h"
#include "platform/doorfs/file_lock.h"
#include "shell/program.h"
#include "store/journal.h"
#include "store/program_lock.h"
#include "tests/support/child_check.h"
#include "tests/support/console_fixture.h"

namespace vak::test {
namespace {

class StartUpBesideAnotherCopyTest : public ConsoleTest {
 protected:
  void SetUp() override {
    (void)door.dir().TryMakeDirectory("PACK");
    door.WriteRoom(1, "Room 1", {"A line."});
    door.WriteCount(1);
    // A change and an import half done, as a copy at work leaves them.
    door.Write(std::string(kJournalFolder) + "/RM1.VAK", "staged room\r\n");
    WriteImportJournal(door.dir(), ImportJournal{});
    door.Write(std::string(kImportStagingFolder) + "/RM1.VAK", "unpacked room\r\n");
  }

  std::map<std::string, std::string> Tree() const {
    std::map<std::string, std::string> files;
    for (const std::string& name : door.Names()) files[name] = door.Read(name);
    for (std::string_view folder : {kJournalFolder, kImportStagingFolder})
      for (const std::string& name : door.Names(folder))
        files[std::string(folder) + "/" + name] = door.Read(std::string(folder) + "/" + name);
    return files;
  }

  // Starts vakedit and quits at the menu; every recovery line is passed.
  // Gives how many there were, and the menu's item Set NODES.VAK.
  std::pair<int, std::string> RecoveryLines() {
    ScriptedIo script("  q");
    Console startConsole(script);
    Session start{startConsole, door.dir()};
    int lines = 0;
    std::string menuItem;
    script.onWait = [&](const Screen& s) {
      if (test::Row(s, 2) == " Press any key to continue.") ++lines;
      if (test::Row(s, 8) == "         Set NODES.VAK") menuItem = test::Row(s, 8);
    };
    EXPECT_EQ(RunProgram(start), 0);
    return {lines, menuItem};
  }
};

TEST_F(StartUpBesideAnotherCopyTest, JournalsAreLeftToTheCopyHoldingTheLock) {
  for (LockMode mode : {LockMode::kExclusive, LockMode::kShared}) {
    auto otherCopy =
        std::make_unique<FileLock>(door.dir(), kProgramLockName, LockWait::kWait, mode);
    std::map<std::string, std::string> before = Tree();
    EXPECT_EQ(RecoveryLines(), std::make_pair(0, std::string("         Set NODES.VAK")));
    EXPECT_EQ(Tree(), before);
  }
}

TEST_F(StartUpBesideAnotherCopyTest, AStartWithTheLockFreeRecovers) {
  EXPECT_EQ(RecoveryLines().first, 2);
  EXPECT_FALSE(door.Exists(std::string(kJournalFolder)));
  EXPECT_FALSE(door.Exists(std::string(kImportJournalName)));
}

// A door on a write-protected disk has no copy changing it: the lock file
// that cannot be made (or only read) keeps nobody from the menu.
TEST(StartUpOnAWriteProtectedDiskTest, TheMenuComesUp) {
  for (bool lockFileThere : {false, true}) {
    TempDoor door;
    std::string path = door.path();
    std::string report = RunInChild([&]() -> std::string {
      if (std::string reason = MountSmallDisk(path, 64); !reason.empty())
        return kSkipPrefix + ("no small disk: " + reason);
      door.WriteRoom(1, "Room 1", {"A line."});
      door.WriteCount(1);
      if (lockFileThere) door.Write("VAKEDIT.LCK", "");
      if (std::string reason = RemountReadOnly(path); !reason.empty())
        return kSkipPrefix + ("no read-only disk: " + reason);
      DoorDir onDisk(path);
      ScriptedIo script("q");
      Console console(script);
      Session session{console, onDisk};
      ChildExpectations expect;
      expect.Expect(RunProgram(session) == 0, "the program did not end at Q");
      expect.Expect(test::Row(console.screen(), 8) == "         Set NODES.VAK", "no menu");
      return expect.Report();
    });
    if (report.rfind(kSkipPrefix, 0) == 0) GTEST_SKIP() << report;
    EXPECT_EQ(report, "") << (lockFileThere ? "lock file there" : "no lock file");
  }
}

}  // namespace
}  // namespace vak::test
