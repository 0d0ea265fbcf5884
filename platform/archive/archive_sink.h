// The file a new archive is written to: a temporary file beside its target
// ("~VAKnnnnnnnn.TMP", a name no pattern of the program matches), written
// through a buffer that also serves libzip's seeks back to an entry's
// header, synced, and renamed over the target only once it is complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/doorfs/door_dir.h"

namespace vak {

class ArchiveSink {
 public:
  // target: the archive's spelling on disk, relative to the door directory.
  ArchiveSink(const DoorDir& door, std::string target);
  ~ArchiveSink();  // removes a temporary that was never committed
  ArchiveSink(const ArchiveSink&) = delete;
  ArchiveSink& operator=(const ArchiveSink&) = delete;

  // Each returns 0 or the errno of the failure.
  int Begin();
  int Write(const void* data, size_t size);
  void Seek(uint64_t position) { position_ = position; }
  uint64_t Tell() const { return position_; }
  uint64_t Size() const { return size_; }
  // Puts the complete archive in place of the target, keeping the old
  // file's permission bits; until then an old archive stands untouched.
  int Commit();
  void Rollback();

 private:
  int Flush();

  const DoorDir& door_;
  std::string target_;
  std::string folder_;
  std::string temporary_;
  int fd_ = -1;
  std::string buffer_;
  uint64_t bufferStart_ = 0;
  uint64_t position_ = 0;
  uint64_t size_ = 0;
};

}  // namespace vak
