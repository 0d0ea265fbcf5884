// The node table set-up behind the main menu's S.
#pragma once

#include "screens/session.h"

namespace vak {

void SetUpNodeTable(Session& session);

}  // namespace vak
