// The order of an import's effects: find the pack, ask when another node
// is writing a page, unpack into the staging folder, read the pack's count
// and the count file's lines, check the door, write the commit record,
// and only then move the pack's rooms in.
#include "changes/import_change.h"

#include <array>

#include "changes/export_change.h"
#include "changes/import_journal.h"
#include "changes/import_plan.h"
#include "changes/import_steps.h"
#include "changes/pack_name.h"
#include "platform/archive/archivers.h"
#include "platform/archive/unpack_archive.h"
#include "platform/doorfs/folder_ops.h"
#include "store/change_generation.h"
#include "store/node_table.h"
#include "store/room_count.h"
#include "text/number_rule.h"
#include "text/text_file.h"

namespace vak {

namespace {

std::string StagedPath(std::string_view name) {
  return std::string(kImportStagingFolder) + "\\" + std::string(name);
}

// The count file's first number (not used, but a count file that is not
// one stops the import here) and its next three lines, carried as text.
std::array<std::string, 3> ReadCountLines(const DoorDir& door) {
  TextFileReader reader(door, kRoomCountFileName);
  reader.ReadFileInteger();
  reader.SkipLine();
  std::array<std::string, 3> lines;
  for (std::string& line : lines) line = reader.ReadFileLine();
  return lines;
}

// How far the import got before anything of the door changed.
struct Staged {
  std::optional<ImportJournal> journal;  // committed; nothing when it stopped
  std::optional<Refusal> refusal;        // why it stopped, when the door stops it
};

// Unpacks the pack into the staging folder, reads what the import needs,
// checks the door and writes the commit record. No journal when PKUNZIP
// could not unpack the pack or the door refuses the import; the import
// stops (RunTimeError, and the staging goes) when the pack has no count
// or the count file is missing.
Staged StagePack(const DoorDir& door, const std::string& pack, const CommandOutput& output,
                 const FileProgress& progress) {
  // A staging folder left by an import cut short before its commit; one
  // that cannot go makes the unpack into it fail below, which is reported.
  (void)TryRemoveFolderTree(door, kImportStagingFolder);
  ImportJournal journal;
  WriteImportJournal(door, journal);
  try {
    if (!UnpackRoomPack(door, pack, kImportStagingFolder, output, progress)) {
      AbandonStagedImport(door);
      return {};
    }
    TextFileReader info(door, StagedPath(kPackInfoFileName));
    const int32_t packCount = info.ReadFileIntegerUnwrapped();
    info.Close();
    // The count becomes the door's: below 0 or past the highest room the
    // browser can open no room by number, and the door is lost to callers.
    if (packCount < 0 || packCount > kHighestRoom) {
      AbandonStagedImport(door);
      return {std::nullopt, Refusal{RefusalKind::kCountOutOfRange, "",
                                    "the pack's room count, " + FormatInteger(packCount) +
                                        ", is outside 0 to " + FormatInteger(kHighestRoom)}};
    }
    journal.roomCount = FormatInteger(packCount);
    journal.countLines = ReadCountLines(door);
    ImportPlan plan = PlanImport(door);
    if (plan.refusal) {
      AbandonStagedImport(door);
      return {std::nullopt, plan.refusal};
    }
    journal.rooms = std::move(plan.rooms);
    SyncDoorFiles(door);
    RaiseChangeGeneration(door);
    journal.phase = ImportPhase::kCommit;
    WriteImportJournal(door, journal);
  } catch (...) {
    AbandonStagedImport(door);
    throw;
  }
  return {journal, std::nullopt};
}

// The steps past a commit record, counted as a unit a room of the journal
// put in place and one for the rest (the count file written, the rooms the
// pack lacks removed, the staging folder and the journal gone): the end is
// told only once the journal is gone. Gives the units counted.
size_t CompleteCountingRooms(const DoorDir& door, const ImportJournal& journal, ImportRun run,
                             ChangeProgress& progress) {
  const size_t units = journal.rooms.size() + 1;
  CompleteImport(door, journal, run,
                 [&](size_t inPlace, size_t) { progress.Step(inPlace, units); });
  progress.Step(units, units);
  return units;
}

// An import another copy of vakedit committed and left unfinished is
// completed before a new one may take its staging folder and journal. Its
// steps are the first part of this import's bar, which goes on past them
// (to a unit at least, before the pack's files are known). Gives the
// units counted.
size_t CompletePendingImport(const DoorDir& door, ChangeProgress& progress) {
  std::optional<ImportJournal> pending = ReadImportJournal(door);
  if (!pending || pending->phase == ImportPhase::kStage || pending->phase == ImportPhase::kDamaged)
    return 0;
  // Completed by this change, which raises the generation once more
  // before its own commit record. A step of it that fails stops this
  // import, which the sysop is told.
  (void)TryRaiseChangeGeneration(door);
  JobPartProgress part(progress, 0, 1);
  return CompleteCountingRooms(door, *pending, ImportRun::kImport, part);
}

}  // namespace

RoomPackImport ImportRoomsChange(const DoorDir& door, std::string_view name,
                                 bool renumberingConfirmed, const CommandOutput& output,
                                 ChangeProgress& progress) {
  RoomPackImport result;
  if (!IsValidPackName(name)) {
    result.outcome = RefusedOutcome(PackNameRefusal(name, "nothing was changed"));
    return result;
  }
  result.packPath = PackPath(name);
  if (!door.FileExists(result.packPath)) {
    result.outcome = RefusedOutcome(
        Refusal{RefusalKind::kNoSuchPack, "PACK", "holds no pack " + std::string(name) + ".PAK"});
    return result;
  }
  // Which of two files for one room would become the room is no choice to
  // make for the sysop, nor one PKUNZIP would make the same way each time.
  if (std::optional<std::string> twice = RoomSpelledTwiceIn(door, result.packPath)) {
    result.outcome = RefusedOutcome(Refusal{RefusalKind::kSameRoomTwice, "", *twice});
    return result;
  }
  // The import renumbers every room; a node writing a page would link its
  // new page into whatever room now bears its parent's number.
  if (!renumberingConfirmed && AnotherNodeIsWriting(door)) {
    result.outcome = ClaimHeldOutcome();
    return result;
  }
  const size_t pending = CompletePendingImport(door, progress);
  // The bar counts the files unpacked, then the rooms put in place and the
  // rest of the steps past the commit record; the last file counts as
  // unpacked once it is in the staging folder. Until the commit record
  // names the rooms, each file is reckoned a room to put in place.
  JobPartProgress own(progress, pending, 0);
  size_t unpacked = 0;
  Staged staged = StagePack(door, result.packPath, output, [&](size_t done, size_t total) {
    unpacked = total;
    own.Step(done, 2 * total + 1);
  });
  if (staged.refusal) {
    result.outcome = RefusedOutcome(*staged.refusal);
  } else if (!staged.journal) {
    result.outcome = FailedOutcome({FailureKind::kPackNotUnpacked, result.packPath,
                                    "could not be unpacked", "nothing was changed"});
  } else {
    JobPartProgress completion(own, unpacked, 0);
    progress.PastCommit([&] {
      CompleteCountingRooms(door, *staged.journal, ImportRun::kImport, completion);
    });
    result.roomCount = staged.journal->roomCount;
    result.roomFiles = CountRoomFiles(staged.journal->rooms);
  }
  return result;
}

std::optional<Recovery> RecoverImport(const DoorDir& door, ChangeProgress& progress) {
  constexpr const char* kOperation = "room pack import";
  std::optional<ImportJournal> journal = ReadImportJournal(door);
  if (!journal) return std::nullopt;
  switch (journal->phase) {
    case ImportPhase::kStage:
      AbandonStagedImport(door);
      return Recovery{RecoveryKind::kRolledBack, kOperation, "", true};
    case ImportPhase::kDamaged:
      throw ImportStepFailed(ImportRun::kCompletion, DosCode(dos::kGeneralFailure),
                             std::string(kImportJournalName), "is damaged");
    default:
      break;
  }
  // A copy may have shown a room between the crash and now, by the raise
  // the import made before it stopped: raised again.
  const bool raised = TryRaiseChangeGeneration(door);
  progress.PastCommit(
      [&] { CompleteCountingRooms(door, *journal, ImportRun::kCompletion, progress); });
  return Recovery{RecoveryKind::kCompleted, kOperation, "", raised};
}

}  // namespace vak
