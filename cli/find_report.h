// How `find` prints the rooms it found: a line a room with each matching
// line below it, the room numbers alone for scripts, or one JSON object a
// room and a summary object.
#pragma once

#include <ostream>

#include "changes/door_search.h"
#include "store/change_generation.h"

namespace vak {

// highlight: the matches marked in reverse video, for a terminal.
void WriteFoundText(std::ostream& out, const DoorSearchResult& result, bool highlight);
// The line that ends the numbers: the change generation the rooms bore as
// they were read, "# generation 12", which delete - checks, so that a
// list made before a compaction never deletes the rooms that took its
// numbers.
inline constexpr std::string_view kGenerationLine = "# generation ";
void WriteFoundNumbers(std::ostream& out, const DoorSearchResult& result,
                       ChangeGeneration generation);
void WriteFoundJson(std::ostream& out, const DoorSearchResult& result);

}  // namespace vak
