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

// What became of an interrupted change, as the command line says it after
// "vakedit: " ("the interrupted deletion of room 4 was completed").
std::string RecoveryStatement(const Recovery& recovery);
// The same as a sentence of its own ("The interrupted deletion of room 4
// was completed."), for a screen.
std::string RecoverySentence(const Recovery& recovery);

// Completes or rolls back an interrupted change and says which, or nothing
// when there was none. Removes the temporaries of the door directory and
// the pack folder that no writer holds.
std::optional<Recovery> RecoverInterruptedChanges(const DoorDir& door,
                                                  const JournalStepProbe& probe = {});

// Every change a crash cut short, a delete's or compaction's journal and
// then an import's, completed or rolled back, each with what became of it.
// The caller holds VAKEDIT.LCK exclusively (RunDoorWork takes it for a
// work whose needs say recoverFirst). The import's steps past its
// commit run through progress.PastCommit; one that cannot be done throws
// ImportStepFailed of the completing run (ImportRun::kCompletion), the
// journal left.
std::vector<Recovery> RecoverUnfinishedWork(const DoorDir& door,
                                            const JournalStepProbe& probe = {},
                                            ChangeProgress& progress = NoProgress());

// True while a change's journal is in the door (~VAKJRNL, ~VAKIMP.JNL):
// the rooms may be half old and half new until it is completed or undone.
bool UnfinishedChangeInDoor(const DoorDir& door);

}  // namespace vak
