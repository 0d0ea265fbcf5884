// The journal of a change to many room files (delete's relinking,
// compaction): the folder "~VAKJRNL" in the door directory, a name no
// wildcard of the program or the door matches. It holds the new bytes of
// every room to be rewritten, staged in full, and a manifest listing every
// step (with the size and checksum of each staged file); the marker
// "COMMIT" says that the steps may be applied. Every step can be applied
// again, so a change cut short by a crash is completed at the next start,
// and one cut short before its marker is rolled back. The manifest also
// holds the relink and, for each staged room, the size and checksum of the
// room as it was read: a room a node rewrote since is relinked again from
// its bytes of then, and that restaged file is journalled ("A" files)
// before it is renamed, so that no start relinks a room twice.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/doorfs/door_dir.h"
#include "store/room_count.h"
#include "store/room_relink.h"

namespace vak {

inline constexpr std::string_view kJournalFolder = "~VAKJRNL";
inline constexpr std::string_view kJournalManifest = "MANIFEST";
inline constexpr std::string_view kJournalCommit = "COMMIT";
inline constexpr std::string_view kJournalDone = "DONE";

// A file in the journal folder, as a path for the exact-name operations.
std::string JournalPath(std::string_view leaf);

enum class StepKind {
  kReplace,  // a staged file (from) renamed over a room file (to)
  kMove,     // a room file renamed to a free name, never over another file
  kRemove,   // a room file deleted
  kCount,    // the count file rewritten, if it still holds the count expected
};

struct JournalStep {
  StepKind kind = StepKind::kReplace;
  std::string from;  // staged leaf, or the room file's spelling on disk
  std::string to;
  int16_t expectedCount = 0;
  int16_t newCount = 0;
  uint64_t size = 0;      // of the staged file (kReplace)
  uint64_t checksum = 0;  // StagedChecksum of the staged file (kReplace)
  // The room as it was read (kReplace; a journal of an older vakedit has
  // no such record, and its rooms are replaced without a comparison).
  std::optional<uint64_t> readSize = std::nullopt;
  uint64_t readChecksum = 0;
};

// The checksum a staged file is known by (FNV-1a, 64 bits): enough to tell
// a room that holds its new bytes from one that does not.
uint64_t StagedChecksum(std::string_view bytes);

// A room's bytes as the journal knows them, without the bytes.
struct RoomMark {
  uint64_t size = 0;
  uint64_t checksum = 0;
};
RoomMark MarkOf(std::string_view bytes);
// Whether bytes are the new text a replacement step staged (its size and
// checksum), wherever they are found: in the journal or in the room.
bool HoldsStagedText(const JournalStep& step, std::string_view bytes);

// One manifest line without its line end, and back.
std::string StepLine(const JournalStep& step);
std::optional<JournalStep> ParseStepLine(std::string_view line);
// The manifest lines of a relink, each with its line end; and one line
// taken into a relink, false when it is no relink line.
std::string RelinkManifestLines(const Relink& relink);
bool ParseRelinkLine(std::string_view line, Relink& relink);

// Deletes a room file in the operation's own way (delete runs DEL), and
// says why the file stays when it could not be deleted (5: it is
// read-only, as DEL leaves such a file); no code when it is gone.
using RemoveRoomFile = std::function<DosCode(const std::string& spelling)>;

// What a removal step did to its room file: gone (no code; one gone
// already counts, a removal resumed after a crash may find it so), or
// kept, and why.
struct RoomRemoval {
  std::string spelling;
  DosCode kept;
};

struct AppliedChanges {
  bool countRead = false;     // the journal had a count step
  bool countWritten = false;  // the count file still held the count expected
  RoomCountFile count;        // the count file as it stands after the step
  std::vector<RoomRemoval> removals;  // in the order of the steps
};

// A committed change that cannot be applied to its end. what() names the
// file that stops it and why ("RM9.VAK cannot be moved to RM8.VAK:
// operation not permitted"); the journal stays for the next start.
class JournalStopped : public std::runtime_error {
 public:
  JournalStopped(const std::string& problem, std::string operation, DosCode code, bool damaged);
  // As the journal names it ("compaction of the rooms").
  const std::string& operation() const { return operation_; }
  DosCode code() const { return code_; }  // the DOS code of the failure
  // The journal does not match the door (a staged file gone and its room
  // without the staged bytes): no retry can complete it.
  bool damaged() const { return damaged_; }
  // What became of the change, for the line that says it stopped: " stopped
  // there; the next start of vakedit completes it from ~VAKJRNL", or that
  // its journal does not match the door.
  std::string Aftermath() const;

 private:
  std::string operation_;
  DosCode code_;
  bool damaged_;
};

// Applies every step of a committed journal in manifest order. A step found
// done already is passed over: a staged file that is gone was renamed, when
// its room holds exactly the staged bytes (looked for where the next step,
// a move of that room, leaves it); a move whose target exists was made
// (targets only rise as moves go up, and no node creates a room at or below
// the count); a file that is gone was deleted. The count is written only
// over the count the operation read, so a page a node committed since is
// never lost to a lower count. A step that fails is tried again, twice,
// after a pause; then, or at once when the journal does not match the door,
// JournalStopped is thrown.
// Called with each step's index before each attempt at it. Only tests
// pass one: they throw from it to stop the change there, as a kill would,
// or throw RunTimeError to make that attempt fail as a file would.
using JournalStepProbe = std::function<void(size_t step)>;

AppliedChanges ApplyJournal(const DoorDir& door, const RemoveRoomFile& remove = {},
                            const JournalStepProbe& probe = {});

// Marks an applied journal done and removes it.
void FinishJournal(const DoorDir& door);
// Removes the journal folder and everything in it (a roll-back: nothing
// outside it was touched before the commit marker).
void RemoveJournal(const DoorDir& door);

enum class RecoveryKind {
  kNothing,
  kCompleted,
  kRolledBack,
  kDamaged,  // the journal does not match the door; left as it is
  kStopped,  // a file refuses a step; left for a start after it is mended
};

struct Recovery {
  RecoveryKind kind = RecoveryKind::kNothing;
  std::string operation;  // as the journal names it ("compaction of the rooms")
  std::string problem;    // kDamaged, kStopped: which file stops it and why
  // kCompleted: the change generation was raised (or needed no raise).
  bool generationRaised = true;
};

// At start-up: completes a committed change, rolls back one that was not
// committed, and leaves a committed journal that is damaged or that a file
// keeps from being completed.
Recovery RecoverJournal(const DoorDir& door, const JournalStepProbe& probe = {});


}  // namespace vak
