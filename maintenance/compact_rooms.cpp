// Placeholder until it lands: changes nothing.
#include "maintenance/compact_rooms.h"

namespace vak {

void CompactRooms(Session&, BrowserState&) {}

}  // namespace vak
