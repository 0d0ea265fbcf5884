// Entries that are not what they seem: links where vakedit keeps its own
// work are never followed out of the door, FIFOs never block an open, and
// a failure names the file it met.
#include "platform/doorfs/door_entry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/exact_files.h"
#include "platform/doorfs/file_lock.h"
#include "platform/doorfs/files.h"
#include "platform/doorfs/folder_ops.h"
#include "tests/support/run_time_error.h"
#include "tests/support/temp_door.h"

namespace vak::test {
namespace {

TEST(WorkNameTest, OnlyTheProgramsOwnEntriesAreWorkEntries) {
  struct NameCase {
    const char* name;
    bool work;
  };
  for (NameCase c : {
           NameCase{"~VAKJRNL", true}, {"~vakimp.new", true}, {"~VAK00000001.TMP", true},
           {"~VAKIMP.JNL", true}, {"WORK0.VAK", true}, {"work0.001", true},
           {"NODES.LCK", true}, {"vakedit.lck", true}, {"RM1.VAK", false},
           {"VAK.DAT", false}, {"NODES.VAK", false}, {"WORK1.VAK", false},
           {"WORK0", false}, {"PACK", false},
       }) {
    EXPECT_EQ(IsWorkName(c.name), c.work) << c.name;
  }
}

// A door and a folder outside it that nothing done in the door may touch.
struct DoorAndOutside {
  TempDoor door;
  // The outside folder is a TempDoor too, so the same helpers can fill it and check it.
  TempDoor outside;

  // symlink takes the target first and the link's own name second. It does not check that the
  // target exists, which the dangling lock file case depends on.
  void Link(const std::string& name, const std::string& target) const {
    ASSERT_EQ(::symlink((outside.path() + "/" + target).c_str(),
                        (door.path() + "/" + name).c_str()),
              0);
  }
};

// Each case plants one link under a work name, runs one operation that meets it, and expects
// access denied with both sides unchanged. A new operation that touches work entries should get a
// row here.
TEST(LinkedWorkEntryTest, NothingOutsideTheDoorIsWrittenCreatedMovedOrRemoved) {
  struct LinkCase {
    const char* what;
    const char* link;    // a work entry of the door, a link to ...
    const char* target;  // ... this entry outside it
    // Must end by throwing a RunTimeError; a call that only returns a code has to be turned into a
    // throw.
    std::function<void(const DoorDir&)> operation;
  };
  const LinkCase cases[] = {
      {"the page written into a linked work file", "WORK0.VAK", "precious/RM1.VAK",
       [](const DoorDir& d) {
         // The constructor is expected to throw, so the line is never written. If the link were
         // followed, "typed" would end up in the outside RM1.VAK and the check of its text would
         // fail.
         DirectFile page(d, "WORK0.VAK");
         page.WriteLine("typed");
       }},
      {"a dangling lock file", "NODES.LCK", "precious/created.lck",
       [](const DoorDir& d) { FileLock lock(d, "NODES.LCK"); }},
      {"a linked staging folder emptied", "~VAKIMP.NEW", "precious",
       [](const DoorDir& d) {
         // A DosCode tests true when it holds a failure, so the returned code is thrown to make
         // this case end like the others.
         if (DosCode code = TryRemoveFolderTree(d, "~VAKIMP.NEW")) throw RunTimeError(code);
       }},
      {"a file of a linked journal removed", "~VAKJRNL", "precious",
       [](const DoorDir& d) { RemoveExactFile(d, "~VAKJRNL/RM1.VAK"); }},
      {"a linked journal folder removed", "~VAKJRNL", "precious",
       [](const DoorDir& d) { RemoveExactDirectory(d, "~VAKJRNL"); }},
      {"a file of a linked journal put in place", "~VAKJRNL", "precious",
       [](const DoorDir& d) { RenameExactReplacing(d, "~VAKJRNL/RM1.VAK", "RM1.VAK"); }},
      {"rooms moved into a linked backup folder", "~VAKIMP.OLD", "precious",
       [](const DoorDir& d) {
         // Here the link is the destination: following it would carry RM2.VAK out of the door.
         MoveFilesToFolder(d, "", {"RM2.VAK"}, "~VAKIMP.OLD", OnExisting::kRefuse);
       }},
      {"a linked work file made a room", "WORK0.VAK", "precious/RM1.VAK",
       [](const DoorDir& d) { d.RenameNoReplace("WORK0.VAK", "RM8.VAK"); }},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.what);
    DoorAndOutside fixture;
    fixture.outside.Write("precious/RM1.VAK", "keep me");
    fixture.outside.Write("precious/notes.txt", "keep me too");
    fixture.door.Write("RM2.VAK", "room two");
    fixture.Link(c.link, c.target);
    EXPECT_EQ(RunTimeErrorCode([&] { c.operation(fixture.door.dir()); }), dos::kAccessDenied);
    // Comparing the whole listing catches each kind of harm at once: a file removed, a room moved
    // in, or "created.lck" made through the dangling link.
    EXPECT_EQ(fixture.outside.Names("precious"),
              (std::vector<std::string>{"RM1.VAK", "notes.txt"}));
    EXPECT_EQ(fixture.outside.Read("precious/RM1.VAK"), "keep me");
    EXPECT_EQ(fixture.door.Read("RM2.VAK"), "room two");
    // RM8.VAK is the new name in the last case. Renaming the link itself would leave the outside
    // file alone and still make a room that points out of the door.
    EXPECT_FALSE(fixture.door.Exists("RM8.VAK"));
  }
}

// RM1.VAK is not a work name, so a link there is not refused. The write puts a new file in the
// link's place instead of writing through it.
TEST(LinkedWorkEntryTest, ALinkedRoomIsReplacedAndItsTargetKept) {
  DoorAndOutside fixture;
  fixture.outside.Write("RM1.VAK", "outside");
  fixture.Link("RM1.VAK", "RM1.VAK");
  WriteWholeFile(fixture.door.dir(), "RM1.VAK", "new", Durability::kBulk);
  EXPECT_EQ(fixture.door.Read("RM1.VAK"), "new");
  // Together with the check above this shows that the link is gone: through a link, both reads
  // would return the same text.
  EXPECT_EQ(fixture.outside.Read("RM1.VAK"), "outside");
}

// Each read path meets a FIFO with no writer, which a blocking open would
// wait on for ever: it is an unreadable file, at once.
TEST(FifoTest, AFifoIsAnUnreadableFileAndNothingWaits) {
  struct FifoCase {
    const char* what;
    std::function<int(const DoorDir&)> operation;  // the DOS code it ends with
  };
  // The existence test has only a yes or no to give, so its row turns "no" into the access denied
  // code to fit the common check. The rows that throw go through RunTimeErrorCode.
  const FifoCase cases[] = {
      {"the existence test",
       [](const DoorDir& d) { return d.FileExists("RM2.VAK") ? 0 : dos::kAccessDenied; }},
      {"the tested open",
       [](const DoorDir& d) {
         InputFile file;
         return d.TryOpenForReading("rm2.vak", file).value();
       }},
      {"the guarded open", [](const DoorDir& d) {
         return RunTimeErrorCode([&] { d.OpenForReading("RM2.VAK"); });
       }},
      {"the exact read", [](const DoorDir& d) {
         std::string bytes;
         return RunTimeErrorCode([&] { ReadExactFile(d, "RM2.VAK", bytes); });
       }},
      {"the page written", [](const DoorDir& d) {
         return RunTimeErrorCode([&] { DirectFile page(d, "WORK0.VAK"); });
       }},
      {"the lock", [](const DoorDir& d) {
         return RunTimeErrorCode([&] { FileLock lock(d, "VAKEDIT.LCK"); });
       }},
  };
  // One door serves all the cases, since each operation is expected to fail and leave its FIFO in
  // place.
  TempDoor door;
  for (const char* name : {"RM2.VAK", "WORK0.VAK", "VAKEDIT.LCK"})
    ASSERT_EQ(::mkfifo((door.path() + "/" + name).c_str(), 0666), 0);
  // An open that waits would show up as a test that hangs here, not as a failed expectation.
  for (const FifoCase& c : cases) EXPECT_EQ(c.operation(door.dir()), dos::kAccessDenied) << c.what;
}

TEST(FailureNamesTheFileTest, TheLineSaysWhichFileWhatFailedAndWhy) {
  TempDoor door;
  ASSERT_EQ(::mkfifo((door.path() + "/RM2.VAK").c_str(), 0666), 0);
  // The target need not exist: the entry is refused for being a link, before anything behind it
  // matters.
  ASSERT_EQ(::symlink("/nowhere", (door.path() + "/~VAKJRNL").c_str()), 0);
  struct LineCase {
    const char* what;
    std::function<void(const DoorDir&)> operation;
    const char* line;
  };
  // The line gives the name in DOS form whatever the caller passed: "Vak.dat" is shown as VAK.DAT,
  // and "~VAKJRNL/MANIFEST" with a backslash. The verb follows the operation that failed: read,
  // create or remove.
  const LineCase cases[] = {
      {"a missing count file", [](const DoorDir& d) { d.OpenForReading("Vak.dat"); },
       "vakedit: VAK.DAT: cannot read: no such file or directory"},
      {"a FIFO for a room", [](const DoorDir& d) { d.OpenForReading("RM2.VAK"); },
       "vakedit: RM2.VAK: cannot read: not a plain file or folder"},
      {"a file in a missing folder", [](const DoorDir& d) { DirectFile(d, "PACK\\WORK0.VAK"); },
       "vakedit: PACK\\WORK0.VAK: cannot create: no such file or directory"},
      {"a linked journal", [](const DoorDir& d) { RemoveExactFile(d, "~VAKJRNL/MANIFEST"); },
       "vakedit: ~VAKJRNL\\MANIFEST: cannot remove: not a plain file or folder"},
  };
  for (const LineCase& c : cases) {
    try {
      c.operation(door.dir());
      // Reached only if the operation did not throw; without it such a case would pass unnoticed.
      ADD_FAILURE() << c.what << ": no run-time error";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(DiagnosticLine(error), c.line) << c.what;
    }
  }
  // An error built from a bare code knows no file, so it has no line to show.
  EXPECT_EQ(DiagnosticLine(RunTimeError(dos::kFileNotFound)), "");
}

}  // namespace
}  // namespace vak::test
