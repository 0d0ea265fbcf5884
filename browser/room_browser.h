// The room browser behind the main menu's E.
#pragma once

#include "console/session.h"

namespace vak {

void RoomBrowser(Session& session);

}  // namespace vak
