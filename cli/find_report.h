// How `find` prints the rooms it found: a line a room with each matching
// line below it, the room numbers alone for scripts, or one JSON object a
// room and a summary object.
#pragma once

#include <ostream>

#include "changes/door_search.h"

namespace vak {

// highlight: the matches marked in reverse video, for a terminal.
void WriteFoundText(std::ostream& out, const DoorSearchResult& result, bool highlight);
void WriteFoundNumbers(std::ostream& out, const DoorSearchResult& result);
void WriteFoundJson(std::ostream& out, const DoorSearchResult& result);

}  // namespace vak
