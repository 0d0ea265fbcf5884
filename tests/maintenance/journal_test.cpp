// Crash safety of delete and compaction: a change cut short after its
// commit marker is completed at the next start, whatever step it reached;
// one cut short before the marker is rolled back with nothing changed. A
// step that fails is tried again; a journal that does not match the door,
// or a file that keeps refusing a step, stops with the file named and the
// journal kept.
#include "store/journal.h"

#include <algorithm>
#include <filesystem>

#include "changes/recover_changes.h"
#include "maintenance/compact_rooms.h"
#include "maintenance/delete_room.h"
#include "platform/doorfs/dos_error.h"
#include "store/change_generation.h"
#include "store/program_lock.h"
#include "tests/maintenance/maintenance_fixture.h"

namespace vak::test {
namespace {

// The recovery as the screens' start shows it, one blank in from the edge.
std::optional<std::string> RecoveredLine(const DoorDir& door, const JournalStepProbe& probe) {
  std::optional<Recovery> recovery = RecoverInterruptedChanges(door, probe);
  if (!recovery) return std::nullopt;
  return " " + RecoverySentence(*recovery);
}

// What the step hook throws: the process dies there, as under a kill.
struct Killed {};

// Lays down a store that compaction renumbers and delete relinks.
void LayStore(const TempDoor& door) {
  door.WriteCount(7, 4, 5, 6);
  door.WriteRoom(1, "One", {}, {{"a", "4"}, {"b", "6"}, {"c", "5"}});
  door.WriteRoom(2, "Two", {}, {{"a", "7"}});
  door.WriteRoom(4, "Four", {}, {{"a", "1"}, {"b", "7"}});
  door.WriteRoom(6, "Six", {}, {{"a", "6"}});
  door.WriteRoom(7, "Seven", {}, {{"a", "4"}});
}

// The door's files but the lock file, whose generation each recovery
// raises once more.
DoorSnapshot SnapshotOf(const TempDoor& door) {
  DoorSnapshot files;
  for (const std::string& name : door.Names())
    if (name != kProgramLockName) files[name] = door.Read(name);
  return files;
}

enum class Operation { kCompact, kDeleteMiddle, kDeleteLast };

// Runs one operation on a fresh store; a step hook may stop it.
void RunOperation(const TempDoor& door, Operation operation,
                  std::function<void(size_t step)> probe = {}) {
  ScriptedIo io(operation == Operation::kCompact ? "" : "yn");
  Console console(io);
  Session session{console, door.dir(), std::move(probe)};
  BrowserState state;
  state.roomCount = 7;
  state.currentRoom = operation == Operation::kDeleteLast ? 7 : 4;
  if (operation == Operation::kCompact) {
    CompactRooms(session, state);
  } else {
    DeleteRoom(session, state);
  }
}

class JournalTest : public MaintenanceTest {
 protected:
  std::optional<std::string> Recover() { return RecoveredLine(session.door, session.journalProbe); }

  void WriteJournal(const std::map<std::string, std::string>& files) const {
    for (const auto& [name, bytes] : files)
      door.Write(std::string(kJournalFolder) + "/" + name, bytes);
  }
};

TEST_F(JournalTest, KilledAfterTheMarkerIsCompletedAtEveryStep) {
  struct Case {
    Operation operation;
    std::string line;
  } cases[] = {
      {Operation::kCompact, " The interrupted compaction of the rooms was completed."},
      {Operation::kDeleteMiddle, " The interrupted deletion of room 4 was completed."},
      {Operation::kDeleteLast, " The interrupted deletion of room 7 was completed."},
  };
  for (const Case& c : cases) {
    TempDoor reference;
    LayStore(reference);
    size_t steps = 0;
    RunOperation(reference, c.operation, [&](size_t) { ++steps; });
    DoorSnapshot expected = SnapshotOf(reference);
    ASSERT_GE(steps, 3u);
    for (size_t kill = 0; kill < steps; ++kill) {
      TempDoor crashed;
      LayStore(crashed);
      EXPECT_THROW(RunOperation(crashed, c.operation, [&](size_t step) {
        if (step == kill) throw Killed();
      }), Killed);
      ScriptedIo io;
      Console console(io);
      Session next{console, crashed.dir()};
      EXPECT_EQ(RecoveredLine(next.door, next.journalProbe), c.line) << kill;
      EXPECT_EQ(SnapshotOf(crashed), expected) << c.line << " killed at step " << kill;
      // A copy may have shown a room by the first raise while the steps
      // waited for the recovery.
      EXPECT_EQ(ReadChangeGeneration(crashed.dir()), 2u) << "raised again by the recovery";
      // Recovering once more finds nothing to do.
      EXPECT_EQ(RecoveredLine(next.door, next.journalProbe), std::nullopt);
    }
  }
}

TEST_F(JournalTest, KilledBeforeTheMarkerIsRolledBack) {
  LayStore(door);
  DoorSnapshot before = Snapshot();
  std::string begun = "VAKJRNL 1\r\nOP\tcompaction of the rooms\r\nREPLACE\tR1\tRM1.VAK\r\n";
  for (const std::string& manifest : {begun, begun + "MOVE\tRM4.VAK\tRM3.VAK\r\nEND\r\n"}) {
    WriteJournal({{"MANIFEST", manifest}, {"R1", "7\r\nStaged\r\n"}, {"R2", "half a ro"}});
    EXPECT_EQ(Recover(),
              " The interrupted compaction of the rooms was rolled back; "
              "no room was changed.");
    EXPECT_EQ(Snapshot(), before);
  }
  WriteJournal({{"R1", "7\r\n"}});  // killed before the manifest had a line
  EXPECT_EQ(Recover(),
            " The interrupted change of the rooms was rolled back; no room was changed.");
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(JournalTest, KilledWhileTheJournalWasRemovedIsCompleted) {
  LayStore(door);
  DoorSnapshot before = Snapshot();
  WriteJournal({{"DONE", ""}});
  EXPECT_EQ(Recover(), " The interrupted change of the rooms was completed.");
  EXPECT_EQ(Snapshot(), before);
  std::filesystem::create_directory(door.path() + "/" + std::string(kJournalFolder));
  EXPECT_EQ(Recover(), std::nullopt);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(JournalTest, DamagedCommittedJournalIsLeftForTheSysop) {
  LayStore(door);
  WriteJournal({{"MANIFEST", "VAKJRNL 1\r\nOP\tcompaction of the rooms\r\nMOVE\tRM4.VAK\r\n"},
                {"COMMIT", ""}});
  DoorSnapshot before = Snapshot();
  EXPECT_EQ(Recover(),
            " ~VAKJRNL/MANIFEST is incomplete. The journal of the interrupted compaction of "
            "the rooms in ~VAKJRNL is damaged; it was left as it is.");
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(door.Exists("~VAKJRNL/MANIFEST"));
  // No new change starts over it.
  state.roomCount = 7;
  io.Type("y");
  CompactRooms(session, state);
  EXPECT_EQ(RefusalRows(), Refused(" ~VAKJRNL holds an unfinished change of the rooms; nothing was changed."));
  EXPECT_EQ(Snapshot(), before);
}

// A committed journal whose staged file is gone counts as applied only
// where its room holds the staged bytes, and a staged file counts only when
// it holds the bytes its step records (a power loss can leave one empty or
// cut short); anything else is damage that stops the recovery, names the
// file and leaves the door and the journal.
TEST_F(JournalTest, CommittedJournalThatDoesNotMatchTheDoorIsDamage) {
  const std::string staged = CrLf({"7", "Staged"});
  const std::string replaceRoom1 =
      StepLine({StepKind::kReplace, "R1", "RM1.VAK", 0, 0, staged.size(), StagedChecksum(staged)});
  const std::string replaceRoom4 =
      StepLine({StepKind::kReplace, "R1", "RM4.VAK", 0, 0, staged.size(), StagedChecksum(staged)});
  const std::string head = "VAKJRNL 1\r\nOP\tcompaction of the rooms\r\n";
  const std::string damaged =
      ". The journal of the interrupted compaction of the rooms in ~VAKJRNL is damaged; it was "
      "left as it is.";
  struct Case {
    const char* what;
    std::map<std::string, std::string> journal;
    std::string line;  // empty: completed
  } cases[] = {
      {"the staged file gone, its room without its bytes",
       {{"MANIFEST", head + replaceRoom1 + "\r\nEND\r\n"}, {"COMMIT", ""}},
       " ~VAKJRNL/R1 is gone, and RM1.VAK does not hold its new text" + damaged},
      {"the staged file gone, its room gone too",
       {{"MANIFEST", head + StepLine({StepKind::kReplace, "R1", "RM3.VAK", 0, 0, staged.size(),
                                      StagedChecksum(staged)}) +
                         "\r\nEND\r\n"},
        {"COMMIT", ""}},
       " ~VAKJRNL/R1 is gone, and RM3.VAK does not hold its new text" + damaged},
      {"a move whose room and target are both gone",
       {{"MANIFEST", head + "MOVE\tRM3.VAK\tRM5.VAK\r\nEND\r\n"}, {"COMMIT", ""}},
       " neither RM3.VAK nor RM5.VAK is there" + damaged},
      {"the staged file empty, as a power loss leaves it",
       {{"MANIFEST", head + replaceRoom1 + "\r\nEND\r\n"}, {"COMMIT", ""}, {"R1", ""}},
       " ~VAKJRNL/R1 does not hold the new text of RM1.VAK" + damaged},
      {"the staged file cut short",
       {{"MANIFEST", head + replaceRoom1 + "\r\nEND\r\n"},
        {"COMMIT", ""},
        {"R1", staged.substr(0, 4)}},
       " ~VAKJRNL/R1 does not hold the new text of RM1.VAK" + damaged},
      {"a restaged file empty behind its record",
       {{"MANIFEST", head + replaceRoom1 + "\r\nEND\r\n"},
        {"COMMIT", ""},
        {"R1", staged},
        {"A0.1", StepLine({StepKind::kReplace, "N0.1", "RM1.VAK", 0, 0, staged.size(),
                           StagedChecksum(staged)}) +
                     "\r\n"},
        {"N0.1", ""}},
       " ~VAKJRNL/N0.1 does not hold the new text of RM1.VAK" + damaged},
      {"a commit marker without a manifest", {{"COMMIT", ""}},
       " ~VAKJRNL/MANIFEST is missing. The journal of the interrupted change of the rooms in "
       "~VAKJRNL is damaged; it was left as it is."},
  };
  for (const Case& c : cases) {
    TempDoor fresh;
    LayStore(fresh);
    for (const auto& [name, bytes] : c.journal) fresh.Write("~VAKJRNL/" + name, bytes);
    DoorSnapshot before = SnapshotOf(fresh);
    const std::vector<std::string> journal = fresh.Names("~VAKJRNL");
    Session on{console, fresh.dir()};
    EXPECT_EQ(RecoveredLine(on.door, on.journalProbe), c.line) << c.what;
    EXPECT_EQ(SnapshotOf(fresh), before) << c.what;
    EXPECT_EQ(fresh.Names("~VAKJRNL"), journal) << c.what;
  }
}

TEST_F(JournalTest, StagedFileGoneIsAppliedWhereItsRoomHoldsItsBytes) {
  const std::string staged = CrLf({"7", "Staged"});
  auto replace = [&](const char* room) {
    return StepLine(
        {StepKind::kReplace, "R1", room, 0, 0, staged.size(), StagedChecksum(staged)});
  };
  const std::string head = "VAKJRNL 1\r\nOP\tcompaction of the rooms\r\n";
  struct Case {
    const char* what;
    std::string steps;
    std::string heldBy;  // the room file that holds the staged bytes
  } cases[] = {
      {"in its own room", replace("RM1.VAK") + "\r\n", "RM1.VAK"},
      {"moved on by the next step", replace("RM4.VAK") + "\r\nMOVE\tRM4.VAK\tRM3.VAK\r\n",
       "RM3.VAK"},
  };
  for (const Case& c : cases) {
    TempDoor fresh;
    LayStore(fresh);
    std::filesystem::remove(fresh.path() + "/RM4.VAK");
    fresh.Write(c.heldBy, staged);
    fresh.Write("~VAKJRNL/MANIFEST", head + c.steps + "COUNT\t7\t5\r\nEND\r\n");
    fresh.Write("~VAKJRNL/COMMIT", "");
    Session on{console, fresh.dir()};
    EXPECT_EQ(RecoveredLine(on.door, on.journalProbe),
              " The interrupted compaction of the rooms was completed.")
        << c.what;
    EXPECT_EQ(fresh.Read(c.heldBy), staged) << c.what;
    EXPECT_EQ(fresh.Read("VAK.DAT"), CrLf({"5", "4", "5", "6"})) << c.what;
  }
}

// A step that fails past the commit marker is tried again, and a change
// that goes through at the second try ends as it would have at the first.
TEST_F(JournalTest, StepThatFailsOnceIsCompletedInTheSameRun) {
  for (Operation operation : {Operation::kCompact, Operation::kDeleteMiddle}) {
    TempDoor reference;
    LayStore(reference);
    RunOperation(reference, operation);
    TempDoor failing;
    LayStore(failing);
    int failures = 0;
    EXPECT_NO_THROW(RunOperation(failing, operation, [&](size_t step) {
      if (step == 1 && failures++ == 0) throw RunTimeError(dos::kDiskWriteError);
    }));
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(SnapshotOf(failing), SnapshotOf(reference));
  }
}

// A step that keeps failing stops the run with the file named before the
// run-time error report; each start then says so, leaving the journal,
// until the file can be changed and the change is completed.
TEST_F(JournalTest, StepThatKeepsFailingStopsWithTheFileNamed) {
  TempDoor reference;
  LayStore(reference);
  RunOperation(reference, Operation::kCompact);
  LayStore(door);
  bool refusing = true;
  session.journalProbe = [&](size_t step) {
    if (refusing && step == 3) throw RunTimeError(dos::kDiskWriteError);
  };
  state.roomCount = 7;
  state.currentRoom = 4;
  try {
    CompactRooms(session, state);
    ADD_FAILURE() << "no error";
  } catch (const RunTimeError& error) {
    EXPECT_EQ(error.code(), dos::kDiskWriteError);
  }
  std::string shown = ScreenText();
  std::replace(shown.begin(), shown.end(), '\n', ' ');
  EXPECT_NE(shown.find(" RM4.VAK cannot be moved to RM3.VAK: the disk is full. The compaction of "
                       "the rooms stopped there; the next start of vakedit completes it from "
                       "~VAKJRNL."),
            std::string::npos)
      << ScreenText();
  EXPECT_TRUE(door.Exists("~VAKJRNL/COMMIT"));
  EXPECT_EQ(Recover(),
            " RM4.VAK cannot be moved to RM3.VAK: the disk is full. The interrupted compaction "
            "of the rooms was left in ~VAKJRNL for a later start to finish.");
  EXPECT_TRUE(door.Exists("~VAKJRNL/COMMIT"));
  refusing = false;
  EXPECT_EQ(Recover(), " The interrupted compaction of the rooms was completed.");
  EXPECT_EQ(SnapshotOf(door), SnapshotOf(reference));
}

// A journal that cannot be read or removed at start is named with the
// reason, and left; the start goes on to the menu instead of failing.
TEST_F(JournalTest, RecoveryThatCannotFinishNamesWhatStopsIt) {
  const std::string left =
      ". The interrupted change of the rooms was left in ~VAKJRNL for a later start to finish.";
  struct Case {
    const char* what;
    std::vector<std::string> files;  // a name ending in "/" is a folder
    std::string line;
  } cases[] = {
      {"completed, then a folder in the journal", {"DONE", "STRAY/"},
       " ~VAKJRNL cannot be removed: is a directory" + left},
      {"rolled back, then a folder in the journal", {"R1", "STRAY/"},
       " ~VAKJRNL cannot be removed: is a directory" + left},
      {"a folder for a manifest", {"COMMIT", "MANIFEST/"},
       " ~VAKJRNL/MANIFEST cannot be read: is a directory" + left},
  };
  for (const Case& c : cases) {
    TempDoor fresh;
    LayStore(fresh);
    for (const std::string& name : c.files) {
      if (name.ends_with("/")) {
        std::filesystem::create_directories(fresh.path() + "/~VAKJRNL/" + name);
      } else {
        fresh.Write("~VAKJRNL/" + name, "");
      }
    }
    Session on{console, fresh.dir()};
    EXPECT_EQ(RecoveredLine(on.door, on.journalProbe), c.line) << c.what;
    EXPECT_TRUE(fresh.Exists("~VAKJRNL")) << c.what;
  }
}

// A recovery completes its change even when the generation cannot be
// raised, and says that another copy may not know of it.
TEST_F(JournalTest, RecoveryWithoutTheGenerationCompletesAndSaysSo) {
  TempDoor reference;
  LayStore(reference);
  RunOperation(reference, Operation::kCompact);
  LayStore(door);
  EXPECT_THROW(RunOperation(door, Operation::kCompact, [](size_t) { throw Killed(); }), Killed);
  std::filesystem::remove(door.path() + "/VAKEDIT.LCK");
  std::filesystem::create_directory(door.path() + "/VAKEDIT.LCK");
  EXPECT_EQ(Recover(), std::string(" The interrupted compaction of the rooms was completed.") +
                           kGenerationNotRaised);
  EXPECT_EQ(SnapshotOf(door), SnapshotOf(reference));
}

TEST_F(JournalTest, CountRaisedByANodeBeforeTheRestartIsKept) {
  LayStore(door);
  size_t steps = 0;
  RunOperation(door, Operation::kCompact, [&](size_t) { ++steps; });
  size_t countStep = steps - 1;
  for (const std::string& name : door.Names()) std::filesystem::remove(door.path() + "/" + name);
  LayStore(door);
  EXPECT_THROW(RunOperation(door, Operation::kCompact,
                            [&](size_t step) {
                              if (step == countStep) throw Killed();
                            }),
               Killed);
  // A node commits room 8 behind room 2 before vakedit starts again.
  door.WriteCount(8, 4, 5, 6);
  door.WriteRoom(8, "Eight", {}, {});
  EXPECT_EQ(Recover(), " The interrupted compaction of the rooms was completed.");
  EXPECT_EQ(door.Read("VAK.DAT"), CrLf({"8", "4", "5", "6"}));
  EXPECT_TRUE(door.Exists("RM8.VAK"));
}

}  // namespace
}  // namespace vak::test
