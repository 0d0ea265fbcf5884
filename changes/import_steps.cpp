// Renaming the staged rooms in, writing the count file, removing the rooms
// the pack does not hold, and clearing the staging folder and the journal.
#include "changes/import_steps.h"


#include <atomic>
#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>
#include <unordered_set>
#include <vector>

#include "platform/doorfs/calls_at_once.h"
#include "changes/import_plan.h"
#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/dos_names.h"
#include "platform/doorfs/exact_files.h"
#include "platform/doorfs/files.h"
#include "platform/doorfs/folder_ops.h"
#include "store/room_count.h"
#include "store/room_file.h"

namespace vak {

namespace {

// A failure of a sharing file system or of another program holding a file
// may pass; one that lasts through these tries stops the import.
constexpr int kTries = 3;
constexpr std::chrono::milliseconds kPauseBetweenTries{100};

// A step that failed, before it is known whether a try again mends it.
struct StepFailure {
  DosCode code;
  std::string file;
  std::string reason;
};

StepFailure FailedOn(const std::string& file, const std::string& step, Errno err) {
  return {DosCodeOf(err), file, "cannot be " + step + ": " + ReasonText(err)};
}

StepFailure FailedOn(const std::string& file, const std::string& step, const RunTimeError& error) {
  return {error.dosCode(), file, "cannot be " + step + ": " + ErrorReason(error)};
}

std::string StagedPath(std::string_view name) {
  return std::string(kImportStagingFolder) + "/" + std::string(name);
}

// Every staged room still in the staging folder goes over its room. The
// rest are tried even when one fails, so that a later try has the least
// left to do.
std::optional<StepFailure> MoveStagedRoomsIn(const DoorDir& door, const ImportJournal& journal,
                                             const RoomsMoved& roomsMoved) {
  std::unordered_set<std::string> staged;
  DosCode code =
      door.ForEachEntry(kImportStagingFolder, [&](std::string_view name) { staged.emplace(name); });
  if (code) return FailedOn(std::string(kImportStagingFolder), "listed", RunTimeError(code));
  std::vector<std::pair<std::string, const std::string*>> moves;  // staged path, room
  for (const std::string& room : journal.rooms) {
    auto at = staged.find(UpperCase(room));
    if (at == staged.end()) continue;  // moved in already
    moves.emplace_back(StagedPath(*at), &room);
    staged.erase(at);
  }
  RequireExactWorkFolders(door, StagedPath("RM1.VAK"));
  // Told on this thread alone, of the moves every thread has made. The
  // rooms a try before this one moved in count as in place, so that a try
  // again goes on from where the last one stopped instead of from none.
  const size_t rooms = journal.rooms.size();
  std::atomic<size_t> inPlace{rooms - moves.size()};
  const std::thread::id teller = std::this_thread::get_id();
  if (roomsMoved) roomsMoved(inPlace, rooms);
  return MakeCallsAtOnce<StepFailure>(moves.size(), [&](size_t i) -> std::optional<StepFailure> {
    const auto& [from, room] = moves[i];
    if (Errno err = TryRenameInCheckedFolders(door, from, *room))
      return FailedOn(*room, "replaced", err);
    const size_t done = inPlace.fetch_add(1, std::memory_order_relaxed) + 1;
    if (roomsMoved && std::this_thread::get_id() == teller) roomsMoved(done, rooms);
    return std::nullopt;
  });
}

void WriteImportedCount(const DoorDir& door, const ImportJournal& journal) {
  AtomicFile file(door, kRoomCountFileName, Durability::kSynced);
  file.WriteLine(journal.roomCount);
  for (const std::string& line : journal.countLines) file.WriteLine(line);
  file.Commit();
}

// The room files the pack does not hold: any RM*.VAK but the spellings the
// staged rooms took. A folder of such a name is no room file; it stays.
std::optional<StepFailure> RemoveOtherRooms(const DoorDir& door, const ImportJournal& journal) {
  std::unordered_set<std::string> keep(journal.rooms.begin(), journal.rooms.end());
  std::vector<std::string> others;
  DosCode code = door.ForEachEntry("", [&](std::string_view name) {
    if (MatchesDosPattern(name, kRoomFilePattern) && !keep.count(std::string(name)))
      others.emplace_back(name);
  });
  if (code) return FailedOn("the door directory", "listed", RunTimeError(code));
  return MakeCallsAtOnce<StepFailure>(others.size(), [&](size_t i) -> std::optional<StepFailure> {
    const std::string& name = others[i];
    Errno err = TryRemoveExactFile(door, name);
    if (!err || err == Errno(ENOENT) || err == Errno(EISDIR)) return std::nullopt;
    return FailedOn(name, "removed", err);
  });
}

std::optional<StepFailure> RemoveFolder(const DoorDir& door, std::string_view folder) {
  if (DosCode code = TryRemoveFolderTree(door, folder))
    return FailedOn(std::string(folder), "removed", RunTimeError(code));
  return std::nullopt;
}

// One pass over every step from the commit record on; the staging folder
// goes only once its rooms are in, the count written and the other rooms
// removed, so a pass that finds it gone has only the journal left.
std::optional<StepFailure> TryCompleteImport(const DoorDir& door, const ImportJournal& journal,
                                             const RoomsMoved& roomsMoved) {
  if (door.IsDirectory(kImportStagingFolder)) {
    if (auto failure = MoveStagedRoomsIn(door, journal, roomsMoved)) return failure;
    try {
      WriteImportedCount(door, journal);
    } catch (const RunTimeError& error) {
      return FailedOn(UpperCase(kRoomCountFileName), "written", error);
    }
    if (auto failure = RemoveOtherRooms(door, journal)) return failure;
    if (auto failure = RemoveFolder(door, kImportStagingFolder)) return failure;
  }
  if (journal.phase != ImportPhase::kCommit) {
    if (auto failure = RemoveFolder(door, kImportBackupFolder)) return failure;
  }
  if (DosCode code = door.TryRemove(kImportJournalName))
    if (code != DosCode(dos::kFileNotFound))
      return FailedOn(std::string(kImportJournalName), "removed", RunTimeError(code));
  return std::nullopt;
}

// An earlier version's journal names no rooms: they are read from the
// staging folder and, once the old rooms were aside, from the door.
ImportJournal WithRoomSpellings(const DoorDir& door, ImportJournal journal) {
  if (journal.phase == ImportPhase::kBackUp || journal.phase == ImportPhase::kInstall)
    journal.rooms = RoomSpellings(door, journal.phase == ImportPhase::kInstall);
  return journal;
}

}  // namespace

void CompleteImport(const DoorDir& door, const ImportJournal& committed, ImportRun run,
                    const RoomsMoved& roomsMoved) {
  ImportJournal journal = WithRoomSpellings(door, committed);
  for (int tried = 1;; ++tried) {
    std::optional<StepFailure> failure = TryCompleteImport(door, journal, roomsMoved);
    if (!failure) return;
    if (tried == kTries) throw ImportStepFailed(run, failure->code, failure->file, failure->reason);
    std::this_thread::sleep_for(kPauseBetweenTries);
  }
}

void AbandonStagedImport(const DoorDir& door) {
  // Nothing of the door changed yet: what cannot be removed now is
  // removed by the next import or start.
  (void)TryRemoveFolderTree(door, kImportStagingFolder);
  std::vector<std::string> unfinished;
  door.ForEachEntry("", [&](std::string_view name) {
    if (IsTemporaryName(name) && door.IsDirectory(name)) unfinished.emplace_back(name);
  });
  for (const std::string& folder : unfinished) (void)TryRemoveFolderTree(door, folder);
  (void)door.TryRemove(kImportJournalName);
}

}  // namespace vak
