// The door's PKZIP engine on libzip: packs files of the door directory into
// an ordinary zip archive that older DOS unzippers read too (stored or
// deflated, version needed 2.0, DOS attributes, no extra fields, no data
// descriptors, no ZIP64, no UTF-8 flag, names as the files are spelled).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive/archive_output.h"
#include "platform/doorfs/door_dir.h"

namespace vak {

// One archive holds at most this many files without ZIP64.
inline constexpr size_t kMaxArchiveFiles = 65535;

// A file to pack: its exact spelling in the door directory, and the size
// and time of last change that the listing found.
struct PackedFile {
  std::string name;
  uint64_t size = 0;
  int64_t modified = 0;
};

// Packs the files into a new archive at archivePath (a DOS path). The archive is always
// started anew and replaces an older one of that name only once it is
// complete, so a failure leaves the old one as it was. Returns true when
// the new archive is in place; otherwise says why and returns false.
bool PackFiles(const DoorDir& door, std::string_view archivePath,
               const std::vector<PackedFile>& files, ArchiverOutput& output);

}  // namespace vak
