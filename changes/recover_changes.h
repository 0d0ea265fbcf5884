// The door made whole before anything works in it: a delete, compaction
// or import that a crash cut short is completed or rolled back from its
// journal. The one recovery of the screens' start and of every command.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/doorfs/door_dir.h"
#include "store/change_outcome.h"
#include "store/journal.h"

namespace vak {

// Completes or rolls back an interrupted change and gives the one line
// that tells the sysop which, or nothing when there was none. Removes the
// temporaries of the door directory and the pack folder that no
// writer holds.
std::optional<std::string> RecoverInterruptedChanges(const DoorDir& door,
                                                     const JournalStepProbe& probe = {});

// Every change a crash cut short, a delete's or compaction's journal and
// then an import's, completed or rolled back; the lines (in the screens'
// words, " The interrupted ... was completed. ") say what became of each.
// The caller holds VAKEDIT.LCK exclusively (RunDoorWork takes it for a
// work whose needs say recoverFirst). The import's steps past its
// commit run through progress.PastCommit; one that cannot be done throws
// ImportStepFailed with the words of that step, the journal left.
std::vector<std::string> RecoverUnfinishedWork(const DoorDir& door,
                                               const JournalStepProbe& probe = {},
                                               ChangeProgress& progress = NoProgress());

// True while a change's journal is in the door (~VAKJRNL, ~VAKIMP.JNL):
// the rooms may be half old and half new until it is completed or undone.
bool UnfinishedChangeInDoor(const DoorDir& door);

}  // namespace vak
