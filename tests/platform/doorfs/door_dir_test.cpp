// The door directory: case-blind names, the spelling a written file gets,
// read-only files, renames that must not replace, and listing by pattern.
#include "platform/doorfs/door_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/files.h"
#include "tests/support/child_check.h"
#include "tests/support/run_time_error.h"
#include "tests/support/temp_door.h"

namespace vak::test {
namespace {

using Names = std::vector<std::string>;

// Gives each test its own temporary door. Tests put files in place and check them through `door`,
// using exact on-disk spellings, while the calls under test go through `dir()` with DOS spellings.
// Keeping the two apart matters: a wrong spelling chosen by the DoorDir then shows up in
// `door.Names()` or `door.Read()` instead of being hidden by the same lookup.
class DoorDirTest : public ::testing::Test {
 protected:
  TempDoor door;
  const DoorDir& dir() const { return door.dir(); }

  // The name is pasted into the path for chmod, so it must be the exact on-disk spelling. Mode
  // 0444 clears every write bit and keeps the read bits. The ASSERT leaves only this helper on
  // failure, not the calling test.
  void MakeReadOnly(const std::string& name) const {
    ASSERT_EQ(::chmod((door.path() + "/" + name).c_str(), 0444), 0);
  }
};

TEST_F(DoorDirTest, ResolvesNamesCaseBlind) {
  door.Write("rm12.VAK", "12");
  door.Write("Pack/Spring.pak", "zip");
  // The answer is the spelling found on disk, never the one asked for.
  EXPECT_EQ(dir().Resolve("RM12.vak"), "rm12.VAK");
  EXPECT_EQ(dir().Resolve("rm12.vak"), "rm12.VAK");
  EXPECT_EQ(dir().Resolve("PACK\\SPRING.PAK"), "Pack/Spring.pak");
  // Each part of the path is matched by itself, with either slash, and the blank at the end is
  // dropped: "pack" finds "Pack", then "spring.PAK " finds "Spring.pak".
  EXPECT_EQ(dir().Resolve("pack/spring.PAK "), "Pack/Spring.pak");
  EXPECT_EQ(dir().Resolve("PACK"), "Pack");
  EXPECT_EQ(dir().Resolve("RM13.VAK"), std::nullopt);
  // A missing folder gives the same empty answer as a missing file; only the calls that return a
  // DosCode tell the two apart.
  EXPECT_EQ(dir().Resolve("NOPE\\SPRING.PAK"), std::nullopt);
  // An empty name must not resolve to the door directory itself.
  EXPECT_EQ(dir().Resolve(""), std::nullopt);
}

// Needs a case-sensitive file system, where these three names are three files. On a case-blind one
// the writes would all land in a single file.
TEST_F(DoorDirTest, ExactSpellingWinsOverOthers) {
  door.Write("RM1.VAK", "upper");
  door.Write("rm1.vak", "lower");
  door.Write("Rm1.Vak", "mixed");
  EXPECT_EQ(dir().Resolve("Rm1.Vak"), "Rm1.Vak");
  EXPECT_EQ(dir().Resolve("rm1.vak"), "rm1.vak");
  EXPECT_EQ(dir().Resolve("RM1.VAK"), "RM1.VAK");
}

// A room opened by its exact, upper-case or lower-case spelling is found
// without listing the door directory, which holds thousands of rooms: with
// listing refused, those spellings still resolve and only a mixed one fails.
TEST_F(DoorDirTest, CommonSpellingsResolveWithoutListingTheDirectory) {
  door.Write("RM1.VAK", "");
  door.Write("rm2.vak", "");
  door.Write("Rm3.Vak", "");
  door.Write("rM4.vAK", "");
  door.Write("pack/SPRING.PAK", "");
  // The refusal is set up inside the child, so the process running the other tests can still list
  // directories. The child's verdict comes back as text: empty for success, a line starting with
  // kSkipPrefix when the refusal could not be set up, otherwise the failed expectations.
  std::string report = RunInChild([&]() -> std::string {
    // Must come after the files are written and before the first Resolve. getdents64 is the Linux
    // call behind directory listing, so from here a lookup that lists gets EACCES.
    if (std::string reason = RefuseSystemCall(SYS_getdents64, EACCES); !reason.empty())
      return kSkipPrefix + ("cannot refuse system calls: " + reason);
    ChildExpectations expect;
    expect.Expect(dir().Resolve("rm1.vak") == "RM1.VAK", "upper case needed a listing");
    expect.Expect(dir().Resolve("RM2.VAK") == "rm2.vak", "lower case needed a listing");
    expect.Expect(dir().Resolve("Rm3.Vak") == "Rm3.Vak", "the exact spelling needed a listing");
    // Folder and file are stored in different cases, so trying the whole path in capitals or in
    // small letters would miss it. The spellings have to be tried part by part: "pack" for the
    // folder, then "SPRING.PAK" inside it.
    expect.Expect(dir().Resolve("Pack\\spring.pak") == "pack/SPRING.PAK",
                  "a folder and file needed a listing");
    // This is the control. The file is stored as "rM4.vAK", which is neither the name asked for
    // nor its upper-case or lower-case form, so only a listing could find it. If it resolved, the
    // checks above would prove nothing.
    expect.Expect(dir().Resolve("RM4.VAK") == std::nullopt, "listing was not refused");
    return expect.Report();
  });
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  if (report.rfind(kSkipPrefix, 0) == 0) GTEST_SKIP() << report;
  EXPECT_EQ(report, "");
}

TEST_F(DoorDirTest, SpellingForWrite) {
  door.Write("Vak.dat", "3\r\n");
  door.Write("pack/old.pak", "zip");
  EXPECT_EQ(dir().SpellingForWrite("VAK.DAT"), "Vak.dat");    // the existing spelling
  EXPECT_EQ(dir().SpellingForWrite("rm13.vak"), "RM13.VAK");  // new files in capitals
  // The existing folder keeps its own spelling while the new file in it gets capitals, so the
  // choice is made for each part and not for the whole path.
  EXPECT_EQ(dir().SpellingForWrite("PACK\\new.pak"), "pack/NEW.PAK");
  EXPECT_EQ(dir().SpellingForWrite("PACK\\OLD.PAK"), "pack/old.pak");
}

TEST_F(DoorDirTest, RewriteKeepsTheSpellingAndNewFilesGetCapitals) {
  door.Write("Vak.dat", "3\r\n");
  WriteWholeFile(dir(), "VAK.DAT", "4\r\n", Durability::kSynced);
  WriteWholeFile(dir(), "rm13.vak", "room\r\n", Durability::kBulk);
  // The full list is compared, so a second "VAK.DAT" beside "Vak.dat" would fail here. Expected
  // lists are in byte order, capitals before small letters.
  EXPECT_EQ(door.Names(), (Names{"RM13.VAK", "Vak.dat"}));
  EXPECT_EQ(door.Read("Vak.dat"), "4\r\n");
  EXPECT_EQ(door.Read("RM13.VAK"), "room\r\n");
}

TEST_F(DoorDirTest, FileExists) {
  door.Write("vak.cfg", "John\r\n");
  door.Write("PACK/X.PAK", "zip");
  EXPECT_TRUE(dir().FileExists("VAK.CFG"));
  EXPECT_TRUE(dir().FileExists("pack\\x.pak"));
  EXPECT_FALSE(dir().FileExists("NODES.VAK"));
  EXPECT_FALSE(dir().FileExists("PACK"));  // a folder does not open as a file
}

// The door is empty here. A plain name lacks only the file and gives 2; a name inside PACK lacks
// the folder and gives 3. The Try calls return the code, while the others throw it and
// RunTimeErrorCode turns it back into a number.
TEST_F(DoorDirTest, MissingFileIs2AndMissingFolderIs3) {
  InputFile file;
  EXPECT_EQ(dir().TryOpenForReading("RM1.VAK", file), DosCode(dos::kFileNotFound));
  EXPECT_EQ(dir().TryOpenForReading("PACK\\X.PAK", file), DosCode(dos::kPathNotFound));
  EXPECT_EQ(dir().TryRemove("RM1.VAK"), DosCode(dos::kFileNotFound));
  EXPECT_EQ(dir().TryRemove("PACK\\X.PAK"), DosCode(dos::kPathNotFound));
  EXPECT_EQ(RunTimeErrorCode([&] { dir().OpenForReading("rm1.vak"); }), dos::kFileNotFound);
  EXPECT_EQ(RunTimeErrorCode([&] { WriteWholeFile(dir(), "PACK\\X.PAK", "x", Durability::kBulk); }),
            dos::kPathNotFound);
  // The failed write must not have created the missing folder on its way.
  EXPECT_EQ(door.Names(), Names{});
}

TEST_F(DoorDirTest, ReadOnlyFilesAreRefusedWith5) {
  // DOS read-only is the absence of every write permission bit; the
  // program refuses by those bits, so this holds for root as well.
  door.Write("RM1.VAK", "old\r\n");
  MakeReadOnly("RM1.VAK");
  EXPECT_TRUE(dir().IsReadOnly("rm1.vak"));
  EXPECT_EQ(RunTimeErrorCode([&] { WriteWholeFile(dir(), "rm1.vak", "new\r\n", Durability::kBulk); }),
            dos::kAccessDenied);
  EXPECT_EQ(RunTimeErrorCode([&] { DirectFile work(dir(), "RM1.VAK"); }), dos::kAccessDenied);
  // Unix lets a file be removed when its directory is writable, whatever the file's own mode, so
  // the system alone would allow this.
  EXPECT_EQ(dir().TryRemove("RM1.VAK"), DosCode(dos::kAccessDenied));
  EXPECT_EQ(RunTimeErrorCode([&] { dir().Remove("RM1.VAK"); }), dos::kAccessDenied);
  // All the refusals must come before anything is truncated or replaced, so the old text is still
  // whole.
  EXPECT_EQ(door.Read("RM1.VAK"), "old\r\n");
  EXPECT_EQ(door.Names(), Names{"RM1.VAK"});
  // Reading it is fine.
  EXPECT_TRUE(dir().FileExists("RM1.VAK"));
}

TEST_F(DoorDirTest, RemoveTakesTheFileInAnySpelling) {
  door.Write("rm5.Vak", "x");
  // A default DosCode means no failure.
  EXPECT_EQ(dir().TryRemove("RM5.VAK"), DosCode());
  EXPECT_EQ(door.Names(), Names{});
}

TEST_F(DoorDirTest, RenameNoReplaceRefusesATargetInAnySpelling) {
  door.Write("WORK0.VAK", "new room");
  door.Write("rm2.vak", "room two");
  // "RM2.VAK" does not exist in that exact spelling, so a plain rename would succeed and leave two
  // rooms that DOS cannot tell apart. The target has to be looked up case-blind first.
  EXPECT_EQ(dir().TryRenameNoReplace("work0.vak", "RM2.VAK"), DosCode(dos::kAccessDenied));
  EXPECT_EQ(RunTimeErrorCode([&] { dir().RenameNoReplace("WORK0.VAK", "Rm2.Vak"); }), dos::kAccessDenied);
  EXPECT_EQ(door.Read("rm2.vak"), "room two");
  EXPECT_EQ(door.Read("WORK0.VAK"), "new room");

  // The source is found in any spelling and the new name is put in capitals: "rm3.vak" becomes
  // "RM3.VAK".
  EXPECT_EQ(dir().TryRenameNoReplace("work0.vak", "rm3.vak"), DosCode());
  EXPECT_EQ(door.Names(), (Names{"RM3.VAK", "rm2.vak"}));
  EXPECT_EQ(door.Read("RM3.VAK"), "new room");

  // WORK0.VAK was used up by the rename above, so now the source is what is missing. In the next
  // check the source exists and the target's folder is missing, which gives 3 instead of 2.
  EXPECT_EQ(dir().TryRenameNoReplace("WORK0.VAK", "RM4.VAK"), DosCode(dos::kFileNotFound));
  EXPECT_EQ(dir().TryRenameNoReplace("RM3.VAK", "NOPE\\RM3.VAK"), DosCode(dos::kPathNotFound));
  EXPECT_EQ(door.Names(), (Names{"RM3.VAK", "rm2.vak"}));
}

// Where the file system lacks a rename that refuses to replace, or hard
// links as well, a new room still never replaces an existing one.
TEST_F(DoorDirTest, RenameOnFileSystemsWithoutNoReplace) {
  struct Lacking {
    const char* what;
    bool hardLinks;
  };
  for (Lacking fileSystem : {Lacking{"NFS", true}, Lacking{"SMB", false}}) {
    // Each round needs its own door, because a successful rename uses up WORK0.VAK.
    TempDoor fresh;
    fresh.Write("WORK0.VAK", "new room");
    fresh.Write("RM2.VAK", "room two");
    std::string report = RunInChild([&]() -> std::string {
      // EINVAL is what renameat2 gives when a file system does not support its flags, and EPERM is
      // what linkat gives where hard links are not supported. The second refusal is added only if
      // the first worked, so `reason` keeps the first failure.
      std::string reason = RefuseSystemCall(SYS_renameat2, EINVAL);
      if (reason.empty() && !fileSystem.hardLinks) reason = RefuseSystemCall(SYS_linkat, EPERM);
      if (!reason.empty()) return kSkipPrefix + ("cannot refuse system calls: " + reason);
      ChildExpectations expect;
      const DoorDir& dir = fresh.dir();
      expect.Expect(dir.TryRenameNoReplace("WORK0.VAK", "rm2.vak") == DosCode(dos::kAccessDenied),
                    "an existing room was not refused");
      expect.Expect(fresh.Read("RM2.VAK") == "room two", "the existing room was replaced");
      expect.Expect(dir.TryRenameNoReplace("work0.vak", "rm3.vak") == DosCode(), "the rename failed");
      // A fallback that links the new name and then removes the old one passes through a state
      // with both names, so the old one must be shown to be gone.
      expect.Expect(fresh.Names() == Names{"RM2.VAK", "RM3.VAK"}, "the old name is still there");
      expect.Expect(fresh.Read("RM3.VAK") == "new room", "the renamed room lost its text");
      return expect.Report();
    });
    if (report.rfind(kSkipPrefix, 0) == 0) GTEST_SKIP() << report;
    EXPECT_EQ(report, "") << fileSystem.what;
  }
}

TEST_F(DoorDirTest, RenameIntoAFolder) {
  door.Write("spring.pak", "zip");
  door.Write("Pack/keep.txt", "");
  // The folder resolves to "Pack", and the file takes capitals although it was stored as
  // "spring.pak".
  EXPECT_EQ(dir().TryRenameNoReplace("SPRING.PAK", "PACK\\SPRING.PAK"), DosCode());
  EXPECT_EQ(door.Names("Pack"), (Names{"SPRING.PAK", "keep.txt"}));
}

TEST_F(DoorDirTest, MakeDirectory) {
  EXPECT_EQ(dir().TryMakeDirectory("pack"), DosCode());
  EXPECT_TRUE(dir().IsDirectory("PACK"));
  EXPECT_EQ(dir().TryMakeDirectory("Pack"), DosCode(dos::kAccessDenied));  // exists, in any spelling
  EXPECT_EQ(door.Names(), Names{"PACK"});
}

TEST_F(DoorDirTest, ListMatchingTakesRegularFilesCaseBlind) {
  door.Write("RM1.VAK", "");
  door.Write("rm2.vak", "");
  door.Write("Rm10.Vak", "");
  door.Write("WORK0.VAK", "");
  // Writing a file inside it makes RM3.VAK a folder, so it matches the pattern but must still be
  // left out.
  door.Write("RM3.VAK/inside", "");  // a folder named like a room
  // The empty folder name means the door itself. The result is sorted before the comparison
  // because the test does not rely on the order of the listing.
  std::vector<std::string> found = dir().ListMatching("", "RM*.VAK");
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (Names{"RM1.VAK", "Rm10.Vak", "rm2.vak"}));
  door.Write("pack/A.PAK", "");
  EXPECT_EQ(dir().ListMatching("PACK", "*.pak"), Names{"A.PAK"});
  // A missing folder lists as empty and is not an error.
  EXPECT_EQ(dir().ListMatching("NOPE", "*.*"), Names{});
}

TEST_F(DoorDirTest, ForEachEntryVisitsEveryName) {
  door.Write("A", "");
  door.Write("b.txt", "");
  Names seen;
  // The callback receives a view, so each name is copied into a string that outlives the call.
  dir().ForEachEntry("", [&](std::string_view name) { seen.emplace_back(name); });
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (Names{"A", "b.txt"}));
}

}  // namespace
}  // namespace vak::test
