// Placeholder until it lands: changes nothing.
#include "maintenance/delete_room.h"

namespace vak {

void DeleteRoom(Session&, BrowserState&) {}

}  // namespace vak
