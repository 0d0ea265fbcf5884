// The part of the adventure a map draws: which rooms, read from their
// files, and what each of their options leads to. Rooms are read only as
// they are reached, so a neighbourhood of a large door costs only its own
// rooms; which rooms exist comes from one listing of the directory.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "map/room_summary.h"
#include "platform/doorfs/door_dir.h"

namespace vak {

// A door with more rooms than this is drawn as the neighbourhood of room 1
// unless everything or another neighbourhood is asked for: a larger dot
// layout takes minutes and no one reads it.
inline constexpr size_t kLargeDoorRooms = 500;

struct MapScope {
  std::optional<RoomNumber> around;  // draw only the rooms near this one
  int depth = 3;                     // options away from `around`
  bool all = false;                  // every room, however many
  // Told after the neighbourhood drawn for a large door: how to see the rest.
  std::string_view largeDoorHint = "--all draws every room, --around ROOM --depth N another part";
};

// A node of the board writing a new page behind an option of a room.
struct NodeWriting {
  int node = 0;
  int option = 0;
};

struct MapRoom {
  RoomSummary summary;
  bool entrance = false;
  bool orphan = false;      // no chain of options leads here from room 1
  bool aboveCount = false;  // callers cannot reach it by number
  std::vector<NodeWriting> writing;
};

struct DoorGraph {
  int16_t roomCount = 0;
  size_t roomFiles = 0;                  // room files in the whole door
  std::map<RoomNumber, MapRoom> rooms;   // the rooms drawn, each read once
  std::set<RoomNumber> missing;          // linked to but without a file
  std::set<RoomNumber> beyond;           // existing but outside the part drawn
  size_t roomsRead = 0;
};

// Reads the rooms the scope draws. Notes on `diagnostics` when a large
// door is cut down to the neighbourhood of room 1. A map goes to others,
// so a room that is a symbolic link is not read through: LinkedRoom.
DoorGraph ReadDoorGraph(const DoorDir& door, const MapScope& scope, std::ostream& diagnostics);

}  // namespace vak
