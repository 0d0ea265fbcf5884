// What an import does to the door, settled from one listing of it before
// the commit record: the spelling each staged room takes (the current
// room's own, found case-blind, so no second spelling of a room appears),
// and whatever in the door would stop the import half way, found while
// nothing has changed yet.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/doorfs/door_dir.h"
#include "store/change_outcome.h"

namespace vak {

struct ImportPlan {
  std::vector<std::string> rooms;  // as the commit record lists them
  std::optional<Refusal> refusal;  // what stops the import; none when nothing
};

// Lists the staging folder and the door once each and checks the door: a
// room file or count file that is read-only, a room-numbered entry that is
// not a plain file (a folder named RM5.VAK), a room of the pack that the
// door holds in two spellings. Guarded: a folder that cannot be listed
// whole throws RunTimeError.
ImportPlan PlanImport(const DoorDir& door);

// The spellings for an import an earlier version left unfinished, when the
// checks are long past: each staged room's, and with keepDoorRooms every
// room file of the door too (its current rooms were moved aside already,
// so what the door holds came from the pack). Guarded.
std::vector<std::string> RoomSpellings(const DoorDir& door, bool keepDoorRooms);

}  // namespace vak
