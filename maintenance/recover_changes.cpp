/*
 * Turns the outcome of RecoverJournal into the one sentence to be shown, or no value when there
 * was nothing to recover.
 */
#include "maintenance/recover_changes.h"

#include "store/journal.h"

namespace vak {

std::optional<std::string> RecoverInterruptedChanges(Session& session) {
  Recovery recovery = RecoverJournal(session.door);
  switch (recovery.kind) {
    case RecoveryKind::kNothing:
      return std::nullopt;
    case RecoveryKind::kCompleted:
      return " The interrupted " + recovery.operation + " was completed.";
    case RecoveryKind::kRolledBack:
      return " The interrupted " + recovery.operation + " was rolled back; no room was changed.";
    case RecoveryKind::kDamaged:
      break;
  }
  // Only a damaged journal breaks out of the switch to here; the other three kinds have returned.
  return " The journal of the interrupted " + recovery.operation + " in " +
         std::string(kJournalFolder) + " is damaged; it was left as it is.";
}

}  // namespace vak
