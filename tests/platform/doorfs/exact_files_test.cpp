// The operations on names already spelled as on disk: a move that must not
// replace never does, a replacing rename tells a source already gone from
// a failure, and a read-only file is refused as DOS refuses it.
#include "platform/doorfs/exact_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>

#include "tests/support/run_time_error.h"
#include "tests/support/temp_door.h"

namespace vak::test {
namespace {

// The three rows cover the three outcomes the test compares, and the two flags say which files
// stand before the call. Contents differ on purpose: "new" is at the source and "old" at the
// target, so an overwrite in either direction shows.
TEST(ExactFilesTest, MoveWithoutReplaceKeepsWhatStandsAtTheTarget) {
  struct Case {
    const char* name;
    bool targetExists;
    bool sourceExists;
    MoveResult result;
  } cases[] = {
      {"a free name", false, true, MoveResult::kMoved},
      {"a taken name", true, true, MoveResult::kTargetExists},
      {"a source already moved", false, false, MoveResult::kSourceMissing},
  };
  for (const Case& c : cases) {
    // Made inside the loop so that files left by one case cannot decide the result of the next.
    TempDoor door;
    if (c.sourceExists) door.Write("RM5.VAK", "new");
    if (c.targetExists) door.Write("RM4.VAK", "old");
    Errno err;
    EXPECT_EQ(MoveExactNoReplace(door.dir(), "RM5.VAK", "RM4.VAK", err), c.result) << c.name;
    if (c.targetExists) {
      EXPECT_EQ(door.Read("RM4.VAK"), "old") << c.name;
      EXPECT_EQ(door.Read("RM5.VAK"), "new") << c.name << ": the source stays";
    } else if (c.sourceExists) {
      EXPECT_EQ(door.Read("RM4.VAK"), "new") << c.name;
      EXPECT_FALSE(door.Exists("RM5.VAK")) << c.name;
    }
  }
}

TEST(ExactFilesTest, ReplacingRenameTellsASourceAlreadyGone) {
  TempDoor door;
  door.Write("~VAK1.TMP", "staged");
  door.Write("RM1.VAK", "before");
  EXPECT_TRUE(RenameExactReplacing(door.dir(), "~VAK1.TMP", "RM1.VAK"));
  EXPECT_EQ(door.Read("RM1.VAK"), "staged");
  // Done before a crash: doing it again is no failure, and changes nothing.
  EXPECT_FALSE(RenameExactReplacing(door.dir(), "~VAK1.TMP", "RM1.VAK"));
  EXPECT_EQ(door.Read("RM1.VAK"), "staged");
  // The Try form hands back the error itself, so ENOENT names the reason that the plain false
  // above leaves unsaid.
  EXPECT_EQ(TryRenameExactReplacing(door.dir(), "~VAK1.TMP", "RM1.VAK"), Errno(ENOENT));
}

TEST(ExactFilesTest, RemoveRefusesAReadOnlyFileAndNamesAMissingOne) {
  TempDoor door;
  door.Write("RM1.VAK", "a");
  door.Write("RM2.VAK", "b");
  ::chmod((door.path() + "/RM2.VAK").c_str(), 0444);
  // POSIX lets a file be unlinked when its directory is writable, whatever the file's own mode, so
  // mode 0444 alone would not stop the removal. The refusal has to be decided before unlinking.
  EXPECT_EQ(TryRemoveExact(door.dir(), "RM2.VAK"), DosCode(dos::kAccessDenied));
  EXPECT_TRUE(door.Exists("RM2.VAK"));
  EXPECT_EQ(TryRemoveExact(door.dir(), "RM1.VAK"), DosCode());
  EXPECT_FALSE(door.Exists("RM1.VAK"));
  EXPECT_EQ(TryRemoveExact(door.dir(), "RM1.VAK"), DosCode(dos::kFileNotFound));
}

TEST(ExactFilesTest, PlainFileModeIsNothingForWhatIsNoFile) {
  TempDoor door;
  door.Write("RM1.VAK", "a");
  ::chmod((door.path() + "/RM1.VAK").c_str(), 0640);
  ::mkdir((door.path() + "/RM2.VAK").c_str(), 0755);
  ::mkfifo((door.path() + "/RM3.VAK").c_str(), 0644);
  // The permission bits alone are expected. A raw st_mode also carries the file type and would not
  // equal 0640.
  EXPECT_EQ(ExactPlainFileMode(door.dir(), "RM1.VAK"), mode_t{0640});
  for (const char* name : {"RM2.VAK", "RM3.VAK", "RM4.VAK"})
    EXPECT_EQ(ExactPlainFileMode(door.dir(), name), std::nullopt) << name;
}

TEST(ExactFilesTest, NewFileUnclosedIsRemovedAndAnExistingOneRefused) {
  TempDoor door;
  {
    // The block ends with no call but Write, so it is the destructor that takes the half-written
    // file away.
    ExactNewFile file(door.dir(), "~VAK2.TMP");
    file.Write("half");
  }
  EXPECT_FALSE(door.Exists("~VAK2.TMP"));
  door.Write("RM1.VAK", "keep");
  // The constructor must throw before it truncates anything. Since no object comes into being, no
  // destructor runs that could remove RM1.VAK, and "keep" is still there.
  EXPECT_NE(RunTimeErrorCode([&] { ExactNewFile file(door.dir(), "RM1.VAK"); }), 0);
  EXPECT_EQ(door.Read("RM1.VAK"), "keep");
}

}  // namespace
}  // namespace vak::test
