#include "changes/recover_changes.h"

#include <cctype>
#include <string_view>

#include "changes/import_change.h"
#include "changes/import_journal.h"
#include "platform/doorfs/replacement_file.h"
#include "store/change_generation.h"
#include "store/journal.h"

namespace vak {

std::string RecoveryStatement(const Recovery& recovery) {
  const std::string interrupted = "interrupted " + recovery.operation;
  const std::string folder(kJournalFolder);
  switch (recovery.kind) {
    case RecoveryKind::kNothing:
      return "";
    case RecoveryKind::kCompleted: {
      std::string statement = "the " + interrupted + " was completed";
      if (!recovery.generationRaised) {
        // The words go on as a sentence of their own; the last full stop
        // is the face's.
        std::string_view more(kGenerationNotRaised);
        if (more.ends_with('.')) more.remove_suffix(1);
        statement += "." + std::string(more);
      }
      return statement;
    }
    case RecoveryKind::kRolledBack:
      return "the " + interrupted + " was rolled back; no room was changed";
    case RecoveryKind::kStopped:
      return recovery.problem + ". The " + interrupted + " was left in " + folder +
             " for a later start to finish";
    case RecoveryKind::kDamaged:
      break;
  }
  return recovery.problem + ". The journal of the " + interrupted + " in " + folder +
         " is damaged; it was left as it is";
}

std::string RecoverySentence(const Recovery& recovery) {
  std::string sentence = RecoveryStatement(recovery) + ".";
  // A stopped or damaged journal's line starts with the file's name, as
  // spelled; the others start with a word of their own.
  const bool startsWithWord =
      recovery.kind == RecoveryKind::kCompleted || recovery.kind == RecoveryKind::kRolledBack;
  if (startsWithWord)
    sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
  return sentence;
}

std::optional<Recovery> RecoverInterruptedChanges(const DoorDir& door,
                                                  const JournalStepProbe& probe) {
  Recovery recovery = RecoverJournal(door, probe);
  // A temporary that no writer holds was left by a copy killed while it
  // wrote a file; it would stay for ever, and check would report it every
  // night.
  RemoveLeftOverTemporaries(door, "");
  // A pack is written beside the others in the pack folder.
  if (std::optional<std::string> packs = door.Resolve("PACK"); packs && door.IsDirectory(*packs))
    RemoveLeftOverTemporaries(door, *packs);
  if (recovery.kind == RecoveryKind::kNothing) return std::nullopt;
  return recovery;
}

std::vector<Recovery> RecoverUnfinishedWork(const DoorDir& door, const JournalStepProbe& probe,
                                            ChangeProgress& progress) {
  std::vector<Recovery> recoveries;
  if (std::optional<Recovery> recovery = RecoverInterruptedChanges(door, probe))
    recoveries.push_back(std::move(*recovery));
  if (std::optional<Recovery> recovery = RecoverImport(door, progress))
    recoveries.push_back(std::move(*recovery));
  return recoveries;
}

bool UnfinishedChangeInDoor(const DoorDir& door) {
  return door.Resolve(kJournalFolder) || door.Resolve(kImportJournalName);
}

}  // namespace vak
