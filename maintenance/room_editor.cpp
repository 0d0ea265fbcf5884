// Placeholder until it lands: changes nothing.
#include "maintenance/room_editor.h"

namespace vak {

void EditRoom(Session&, BrowserState&) {}

}  // namespace vak
