// Export as a change of the door alone, callable with no console: the
// pack header RMINFO.VAK with the room count, then every file matching
// RM*.VAK packed by PKZIP into PACK\<name>.PAK.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/doorfs/door_dir.h"
#include "platform/doorfs/command_output.h"
#include "store/change_outcome.h"

namespace vak {

struct RoomPackExport {
  ChangeOutcome outcome;
  std::string packPath;  // "PACK\NAME.PAK"
  size_t roomFiles = 0;  // room files packed, the pack header not counted
};

// Packs the rooms under the name. Refused for a name that is no plain
// pack name, or rooms the import could not bring back (no pack written);
// failed when the archiver wrote no new pack. The archiver's lines go to
// output word for word, the files packed of all to progress. An older pack of that name is replaced
// only by a complete new one; a read-only one stops the export
// (RunTimeError), as DOS refuses to remove it.
RoomPackExport ExportRoomsChange(const DoorDir& door, std::string_view name,
                                 const CommandOutput& output,
                                 ChangeProgress& progress = NoProgress());

}  // namespace vak
