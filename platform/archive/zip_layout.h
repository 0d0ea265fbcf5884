// The layout of a zip archive as its own headers give it, read without
// libzip, which takes names as they come, trusts each entry's sizes and
// does not notice entries that share bytes (the trick of zip bombs). Every
// entry's place is checked here before anything is unpacked.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vak {

struct ZipEntryLayout {
  std::string name;            // the central directory's name bytes, unchanged
  uint16_t versionMadeBy = 0;  // high byte: the host system (0 DOS, 3 Unix)
  uint16_t versionNeeded = 0;  // 20 (2.0) is what DOS unzippers read
  uint16_t flags = 0;          // bit 0: encrypted, bit 3: sizes follow the data
  uint16_t method = 0;         // 0 stored, 8 deflated, 1 shrunk, 6 imploded, ...
  uint32_t crc = 0;
  uint32_t compressedSize = 0;
  uint32_t size = 0;
  uint32_t externalAttributes = 0;
  uint16_t extraLength = 0;  // of the central directory's extra field
  uint64_t localOffset = 0;
  uint64_t dataOffset = 0;
};

struct ZipLayout {
  std::vector<ZipEntryLayout> entries;  // in central directory order
  std::string problem;                  // empty when the layout is sound
};

// Reads size bytes at an offset of the archive; false when it cannot.
using ReadArchiveBytes = std::function<bool(uint64_t offset, char* buffer, size_t size)>;

// The entries of an archive of the given size, or the problem that makes
// it unreadable: no end record, ZIP64 or several disks (which the door's
// DOS archivers do not know), headers outside the archive, a local header
// that names its file otherwise than the directory, or entries that share
// bytes with each other or with the directory.
ZipLayout ReadZipLayout(uint64_t archiveSize, const ReadArchiveBytes& read);

}  // namespace vak
