// The steps of an import that change the door directory, shared by the
// import itself and by the recovery of an interrupted one at start-up.
// Each phase can be run again from its start after a crash in it.
#pragma once

#include "packs/import_journal.h"
#include "platform/doorfs/door_dir.h"

namespace vak {

// From the backup or install phase to the end: the current RM*.VAK files
// move into the backup folder, the staged ones into the door directory,
// the count file gets the pack's count and its three old lines, and the
// folders and the journal go. Guarded: a failure throws RunTimeError and
// leaves the journal for the next start.
void CompleteImport(const DoorDir& door, ImportJournal journal);

// Undoes the stage phase: the staging folder, any folder PKUNZIP was still
// filling, and the journal go. No room was changed in that phase. Never
// throws; what cannot be removed stays behind, hidden from every pattern.
void AbandonStagedImport(const DoorDir& door);

}  // namespace vak
