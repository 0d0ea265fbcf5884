// The findings of one room file: how its lines are ended and how long they
// are, its header, and where each of its options leads as callers follow
// it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "changes/room_directory.h"
#include "changes/shown_options.h"
#include "cli/finding.h"
#include "store/room_file.h"

namespace vak {

// What a room's links are judged against.
struct RoomCheckDoor {
  const RoomDirectory& rooms;
  // Nothing when the count file cannot be read: links are then judged by
  // the room files alone.
  std::optional<RoomNumber> roomCount;
};

// Adds the room's findings. targets becomes the rooms its options lead to
// that a caller can open, in option order; the finder is kept from room to
// room.
void CheckRoom(const RoomCheckDoor& door, RoomNumber room, const std::string& fileName,
               const RoomLines& lines, ShownOptionFinder& finder,
               std::vector<RoomNumber>& targets, FindingList& findings);

}  // namespace vak
