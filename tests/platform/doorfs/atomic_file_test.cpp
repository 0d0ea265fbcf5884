// Replacing door files whole: a reader sees the old file or the new one,
// and a write that fails leaves the old file and no temporary behind.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/doorfs/door_dir.h"
#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/files.h"
#include "platform/doorfs/replacement_file.h"
#include "tests/support/child_check.h"
#include "tests/support/open_descriptors.h"
#include "tests/support/run_time_error.h"
#include "tests/support/temp_door.h"

namespace vak::test {
namespace {

using Names = std::vector<std::string>;

// More than one flush of the writer, and more than the small disks hold.
const std::string kBigRoom(200 * 1024, 'r');

int CodeOfWrite(const DoorDir& dir, std::string_view name, std::string_view bytes) {
  return RunTimeErrorCode([&] { WriteWholeFile(dir, name, bytes, Durability::kSynced); });
}

void ExpectPassed(const std::string& report) {
  if (report.rfind(kSkipPrefix, 0) == 0) GTEST_SKIP() << report;
  EXPECT_EQ(report, "");
}

class AtomicFileTest : public ::testing::Test {
 protected:
  TempDoor door;
};

TEST_F(AtomicFileTest, CommitReplacesAndKeepsThePermissionBits) {
  door.Write("NODES.VAK", "old\r\n");
  ASSERT_EQ(::chmod((door.path() + "/NODES.VAK").c_str(), 0640), 0);
  AtomicFile file(door.dir(), "nodes.vak", Durability::kSynced);
  file.WriteLine("0");
  file.WriteLine("0");
  EXPECT_EQ(door.Read("NODES.VAK"), "old\r\n");  // the old one stands until the commit
  file.Commit();
  EXPECT_EQ(door.Read("NODES.VAK"), "0\r\n0\r\n");
  struct stat st;
  ASSERT_EQ(::stat((door.path() + "/NODES.VAK").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(door.Names(), Names{"NODES.VAK"});
}

TEST_F(AtomicFileTest, BigFileGoesThroughWhole) {
  WriteWholeFile(door.dir(), "RM1.VAK", kBigRoom, Durability::kBulk);
  EXPECT_EQ(door.Read("RM1.VAK"), kBigRoom);
}

// Another copy's recovery runs while this one writes: it must take the
// temporary being written for no leftover, and one whose writer was killed
// (a plain file nobody holds) for one.
TEST_F(AtomicFileTest, OnlyATemporaryNoWriterHoldsIsLeftOverAndRemoved) {
  door.Write("RM1.VAK", "old\r\n");
  door.Write("~VAK00000001.TMP", "half");  // a writer killed
  door.Write("~VAK00000002.TMP", "half");
  ::mkdir((door.path() + "/~VAK00000003.TMP").c_str(), 0777);  // no file
  AtomicFile file(door.dir(), "RM1.VAK", Durability::kBulk);
  file.Write(kBigRoom);
  std::string writing;
  for (const std::string& name : door.Names())
    if (IsTemporaryName(name) && name.compare(0, 13, "~VAK0000000") != 0) writing = name;
  ASSERT_FALSE(writing.empty());
  EXPECT_FALSE(TemporaryIsLeftOver(door.dir(), writing));
  EXPECT_TRUE(TemporaryIsLeftOver(door.dir(), "~VAK00000001.TMP"));
  EXPECT_FALSE(TemporaryIsLeftOver(door.dir(), "~VAK00000003.TMP"));
  std::vector<std::string> removed = RemoveLeftOverTemporaries(door.dir(), "");
  std::sort(removed.begin(), removed.end());
  EXPECT_EQ(removed, (Names{"~VAK00000001.TMP", "~VAK00000002.TMP"}));
  file.Commit();
  EXPECT_EQ(door.Read("RM1.VAK"), kBigRoom);
  EXPECT_EQ(door.Names(), (Names{"RM1.VAK", "~VAK00000003.TMP"}));
}

TEST_F(AtomicFileTest, AnUnfinishedFileLeavesNoTemporary) {
  door.Write("RM1.VAK", "old\r\n");
  {
    AtomicFile file(door.dir(), "RM1.VAK", Durability::kBulk);
    file.Write(kBigRoom);  // flushed into the temporary, never committed
    Names during = door.Names();
    ASSERT_EQ(during.size(), 2u);
    EXPECT_TRUE(IsTemporaryName(during[1] == "RM1.VAK" ? during[0] : during[1]));
  }
  EXPECT_EQ(door.Names(), Names{"RM1.VAK"});
  EXPECT_EQ(door.Read("RM1.VAK"), "old\r\n");
}

// In a child: root writes into any folder whatever its mode, so the child
// goes on as an unprivileged user, as the door's nodes run. Returns "" when
// the folder at `path` now refuses writes, or the reason it cannot.
std::string RunAsUserWithoutWriteAccess(const std::string& path) {
  constexpr uid_t kNobody = 65534;
  if (::geteuid() == 0 &&
      (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
    return "cannot leave root";
  if (::access(path.c_str(), R_OK | X_OK) != 0) return "the folder cannot be reached";
  if (::access(path.c_str(), W_OK) == 0) return "this user ignores file modes";
  return {};
}

TEST_F(AtomicFileTest, ReadOnlyFolderLeavesTheOldFile) {
  door.Write("VAK.DAT", "3\r\n");
  ASSERT_EQ(::chmod(door.path().c_str(), 0555), 0);
  std::string report = RunInChild([&]() -> std::string {
    if (std::string reason = RunAsUserWithoutWriteAccess(door.path()); !reason.empty())
      return kSkipPrefix + reason;
    ChildExpectations expect;
    expect.Expect(CodeOfWrite(door.dir(), "VAK.DAT", "4\r\n") == dos::kAccessDenied,
                  "a read-only folder is not error 5");
    expect.Expect(door.Read("VAK.DAT") == "3\r\n", "the old count file changed");
    expect.Expect(door.Names() == Names{"VAK.DAT"}, "a temporary was left behind");
    return expect.Report();
  });
  ::chmod(door.path().c_str(), 0755);
  ExpectPassed(report);
}

TEST_F(AtomicFileTest, FullDiskLeavesTheOldFileAndNoTemporary) {
  std::string path = door.path();
  ExpectPassed(RunInChild([&]() -> std::string {
    if (std::string reason = MountSmallDisk(path, 16); !reason.empty())
      return kSkipPrefix + ("no small disk: " + reason);
    door.Write("VAK.DAT", "3\r\n0\r\n0\r\n0\r\n");
    DoorDir onDisk(path);
    ChildExpectations expect;
    expect.Expect(CodeOfWrite(onDisk, "vak.dat", kBigRoom) == dos::kDiskWriteError,
                  "a full disk is not error 101");
    expect.Expect(door.Read("VAK.DAT") == "3\r\n0\r\n0\r\n0\r\n", "the old count file changed");
    expect.Expect(door.Names() == Names{"VAK.DAT"}, "a temporary was left behind");
    // A new file that does not fit is not created at all.
    expect.Expect(CodeOfWrite(onDisk, "RM1.VAK", kBigRoom) == dos::kDiskWriteError,
                  "a full disk is not error 101 for a new file");
    expect.Expect(door.Names() == Names{"VAK.DAT"}, "a part of the new file was left");
    return expect.Report();
  }));
}

TEST_F(AtomicFileTest, WriteProtectedDiskIs150AndLeavesTheOldFile) {
  std::string path = door.path();
  ExpectPassed(RunInChild([&]() -> std::string {
    if (std::string reason = MountSmallDisk(path, 64); !reason.empty())
      return kSkipPrefix + ("no small disk: " + reason);
    door.Write("RM1.VAK", "old\r\n");
    if (std::string reason = RemountReadOnly(path); !reason.empty())
      return kSkipPrefix + ("no read-only disk: " + reason);
    DoorDir onDisk(path);
    ChildExpectations expect;
    expect.Expect(CodeOfWrite(onDisk, "RM1.VAK", "new\r\n") == dos::kWriteProtected,
                  "a write-protected disk is not error 150");
    expect.Expect(onDisk.TryRemove("RM1.VAK") == DosCode(dos::kWriteProtected),
                  "deleting from a write-protected disk is not error 150");
    expect.Expect(door.Read("RM1.VAK") == "old\r\n", "the old room changed");
    return expect.Report();
  }));
}

TEST_F(AtomicFileTest, FileSizeLimitLeavesTheOldFileAndNoTemporary) {
  // A limit on the size of files binds every user, root too.
  door.Write("RM1.VAK", "old\r\n");
  ExpectPassed(RunInChild([&]() -> std::string {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {
      8 * 1024, 8 * 1024
    };
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return kSkipPrefix + std::string("no limit");
    ChildExpectations expect;
    expect.Expect(CodeOfWrite(door.dir(), "rm1.vak", kBigRoom) == dos::kDiskWriteError,
                  "a write beyond the size limit is not error 101");
    expect.Expect(door.Read("RM1.VAK") == "old\r\n", "the old room changed");
    expect.Expect(door.Names() == Names{"RM1.VAK"}, "a temporary was left behind");
    return expect.Report();
  }));
}

TEST_F(AtomicFileTest, DirectFileWritesInPlaceLineByLine) {
  door.Write("work0.vak", "stale text that is longer\r\n");
  DirectFile work(door.dir(), "WORK0.VAK");
  work.WriteLine("7");
  EXPECT_EQ(door.Read("work0.vak"), "7\r\n");  // on disk at once, the old text gone
  work.WriteLine("Title");
  work.Close();
  EXPECT_EQ(door.Read("work0.vak"), "7\r\nTitle\r\n");
  EXPECT_EQ(door.Names(), Names{"work0.vak"});
}

// Another copy of vakedit, or a node's leftovers, may hold any temporary
// name: a creation that finds them all taken fails, and removes none.
TEST_F(AtomicFileTest, EveryTemporaryNameTakenFailsAndRemovesNobodysFile) {
  door.Write("VAK.DAT", "3\r\n");
  // The names are handed out in turn: the next thousand are known.
  std::string last = NextTemporaryName("");
  unsigned value = static_cast<unsigned>(std::stoul(last.substr(4, 8)));
  for (unsigned i = 1; i <= 1000; ++i) {
    char leaf[32];
    std::snprintf(leaf, sizeof leaf, "~VAK%08u.TMP", (value + i) % 100000000u);
    door.Write(leaf, "another copy's");
  }
  EXPECT_EQ(CodeOfWrite(door.dir(), "VAK.DAT", "4\r\n"), dos::kTooManyOpenFiles);
  EXPECT_EQ(door.Names().size(), 1001u);
  EXPECT_EQ(door.Read("VAK.DAT"), "3\r\n");
}

TEST_F(AtomicFileTest, AFailedReplacementClosesWhatItOpened) {
  door.Write("ROOMS/RM1.VAK", "a folder where the file goes");
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {{"a missing folder", "NOWHERE\\RM1.VAK"}, {"a folder in the file's place", "ROOMS"}};
  size_t before = OpenDescriptorCount();
  for (const Case& c : cases) {
    EXPECT_NE(CodeOfWrite(door.dir(), c.file, kBigRoom), 0) << c.name;
    EXPECT_EQ(OpenDescriptorCount(), before) << c.name;
  }
  {
    AtomicFile abandoned(door.dir(), "RM2.VAK", Durability::kBulk);
    abandoned.Write(kBigRoom);
  }
  EXPECT_EQ(OpenDescriptorCount(), before) << "an abandoned file";
  EXPECT_EQ(door.Names(), Names{"ROOMS"});
  EXPECT_EQ(door.Names("ROOMS"), Names{"RM1.VAK"});
}

TEST(TemporaryNameTest, OnlyTheProgramsOwnTemporaries) {
  EXPECT_TRUE(IsTemporaryName("~VAK00012345.TMP"));
  EXPECT_FALSE(IsTemporaryName("~VAK0001234.TMP"));
  EXPECT_FALSE(IsTemporaryName("VAK00012345.TMP"));
  EXPECT_FALSE(IsTemporaryName("~VAK00012345.VAK"));
}

}  // namespace
}  // namespace vak::test
