// The locks between copies of vakedit when their lock file is something
// else (a folder, a link, a FIFO, a file nobody may open), and the change
// generation kept in VAKEDIT.LCK.
#include "store/program_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "store/change_generation.h"
#include "store/node_table.h"
#include "store/page_lock.h"
#include "tests/support/temp_door.h"

namespace vak::test {
namespace {

// One way a lock file's name can be taken by something unusable. The rows are used for several
// lock names, so make gets the name, and statement starts with a blank because it is appended
// directly: "VAKEDIT.LCK" + " is a folder".
struct BadEntry {
  const char* what;
  std::function<void(const TempDoor& door, const std::string& name)> make;
  const char* statement;  // after the lock file's name
};

const BadEntry kBadEntries[] = {
    {"a folder",
     [](const TempDoor& d, const std::string& name) {
       std::filesystem::create_directory(d.path() + "/" + name);
     },
     " is a folder"},
    {"a dangling link",
     [](const TempDoor& d, const std::string& name) {
       // The link's target is relative, so a lock that created its file through the link would
       // leave made.lck in the door directory, where the tests look for it.
       ASSERT_EQ(::symlink("made.lck", (d.path() + "/" + name).c_str()), 0);
     },
     " is not a plain file"},
    {"a link to a file",
     [](const TempDoor& d, const std::string& name) {
       d.Write("target.txt", "kept");
       ASSERT_EQ(::symlink("target.txt", (d.path() + "/" + name).c_str()), 0);
     },
     " is not a plain file"},
    {"a FIFO",
     [](const TempDoor& d, const std::string& name) {
       ASSERT_EQ(::mkfifo((d.path() + "/" + name).c_str(), 0644), 0);
     },
     " is not a plain file"},
    // Root opens it anyway: that row then only shows that it locks.
    {"a file nobody may open",
     [](const TempDoor& d, const std::string& name) {
       d.Write(name, "");
       std::filesystem::permissions(d.path() + "/" + name, std::filesystem::perms::none);
     },
     " cannot be opened: permission denied"},
};

bool OpensAnything() { return ::geteuid() == 0; }

// This constructor does not throw on a bad entry: the failure is read from Refusal(), unlike the
// locks in the next test, which throw LockFileUnusable.
TEST(UnusableLockFileTest, TheProgramLockRefusesAndNamesIt) {
  for (const BadEntry& bad : kBadEntries) {
    for (LockMode mode : {LockMode::kExclusive, LockMode::kShared}) {
      SCOPED_TRACE(bad.what);
      TempDoor door;
      // The entry has to be in place before the lock is constructed, as the constructor is what
      // meets it.
      bad.make(door, "VAKEDIT.LCK");
      ProgramLock lock(door.dir(), mode);
      if (OpensAnything() && std::string(bad.what) == "a file nobody may open") {
        EXPECT_FALSE(lock.Refusal());
        continue;
      }
      // An ASSERT, because the next line dereferences the optional and must not run on an empty
      // one.
      ASSERT_TRUE(lock.Refusal());
      EXPECT_EQ(*lock.Refusal(), std::string("VAKEDIT.LCK") + bad.statement);
      // A refusal must not pass for a lock that another copy holds.
      EXPECT_FALSE(lock.HeldByAnother());
      EXPECT_FALSE(door.Exists("made.lck")) << "nothing made through the link";
    }
  }
}

TEST(UnusableLockFileTest, TheNodeTableAndPageLocksRefuseAndChangeNothing) {
  const std::vector<std::string> table = {"0", "0", "0", "0", "END"};
  struct Lock {
    const char* name;
    // Whatever lock the call takes is gone again when the lambda returns, so only the throw and
    // the files on disk are left to check.
    std::function<void(const DoorDir&)> take;
  } locks[] = {
      {"NODES.LCK", [](const DoorDir& d) { ClaimNodeEntry(d, 0, 3, 1); }},
      {"NODES.LCK", [](const DoorDir& d) { ReleaseNodeEntry(d, 1); }},
      {"NODES.LCK", [](const DoorDir& d) { WriteFreeNodeTable(d, 4); }},
      {"WORK0.LCK", [](const DoorDir& d) { PageLock page(d, 0); }},
  };
  for (const Lock& lock : locks) {
    for (const BadEntry& bad : kBadEntries) {
      // Root would get this lock, take would return normally, and the row would end in
      // ADD_FAILURE.
      if (OpensAnything() && std::string(bad.what) == "a file nobody may open") continue;
      SCOPED_TRACE(std::string(lock.name) + " " + bad.what);
      TempDoor door;
      door.WriteLines("NODES.VAK", table);
      bad.make(door, lock.name);
      try {
        lock.take(door.dir());
        // Records the failure without leaving the test, so the table is still compared below.
        ADD_FAILURE() << "went on without the lock";
      } catch (const LockFileUnusable& unusable) {
        EXPECT_EQ(unusable.statement(), lock.name + std::string(bad.statement));
      }
      EXPECT_EQ(door.Read("NODES.VAK"), CrLf(table));
      EXPECT_FALSE(door.Exists("made.lck"));
    }
  }
}

TEST(ChangeGenerationTest, RaisedInOneFixedFieldAndReadAsZeroWithoutOne) {
  TempDoor door;
  // Has to come before the first raise, which creates the file.
  EXPECT_EQ(ReadChangeGeneration(door.dir()), 0u) << "no lock file";
  EXPECT_FALSE(door.Exists("VAKEDIT.LCK")) << "a read makes none";
  EXPECT_EQ(RaiseChangeGeneration(door.dir()), 1u);
  EXPECT_EQ(RaiseChangeGeneration(door.dir()), 2u);
  // The field is 20 digits padded with zeros, then CR LF: 22 bytes, whatever the number.
  EXPECT_EQ(door.Read("VAKEDIT.LCK"), "00000000000000000002\r\n");
  EXPECT_EQ(ReadChangeGeneration(door.dir()), 2u);
  // Bytes put there by hand read as 0 for every copy alike, and the next
  // raise writes the field over them.
  for (const char* junk : {"", "7\r\n", "0000000000000000000x\r\n", "00000000000000000009"}) {
    // In turn: nothing at all, a number without its padding, a letter in the last digit's place,
    // and a full field that lacks its line end. Close to valid is not enough; the whole 22 bytes
    // must fit.
    door.Write("VAKEDIT.LCK", junk);
    EXPECT_EQ(ReadChangeGeneration(door.dir()), 0u) << junk;
  }
  door.Write("VAKEDIT.LCK", "junk that is longer than the field, kept after it");
  // Junk counts as 0, so the raise gives 1 rather than failing. Only the first 22 bytes are
  // compared after it, since the longer junk may leave a tail behind the field.
  EXPECT_EQ(RaiseChangeGeneration(door.dir()), 1u);
  EXPECT_EQ(door.Read("VAKEDIT.LCK").substr(0, 22), "00000000000000000001\r\n");
}

TEST(ChangeGenerationTest, TheSettledReadWaitsForNoOneAndSaysNothingDuringAChange) {
  TempDoor door;
  // Brings the generation to 1, so that a settled answer differs from the 0 read when there is no
  // file.
  RaiseChangeGeneration(door.dir());
  {
    // Each lock lives in a block of its own, so it is released before the next one is taken on the
    // same file.
    FileLock reader(door.dir(), kProgramLockName, LockWait::kWait, LockMode::kShared);
    EXPECT_EQ(ReadSettledChangeGeneration(door.dir()), 1u) << "beside a reader";
  }
  {
    // A bare FileLock counts as somebody else's change even though this process holds it. The read
    // then answers nullopt at once instead of a number that may be about to change.
    FileLock change(door.dir(), kProgramLockName);
    EXPECT_EQ(ReadSettledChangeGeneration(door.dir()), std::nullopt) << "beside a change";
  }
  {
    // Taken through ProgramLock, the exclusive lock is known as this copy's own, and the read
    // answers despite it.
    ProgramLock own(door.dir(), LockMode::kExclusive);
    EXPECT_EQ(ReadSettledChangeGeneration(door.dir()), 1u) << "this copy's own change";
  }
}

}  // namespace
}  // namespace vak::test
