// The file a new archive is written to: a replacement of its target (see
// platform/doorfs/replacement_file.h), written through a buffer that also
// serves libzip's seeks back to an entry's header, synced, and put in place
// only once it is complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/doorfs/door_dir.h"
#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/replacement_file.h"

namespace vak {

class ArchiveSink {
 public:
  // target: the archive's spelling on disk, relative to the door directory.
  ArchiveSink(const DoorDir& door, std::string target) : file_(door, std::move(target)) {}

  // Each returns no code or the errno of the failure.
  [[nodiscard]] Errno Begin();
  [[nodiscard]] Errno Write(const void* data, size_t size);
  void Seek(uint64_t position) { position_ = position; }
  uint64_t Tell() const { return position_; }
  uint64_t Size() const { return size_; }
  // Puts the complete archive in place of the target, keeping the old
  // file's permission bits; until then an old archive stands untouched.
  [[nodiscard]] Errno Commit();
  void Rollback();

 private:
  [[nodiscard]] Errno Flush();

  ReplacementFile file_;  // removes a temporary that was never committed
  std::string buffer_;
  uint64_t bufferStart_ = 0;
  uint64_t position_ = 0;
  uint64_t size_ = 0;
};

}  // namespace vak
