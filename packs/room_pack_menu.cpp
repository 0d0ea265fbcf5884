// Placeholder until the room packs land: returns to the menu.
#include "packs/room_pack_menu.h"

namespace vak {

void RoomPackMenu(Session&) {}

}  // namespace vak
