// The lines the job commands print for what they did.
#pragma once

#include <string>

#include "maintenance/compact_change.h"

namespace vak {

// "compacted the rooms: 7 numbers to 6, 4 rooms renumbered".
std::string CompactionLine(const RoomCompaction& compaction);

// "1 room", "2 rooms".
std::string RoomCountWords(size_t count);

}  // namespace vak
