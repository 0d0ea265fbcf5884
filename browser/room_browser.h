// The room browser behind the main menu's E.
#pragma once

#include "screens/session.h"

namespace vak {

void RoomBrowser(Session& session);

}  // namespace vak
