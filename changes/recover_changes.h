// At start-up, before the main menu: a delete or compaction that a crash
// cut short is completed or rolled back from its journal.
#pragma once

#include <optional>
#include <string>

#include "platform/doorfs/door_dir.h"
#include "store/journal.h"

namespace vak {

// Completes or rolls back an interrupted change and gives the one line
// that tells the sysop which, or nothing when there was none. Removes the
// temporaries of the door directory and the pack folder that no
// writer holds.
std::optional<std::string> RecoverInterruptedChanges(const DoorDir& door,
                                                     const JournalStepProbe& probe = {});

}  // namespace vak
