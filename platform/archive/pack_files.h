// The door's PKZIP engine on libzip: packs files of the door directory into
// an ordinary zip archive that older DOS unzippers read too (stored or
// deflated, version needed 2.0, DOS attributes, no extra fields, no data
// descriptors, no ZIP64, no UTF-8 flag, names as the files are spelled).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive/archive_output.h"
#include "platform/archive/entry_rules.h"
#include "platform/doorfs/door_dir.h"

namespace vak {

// Why the files, given by their exact spellings in the door directory,
// cannot go into one pack that PKUNZIP unpacks again (UnpackRefusal);
// nothing when they can. A file that cannot be looked at is left to the
// packing, which names what failed.
std::optional<std::string> PackRefusal(const DoorDir& door, const std::vector<std::string>& names);

// Packs the files into a new archive at archivePath (a DOS path). The
// archive is always started anew and replaces an older one of that name
// only once it is complete, so a failure leaves the old one as it was.
// Returns true when the new archive is in place; otherwise says why and
// returns false. The pack is refused as PackRefusal refuses it.
bool PackFiles(const DoorDir& door, std::string_view archivePath,
               const std::vector<PackedFile>& files, ArchiverOutput& output);

}  // namespace vak
