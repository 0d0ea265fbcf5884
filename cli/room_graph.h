// The rooms and the options between them, for the question which rooms a
// caller can reach from room 1: every link as two bytes in one vector and
// where each room's links begin, so 30,000 rooms cost well under a
// megabyte.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "changes/room_directory.h"
#include "changes/room_stretches.h"
#include "store/room_file.h"

namespace vak {

// What ends a room's targets in the links a stretch of rooms gathers: no
// option leads to room 0.
inline constexpr RoomNumber kEndOfRoom = 0;

class RoomGraph {
 public:
  // Room for this many room numbers and links, so the lists never grow by
  // copying.
  RoomGraph(size_t rooms, size_t links);

  // Rooms are added in increasing number; a room never added has no links.
  void AddLinks(RoomNumber room, std::span<const RoomNumber> targets);
  // Per room number below rooms: true when some chain of options from the
  // start reaches it (the start itself included).
  std::vector<bool> ReachedFrom(RoomNumber start, size_t rooms) const;
  // Per room number below rooms: the fewest options a caller takes from
  // the start to reach it (0 for the start), -1 where none reaches.
  std::vector<int> DistancesFrom(RoomNumber start, size_t rooms) const;

 private:
  // Room r's links are targets_[starts_[r]] to targets_[starts_[r + 1]].
  std::vector<uint32_t> starts_{0};
  std::vector<RoomNumber> targets_;
};

// Adds the links a stretch gathered (each room's targets in number order,
// each ended by kEndOfRoom) for the rooms from first to last; a room for
// which keep(room) is false adds none.
template <typename Keep>
void AddStretchLinks(RoomGraph& graph, const RoomDirectory& rooms, long first, long last,
                     const std::vector<RoomNumber>& links, Keep keep) {
  auto next = links.begin();
  ForEachRoomIn(first, last, rooms, [&](RoomNumber room) {
    auto end = std::find(next, links.end(), kEndOfRoom);
    if (keep(room)) graph.AddLinks(room, std::span<const RoomNumber>(&*next, size_t(end - next)));
    next = end + 1;
  });
}

}  // namespace vak
