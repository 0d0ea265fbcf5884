// Buffered random-access writing of a new archive.
#include "platform/archive/archive_sink.h"

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/doorfs/files.h"

namespace vak {

namespace {

constexpr size_t kBufferLimit = 1u << 20;

}  // namespace

Errno ArchiveSink::Begin() {
  Rollback();
  bufferStart_ = position_ = size_ = 0;
  return file_.TryCreate();
}

// Writes go to the buffer when they touch or extend it; anywhere else the
// buffer is written out first and starts again at the new position.
Errno ArchiveSink::Write(const void* data, size_t size) {
  if (file_.fd() < 0) return Errno(EBADF);
  uint64_t bufferEnd = bufferStart_ + buffer_.size();
  if (position_ < bufferStart_ || position_ > bufferEnd) {
    if (Errno err = Flush()) return err;
  }
  if (buffer_.empty()) bufferStart_ = position_;
  size_t at = static_cast<size_t>(position_ - bufferStart_);
  if (at + size > buffer_.size()) buffer_.resize(at + size);
  std::memcpy(buffer_.data() + at, data, size);
  position_ += size;
  if (position_ > size_) size_ = position_;
  if (buffer_.size() >= kBufferLimit && position_ == bufferStart_ + buffer_.size()) return Flush();
  return Errno();
}

Errno ArchiveSink::Flush() {
  if (!buffer_.empty()) {
    if (::lseek(file_.fd(), static_cast<off_t>(bufferStart_), SEEK_SET) < 0) return Errno(errno);
    if (Errno err = TryWriteAll(file_.fd(), buffer_.data(), buffer_.size())) return err;
  }
  buffer_.clear();
  bufferStart_ = position_;
  return Errno();
}

Errno ArchiveSink::Commit() {
  if (file_.fd() < 0) return Errno(EBADF);
  if (Errno err = Flush()) {
    Rollback();
    return err;
  }
  // The pack may be the sysop's only backup: it reaches the disk before it
  // replaces the old one.
  bool atRename = false;
  return file_.TryPutInPlace(Durability::kSynced, atRename);
}

void ArchiveSink::Rollback() {
  file_.Abandon();
  buffer_.clear();
}

}  // namespace vak
