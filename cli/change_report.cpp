#include "cli/change_report.h"

namespace vak {

std::string RoomCountWords(size_t count) {
  return std::to_string(count) + (count == 1 ? " room" : " rooms");
}

std::string CompactionLine(const RoomCompaction& compaction) {
  if (compaction.count.roomCount == compaction.oldCount)
    return "compacted the rooms: no gap among the " + std::to_string(compaction.oldCount) +
           " numbers";
  return "compacted the rooms: " + std::to_string(compaction.oldCount) + " numbers to " +
         std::to_string(compaction.count.roomCount) + ", " + RoomCountWords(compaction.roomsMoved) +
         " renumbered";
}

}  // namespace vak
