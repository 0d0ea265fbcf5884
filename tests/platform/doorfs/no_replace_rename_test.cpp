// The rename that never replaces, through the exact-name move (compaction,
// the change journal) and the folder move (import), on every kind of file
// system a door is kept on: a room already there is never replaced, and a
// move that may go ahead is done whatever renames and links it offers.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/doorfs/exact_files.h"
#include "platform/doorfs/folder_ops.h"
#include "tests/support/child_check.h"
#include "tests/support/run_time_error.h"
#include "tests/support/temp_door.h"

namespace vak::test {
namespace {

using Names = std::vector<std::string>;

struct FileSystem {
  const char* what;
  bool noReplaceRename;  // renameat2 with RENAME_NOREPLACE works
  int linkError;         // what a hard link fails with; 0 when it works
};

constexpr FileSystem kNfs{"NFS", false, 0};
constexpr FileSystem kFileSystems[] = {
    {"a local disk", true, 0},
    kNfs,
    {"sshfs without hard links", false, EPERM},
    {"SMB without Unix extensions", false, EOPNOTSUPP},
};

// In the child: makes the calls fail as they do on that file system.
std::string Emulate(const FileSystem& fileSystem) {
  std::string reason;
  if (!fileSystem.noReplaceRename) reason = RefuseSystemCall(SYS_renameat2, EINVAL);
  if (reason.empty() && fileSystem.linkError)
    reason = RefuseSystemCall(SYS_linkat, fileSystem.linkError);
  return reason.empty() ? "" : kSkipPrefix + ("cannot refuse system calls: " + reason);
}

template <typename Check>
void OnEachFileSystem(const Check& check) {
  for (const FileSystem& fileSystem : kFileSystems) {
    TempDoor door;
    door.Write("WORK0.VAK", "new room");
    door.Write("RM2.VAK", "room two");
    door.Write("pack/SPRING.PAK", "zip");
    std::string report = RunInChild([&]() -> std::string {
      if (std::string skip = Emulate(fileSystem); !skip.empty()) return skip;
      ChildExpectations expect;
      check(door, expect);
      return expect.Report();
    });
    if (report.rfind(kSkipPrefix, 0) == 0) GTEST_SKIP() << report;
    EXPECT_EQ(report, "") << fileSystem.what;
  }
}

TEST(NoReplaceRenameTest, ExactMoveNeverReplacesARoom) {
  OnEachFileSystem([](const TempDoor& door, ChildExpectations& expect) {
    const DoorDir& dir = door.dir();
    Errno err;
    expect.Expect(MoveExactNoReplace(dir, "WORK0.VAK", "RM3.VAK", err) == MoveResult::kMoved,
                  "the move to a free name failed");
    expect.Expect(door.Names() == Names{"RM2.VAK", "RM3.VAK", "pack"},
                  "the room is not under its new name alone");
    expect.Expect(door.Read("RM3.VAK") == "new room", "the moved room lost its text");
    expect.Expect(MoveExactNoReplace(dir, "RM3.VAK", "RM2.VAK", err) == MoveResult::kTargetExists,
                  "a room already there was not refused");
    expect.Expect(door.Read("RM2.VAK") == "room two" && door.Read("RM3.VAK") == "new room",
                  "a refused move changed a room");
    expect.Expect(MoveExactNoReplace(dir, "WORK9.VAK", "RM9.VAK", err) == MoveResult::kSourceMissing,
                  "a missing source was not told");
  });
}

TEST(NoReplaceRenameTest, FolderMoveTakesEveryFile) {
  OnEachFileSystem([](const TempDoor& door, ChildExpectations& expect) {
    int code = RunTimeErrorCode([&] {
      MoveFilesToFolder(door.dir(), "", {"WORK0.VAK", "RM2.VAK"}, "pack", OnExisting::kRefuse);
    });
    expect.Expect(code == 0, "the move stopped with " + std::to_string(code));
    expect.Expect(door.Names() == Names{"pack"}, "a file stayed behind");
    expect.Expect(door.Names("pack") == Names{"RM2.VAK", "SPRING.PAK", "WORK0.VAK"},
                  "a file did not arrive");
  });
}

// A move by link cut short (a node's crash between the link and the
// unlink) leaves the room under both names; done again, it finishes.
TEST(NoReplaceRenameTest, MoveByLinkCutShortFinishes) {
  TempDoor door;
  door.Write("WORK0.VAK", "new room");
  ASSERT_EQ(::link((door.path() + "/WORK0.VAK").c_str(), (door.path() + "/RM3.VAK").c_str()), 0);
  std::string report = RunInChild([&]() -> std::string {
    if (std::string skip = Emulate(kNfs); !skip.empty()) return skip;
    ChildExpectations expect;
    Errno err;
    expect.Expect(MoveExactNoReplace(door.dir(), "WORK0.VAK", "RM3.VAK", err) == MoveResult::kMoved,
                  "the move was not finished");
    expect.Expect(door.Names() == Names{"RM3.VAK"}, "the old name is still there");
    return expect.Report();
  });
  if (report.rfind(kSkipPrefix, 0) == 0) GTEST_SKIP() << report;
  EXPECT_EQ(report, "");
}

}  // namespace
}  // namespace vak::test
