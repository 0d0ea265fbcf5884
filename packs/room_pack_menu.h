// The room pack screens behind the main menu's I.
#pragma once

#include "console/session.h"

namespace vak {

void RoomPackMenu(Session& session);

}  // namespace vak
