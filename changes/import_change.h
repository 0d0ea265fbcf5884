// Import as a change of the door alone, callable with no console: the
// pack unpacked into the staging folder and checked with the door before
// the commit record, then every room of the pack put in place of the
// current rooms and the count set to the pack's.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/doorfs/door_dir.h"
#include "platform/doorfs/command_output.h"
#include "store/change_outcome.h"
#include "store/journal.h"

namespace vak {

struct RoomPackImport {
  ChangeOutcome outcome;
  std::string packPath;   // "PACK\NAME.PAK"
  std::string roomCount;  // the pack's count, as the count file now has it
  size_t roomFiles = 0;   // room files the pack brought, its header not counted
};

// Imports the pack of that name. Refused (nothing changed) for a name that
// is no plain pack name, a pack that is not there, a node writing a page
// unless renumberingConfirmed, or a door file that would stop the import
// half way; failed when PKUNZIP could not unpack the pack. PKUNZIP's lines
// go to output. A step past the commit record that fails throws
// ImportStepFailed of the import's run (also for a step of an import
// another copy left, which this one completes first) and leaves the
// journal for the next start.
RoomPackImport ImportRoomsChange(const DoorDir& door, std::string_view name,
                                 bool renumberingConfirmed, const CommandOutput& output,
                                 ChangeProgress& progress = NoProgress());

// Finishes or undoes an import that was cut short (the journal says how
// far it got) and says which; nothing when there was none. A journal that
// is damaged or a step that cannot be done throws ImportStepFailed of the
// completing run.
std::optional<Recovery> RecoverImport(const DoorDir& door,
                                      ChangeProgress& progress = NoProgress());

}  // namespace vak
