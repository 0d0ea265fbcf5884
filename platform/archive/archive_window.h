// An archive read through one window of its bytes. The layout check and
// libzip both go through the entries in order, header by header and data
// after data; a window read ahead serves thirty thousand small rooms from
// memory with a read for every megabyte, where reading each piece by itself
// would cost the system a seek and a read several times per room.
#pragma once

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vak {

class ArchiveWindow {
 public:
  // fd: the archive, open for reading; size: its length. Neither is owned.
  ArchiveWindow(int fd, uint64_t size);
  ArchiveWindow(const ArchiveWindow&) = delete;
  ArchiveWindow& operator=(const ArchiveWindow&) = delete;

  // Copies size bytes at offset; false when the file cannot give them all.
  bool Read(uint64_t offset, char* buffer, size_t size);

  // A seekable libzip source over the archive; the window outlives it.
  zip_source_t* MakeSource(zip_error_t* error);

 private:
  static zip_int64_t SourceCallback(void* state, void* data, zip_uint64_t length,
                                    zip_source_cmd_t command);
  zip_int64_t ReadForSource(void* data, zip_uint64_t length);
  bool Fill(uint64_t offset);

  int fd_;
  uint64_t size_;
  std::vector<char> window_;
  uint64_t windowStart_ = 0;
  size_t windowLength_ = 0;
  uint64_t sourcePosition_ = 0;
  zip_error_t sourceError_;
};

}  // namespace vak
