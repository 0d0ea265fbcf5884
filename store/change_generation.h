// The change generation: a number kept at the start of VAKEDIT.LCK that
// every change removing, renumbering or replacing rooms raises (delete,
// compaction, import, and a recovery that completes one of them), so that
// a copy of vakedit can tell whether the room it showed the sysop still
// bears the number it showed. It guards copies of vakedit from each other
// only: the door's nodes never open the lock file, and the claims in the
// node table keep guarding them.
//
// Stored as 20 decimal digits and CR LF, always the same 22 bytes at the
// start of the file, each raise one write under the lock held
// exclusively, synced before the change's commit record is written.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/doorfs/door_dir.h"

namespace vak {

using ChangeGeneration = uint64_t;

// The generation as the lock file holds it: 0 for a door whose lock file
// is missing or holds no generation yet. Read under the program lock (a
// command's job) it is the generation of the rooms the job sees. Throws
// LockFileUnusable when the lock file is there but is no readable file.
ChangeGeneration ReadChangeGeneration(const DoorDir& door);

// For the browser, read before it shows a room: nothing while another
// copy holds the lock exclusively (in the middle of a change the rooms
// may not yet bear the generation's numbers), or when the lock file cannot
// be read; the room shown is then taken as shown before the change.
std::optional<ChangeGeneration> ReadSettledChangeGeneration(const DoorDir& door);

// Raises the generation by one and syncs it; the caller holds the program
// lock exclusively and has not yet written its commit record. Throws
// RunTimeError naming VAKEDIT.LCK; the change then stops with nothing
// changed, as for any file it could not write before its commit.
ChangeGeneration RaiseChangeGeneration(const DoorDir& door);

// For a recovery, which completes its change whatever happens: false
// when the generation could not be raised, for the recovery's line to say.
bool TryRaiseChangeGeneration(const DoorDir& door);

// The words a recovery adds when TryRaiseChangeGeneration failed.
inline constexpr const char* kGenerationNotRaised =
    " VAKEDIT.LCK could not record it, so another copy of vakedit running now may act on a "
    "room by its old number.";

}  // namespace vak
