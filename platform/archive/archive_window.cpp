// The window: refilled with one pread where a read leaves it; reads larger
// than the window (a long central directory) go straight to the file.
#include "platform/archive/archive_window.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vak {

namespace {

// Serves reads of an archive from a buffer of up to 1 MiB and offers the same bytes to libzip as a
// source. Read checks the range, then copies from the window, refilling it through Fill when
// needed, or bypasses it for larger requests. The libzip callback keeps a position of its own and
// ends in the same Read, so direct reads and libzip share the window without disturbing each
// other's place.
constexpr size_t kWindowBytes = 1u << 20;

// Reads exactly size bytes at offset, as far as the file holds them.
bool ReadAt(int fd, uint64_t offset, char* buffer, size_t size) {
  while (size > 0) {
    ssize_t n = ::pread(fd, buffer, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ended before size bytes had come, which fails just as an error does.
    if (n <= 0) return false;
    buffer += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

}  // namespace

ArchiveWindow::ArchiveWindow(int fd, uint64_t size) : fd_(fd), size_(size) {
  zip_error_init(&sourceError_);
}

bool ArchiveWindow::Fill(uint64_t offset) {
  // The caller must have checked that offset is not past size_, or this subtraction would wrap.
  // Near the end the window is shorter: at 100 bytes before the end it holds 100.
  size_t length = static_cast<size_t>(std::min<uint64_t>(kWindowBytes, size_ - offset));
  window_.resize(length);
  // The buffer is about to be overwritten, so its old range is dropped first; after a failed read
  // no later request of one byte or more can match stale bounds.
  windowLength_ = 0;
  if (!ReadAt(fd_, offset, window_.data(), length)) return false;
  windowStart_ = offset;
  windowLength_ = length;
  return true;
}

bool ArchiveWindow::Read(uint64_t offset, char* buffer, size_t size) {
  // Compared by subtraction because offset + size could overflow. In a file of 100 bytes, offset
  // 90 with size 20 fails, since only 10 are left.
  if (offset > size_ || size > size_ - offset) return false;
  if (size > kWindowBytes) return ReadAt(fd_, offset, buffer, size);
  bool inside = offset >= windowStart_ && offset + size <= windowStart_ + windowLength_;
  if (!inside && !Fill(offset)) return false;
  std::memcpy(buffer, window_.data() + (offset - windowStart_), size);
  return true;
}

zip_int64_t ArchiveWindow::ReadForSource(void* data, zip_uint64_t length) {
  // A request past the end is cut to what remains, and at the end the result is 0, which libzip
  // takes as end of data.
  uint64_t left = size_ - std::min(sourcePosition_, size_);
  size_t size = static_cast<size_t>(std::min<uint64_t>(length, left));
  if (size > 0 && !Read(sourcePosition_, static_cast<char*>(data), size)) {
    zip_error_set(&sourceError_, ZIP_ER_READ, errno);
    return -1;
  }
  sourcePosition_ += size;
  return static_cast<zip_int64_t>(size);
}

zip_int64_t ArchiveWindow::SourceCallback(void* state, void* data, zip_uint64_t length,
                                          zip_source_cmd_t command) {
  ArchiveWindow& window = *static_cast<ArchiveWindow*>(state);
  switch (command) {
    case ZIP_SOURCE_SUPPORTS:
      return ZIP_SOURCE_SUPPORTS_SEEKABLE;
    case ZIP_SOURCE_OPEN:
      // Reopening only rewinds; the bytes already in the window stay usable.
      window.sourcePosition_ = 0;
      return 0;
    case ZIP_SOURCE_READ:
      return window.ReadForSource(data, length);
    case ZIP_SOURCE_CLOSE:
      return 0;
    case ZIP_SOURCE_SEEK: {
      zip_int64_t position = zip_source_seek_compute_offset(window.sourcePosition_, window.size_,
                                                            data, length, &window.sourceError_);
      if (position < 0) return -1;
      window.sourcePosition_ = static_cast<uint64_t>(position);
      return 0;
    }
    case ZIP_SOURCE_TELL:
      return static_cast<zip_int64_t>(window.sourcePosition_);
    case ZIP_SOURCE_STAT: {
      auto* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &window.sourceError_);
      if (!st) return -1;
      zip_stat_init(st);
      st->valid = ZIP_STAT_SIZE;
      st->size = window.size_;
      return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
      return zip_error_to_data(&window.sourceError_, data, length);
    case ZIP_SOURCE_FREE:
      // Only the error is released, because the window object belongs to its creator and not to
      // libzip.
      zip_error_fini(&window.sourceError_);
      return 0;
    default:
      zip_error_set(&window.sourceError_, ZIP_ER_OPNOTSUPP, 0);
      return -1;
  }
}

zip_source_t* ArchiveWindow::MakeSource(zip_error_t* error) {
  return zip_source_function_create(SourceCallback, this, error);
}

}  // namespace vak
