/*
 * Packs the links of all rooms into one vector, with a second vector of offsets, and walks them
 * from a start room. AddLinks must have run for the rooms before either walk is asked for.
 */
#include "cli/room_graph.h"

namespace vak {

RoomGraph::RoomGraph(size_t rooms, size_t links) {
  starts_.reserve(rooms + 1);
  targets_.reserve(links);
}

// Rooms skipped since the last call get an empty range first. Adding room 1 with links 2 and 3,
// then room 3 with link 1, gives starts_ 0, 0, 2, 2, 3: room 2 runs from 2 to 2.
void RoomGraph::AddLinks(RoomNumber room, std::span<const RoomNumber> targets) {
  const auto end = static_cast<uint32_t>(targets_.size());
  while (starts_.size() <= static_cast<size_t>(room)) starts_.push_back(end);
  targets_.insert(targets_.end(), targets.begin(), targets.end());
  starts_.push_back(static_cast<uint32_t>(targets_.size()));
}

std::vector<bool> RoomGraph::ReachedFrom(RoomNumber start, size_t rooms) const {
  std::vector<bool> reached(rooms, false);
  if (start <= 0 || static_cast<size_t>(start) >= rooms) return reached;
  std::vector<RoomNumber> waiting{start};
  reached[start] = true;
  while (!waiting.empty()) {
    const auto room = static_cast<size_t>(waiting.back());
    waiting.pop_back();
    if (room + 1 >= starts_.size()) continue;  // a room whose links were never added
    for (uint32_t i = starts_[room]; i < starts_[room + 1]; ++i) {
      const RoomNumber target = targets_[i];
      if (target > 0 && static_cast<size_t>(target) < rooms && !reached[target]) {
        // Marked when queued, not when visited, so no room waits twice and loops of links end.
        reached[target] = true;
        waiting.push_back(target);
      }
    }
  }
  return reached;
}

std::vector<int> RoomGraph::DistancesFrom(RoomNumber start, size_t rooms) const {
  std::vector<int> distance(rooms, -1);
  if (start <= 0 || static_cast<size_t>(start) >= rooms) return distance;
  std::vector<RoomNumber> layer{start};
  std::vector<RoomNumber> next;
  distance[start] = 0;
  // Each layer holds the rooms exactly steps - 1 options away, so the first distance a room gets
  // is its smallest.
  for (int steps = 1; !layer.empty(); ++steps) {
    next.clear();
    for (RoomNumber from : layer) {
      const auto room = static_cast<size_t>(from);
      if (room + 1 >= starts_.size()) continue;
      for (uint32_t i = starts_[room]; i < starts_[room + 1]; ++i) {
        const RoomNumber target = targets_[i];
        if (target > 0 && static_cast<size_t>(target) < rooms && distance[target] < 0) {
          distance[target] = steps;
          next.push_back(target);
        }
      }
    }
    layer.swap(next);
  }
  return distance;
}

}  // namespace vak
