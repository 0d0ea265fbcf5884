// Export: every file matching RM*.VAK, the rooms and the pack header
// RMINFO.VAK with the room count, packed by PKZIP into PACK\<name>.PAK.
#pragma once

#include "changes/export_change.h"
#include "screens/session.h"

namespace vak {

// Asks for the pack's name and packs the rooms; returns to the pack menu.
// An older pack of that name is replaced only by a complete new one.
void ExportRoomPack(Session& session);

}  // namespace vak
