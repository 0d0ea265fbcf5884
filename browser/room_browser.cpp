// Placeholder until the browser lands: returns to the menu.
#include "browser/room_browser.h"

namespace vak {

void RoomBrowser(Session&) {}

}  // namespace vak
