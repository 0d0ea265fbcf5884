// Zip archives built byte by byte for tests, the hostile ones included
// that libzip will not write: any name, host, file type, flags and method,
// sizes that lie, directory entries sharing one entry's bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vak::test {

inline constexpr uint16_t kMadeByDos = 20;              // DOS, version 2.0
inline constexpr uint16_t kMadeByUnix = (3 << 8) | 30;  // Unix, version 3.0
inline constexpr uint32_t kUnixRegularFile = 0100644u << 16;
inline constexpr uint32_t kUnixSymlink = 0120777u << 16;

struct ZipEntryFields {
  ZipEntryFields(std::string entryName, std::string entryContent)
      : name(std::move(entryName)), content(std::move(entryContent)) {}

  std::string name;
  std::string content;  // the file's bytes
  uint16_t method = 0;  // 0 stored, 8 deflated (compressed here); others store content as is
  uint16_t flags = 0;
  uint16_t versionMadeBy = kMadeByDos;
  uint32_t externalAttributes = 0x20;
  std::optional<uint32_t> declaredSize;  // the uncompressed size the headers claim
  std::optional<uint32_t> crc;           // a checksum other than the content's
  std::optional<std::string> localName;  // a local header naming another file
};

class ZipBytes {
 public:
  ZipBytes& Add(ZipEntryFields entry);
  ZipBytes& Stored(std::string name, std::string content);
  ZipBytes& Deflated(std::string name, std::string content);
  // One more directory entry, named otherwise, for the bytes of entry i.
  ZipBytes& AliasOf(size_t i, std::string name);

  std::string Build() const;

 private:
  struct Alias {
    size_t entry;
    std::string name;
  };
  std::vector<ZipEntryFields> entries_;
  std::vector<Alias> aliases_;
};

uint32_t Crc32(std::string_view bytes);
// Raw deflate data for the bytes (made with libzip).
std::string Deflate(std::string_view bytes);

// A room file's bytes: colours, title, author, one body line.
std::string RoomBytes(std::string_view title);

}  // namespace vak::test
