#include "changes/recover_changes.h"

#include "changes/import_change.h"
#include "changes/import_journal.h"
#include "platform/doorfs/replacement_file.h"
#include "store/change_generation.h"
#include "store/journal.h"

namespace vak {

std::optional<std::string> RecoverInterruptedChanges(const DoorDir& door,
                                                     const JournalStepProbe& probe) {
  Recovery recovery = RecoverJournal(door, probe);
  // A temporary that no writer holds was left by a copy killed while it
  // wrote a file; it would stay for ever, and check would report it every
  // night.
  RemoveLeftOverTemporaries(door, "");
  // A pack is written beside the others in the pack folder.
  if (std::optional<std::string> packs = door.Resolve("PACK"); packs && door.IsDirectory(*packs))
    RemoveLeftOverTemporaries(door, *packs);
  const std::string folder(kJournalFolder);
  switch (recovery.kind) {
    case RecoveryKind::kNothing:
      return std::nullopt;
    case RecoveryKind::kCompleted:
      return " The interrupted " + recovery.operation + " was completed." +
             (recovery.generationRaised ? "" : kGenerationNotRaised);
    case RecoveryKind::kRolledBack:
      return " The interrupted " + recovery.operation + " was rolled back; no room was changed.";
    case RecoveryKind::kStopped:
      return " " + recovery.problem + ". The interrupted " + recovery.operation +
             " was left in " + folder + " for a later start to finish.";
    case RecoveryKind::kDamaged:
      break;
  }
  return " " + recovery.problem + ". The journal of the interrupted " + recovery.operation +
         " in " + folder + " is damaged; it was left as it is.";
}

std::vector<std::string> RecoverUnfinishedWork(const DoorDir& door, const JournalStepProbe& probe,
                                               ChangeProgress& progress) {
  std::vector<std::string> lines;
  if (std::optional<std::string> line = RecoverInterruptedChanges(door, probe))
    lines.push_back(std::move(*line));
  if (std::optional<std::string> line = RecoverImport(door, progress))
    lines.push_back(std::move(*line));
  return lines;
}

bool UnfinishedChangeInDoor(const DoorDir& door) {
  return door.Resolve(kJournalFolder) || door.Resolve(kImportJournalName);
}

}  // namespace vak
