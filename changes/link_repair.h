// The safe repairs of a door: a link to a missing room within the count
// becomes 0, as a deletion leaves it, and a stale claim of the node table
// is released. Nothing else of a room is ever rewritten, no room is
// renumbered or deleted, and the link of an option that any node table
// entry claims is never touched: a door node links the parent before its
// page becomes a room, so such a link may be a page committed right now.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/doorfs/door_dir.h"
#include "store/change_outcome.h"
#include "store/node_table.h"
#include "store/room_file.h"

namespace vak {

struct LinkFix {
  RoomNumber room = 0;
  int option = 0;        // as callers number them, from 1
  std::string spelling;  // the room's file on disk
  std::string link;      // the link line as it reads, exactly a number
  size_t linkStart = 0;  // where that line stands in the file's bytes
};

struct ClaimToRelease {
  int16_t node = 0;
  NodeEntry entry;     // as read; released only while it still reads so
  std::string reason;  // what is no longer so
};

struct RepairPlan {
  std::vector<LinkFix> links;  // by room, then option
  std::vector<ClaimToRelease> staleClaims;
  std::vector<int16_t> liveClaims;  // nodes writing a page this moment
  size_t roomsRead = 0;             // the room numbers read, as progress counted them
  size_t roomsToFix = 0;            // the rooms the links are in, a new file each
};

// What the progress of PlanRepair counts: the room numbers read alone
// (a dry run, which changes nothing), or the whole repair, whose total
// also holds the work ApplyRepair will do for what is found so far (a room
// to fix read again and staged, and its journal step; a release a stale
// claim), so that its bar does not stand at its end once the rooms are read.
enum class RepairCount { kRoomsRead, kWholeRepair };

// Reads the door and finds what the repairs would change; progress hears
// of the room numbers read, counted so.
RepairPlan PlanRepair(const DoorDir& door, ChangeProgress& progress = NoProgress(),
                      RepairCount count = RepairCount::kWholeRepair);

// What would stop ApplyRepair before it changed anything (a room it
// cannot rewrite), so that a dry run refuses as the repair would.
std::optional<Refusal> RepairRefusal(const DoorDir& door, const RepairPlan& plan);

// Makes the link fixes, one journalled change; false when a room refused
// it (the refusal in refusal, nothing changed). Then releases the stale
// claims that still read as planned; gives the nodes released. progress
// goes on from the whole repair PlanRepair counted, to its end with the
// last release.
struct RepairDone {
  std::optional<Refusal> refusal;
  std::vector<int16_t> released;
};
RepairDone ApplyRepair(const DoorDir& door, const RepairPlan& plan,
                       ChangeProgress& progress = NoProgress());

}  // namespace vak
