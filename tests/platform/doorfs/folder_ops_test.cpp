// Moving a room set between folders: a name taken in any spelling is
// refused or replaced as asked (the replaced file's spelling kept), a
// refusal names the file and leaves the rest where they were, and a
// folder tree goes whole, but never the door directory itself nor what a
// link in its place leads to.
#include "platform/doorfs/folder_ops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "tests/support/run_time_error.h"
#include "tests/support/temp_door.h"

namespace vak::test {
namespace {

using Names = std::vector<std::string>;

TEST(FolderOpsTest, MoveMeetsANameTakenInAnySpellingAsAsked) {
  struct Case {
    const char* name;
    OnExisting onExisting;
    int code;
    Names inBackup;
    Names leftInDoor;
  } cases[] = {
      {"refused",
       OnExisting::kRefuse,
       dos::kAccessDenied,
       {"RM1.VAK", "rm2.vak"},
       {"RM2.VAK", "RM3.VAK", "~BACKUP"}},
      {"replaced, the old spelling kept",
       OnExisting::kReplace,
       0,
       {"RM1.VAK", "RM3.VAK", "rm2.vak"},
       {"~BACKUP"}},
  };
  for (const Case& c : cases) {
    TempDoor door;
    door.Write("~BACKUP/rm2.vak", "old 2");
    for (const char* room : {"RM1.VAK", "RM2.VAK", "RM3.VAK"}) door.Write(room, room);
    EXPECT_EQ(RunTimeErrorCode([&] {
                MoveFilesToFolder(door.dir(), "", {"RM1.VAK", "RM2.VAK", "RM3.VAK"}, "~backup",
                                  c.onExisting);
              }),
              c.code)
        << c.name;
    EXPECT_EQ(door.Names("~BACKUP"), c.inBackup) << c.name;
    EXPECT_EQ(door.Names(), c.leftInDoor) << c.name;
    std::string second = c.onExisting == OnExisting::kReplace ? "RM2.VAK" : "old 2";
    EXPECT_EQ(door.Read("~BACKUP/rm2.vak"), second) << c.name;
  }
}

TEST(FolderOpsTest, MoveIntoAMissingFolderMovesNothing) {
  TempDoor door;
  door.Write("RM1.VAK", "a");
  EXPECT_EQ(RunTimeErrorCode([&] {
              MoveFilesToFolder(door.dir(), "", {"RM1.VAK"}, "~STAGE", OnExisting::kRefuse);
            }),
            dos::kPathNotFound);
  EXPECT_EQ(door.Names(), Names{"RM1.VAK"});
}

TEST(FolderOpsTest, FolderTreeGoesWholeButNeverTheDoorItself) {
  TempDoor door;
  door.Write("RM1.VAK", "a");
  door.Write("~STAGE/RM1.VAK", "b");
  door.Write("~STAGE/rm2.vak", "c");
  EXPECT_EQ(TryRemoveFolderTree(door.dir(), "~stage"), DosCode());
  EXPECT_EQ(door.Names(), Names{"RM1.VAK"});
  EXPECT_EQ(TryRemoveFolderTree(door.dir(), "~STAGE"), DosCode()) << "a missing folder is no failure";
  EXPECT_EQ(TryRemoveFolderTree(door.dir(), ""), DosCode(dos::kAccessDenied));
  EXPECT_EQ(door.Names(), Names{"RM1.VAK"});
}

TEST(FolderOpsTest, FolderTreeRefusesALinkInTheFoldersPlace) {
  TempDoor door;
  door.Write("ROOMS/RM1.VAK", "a");
  ASSERT_EQ(::symlink("ROOMS", (door.path() + "/~STAGE").c_str()), 0);
  EXPECT_NE(TryRemoveFolderTree(door.dir(), "~STAGE"), DosCode());
  EXPECT_EQ(door.Read("ROOMS/RM1.VAK"), "a");
}

}  // namespace
}  // namespace vak::test
