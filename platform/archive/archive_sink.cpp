// Buffered random-access writing of a new archive and its atomic commit.
#include "platform/doorfs/door_entry.h"
#include "platform/doorfs/files.h"
#include "platform/archive/archive_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vak {

namespace {

constexpr size_t kBufferLimit = 1u << 20;

}  // namespace

ArchiveSink::ArchiveSink(const DoorDir& door, std::string target)
    : door_(door), target_(std::move(target)), folder_(FolderOf(target_)) {}

ArchiveSink::~ArchiveSink() {
  Rollback();
}

int ArchiveSink::Begin() {
  Rollback();
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string name = NextTemporaryName(folder_);
    fd_ = OpenDoorEntry(door_.fd(), name, O_RDWR | O_CREAT | O_EXCL);
    if (fd_ >= 0) {
      temporary_ = name;
      buffer_.clear();
      bufferStart_ = position_ = size_ = 0;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

// Writes go to the buffer when they touch or extend it; anywhere else the
// buffer is written out first and starts again at the new position.
int ArchiveSink::Write(const void* data, size_t size) {
  if (fd_ < 0) return EBADF;
  uint64_t bufferEnd = bufferStart_ + buffer_.size();
  if (position_ < bufferStart_ || position_ > bufferEnd) {
    if (int err = Flush()) return err;
  }
  if (buffer_.empty()) bufferStart_ = position_;
  size_t at = static_cast<size_t>(position_ - bufferStart_);
  if (at + size > buffer_.size()) buffer_.resize(at + size);
  std::memcpy(buffer_.data() + at, data, size);
  position_ += size;
  if (position_ > size_) size_ = position_;
  if (buffer_.size() >= kBufferLimit && position_ == bufferStart_ + buffer_.size()) return Flush();
  return 0;
}

int ArchiveSink::Flush() {
  const char* data = buffer_.data();
  size_t left = buffer_.size();
  uint64_t offset = bufferStart_;
  while (left > 0) {
    ssize_t n = ::pwrite(fd_, data, left, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    left -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  buffer_.clear();
  bufferStart_ = position_;
  return 0;
}

int ArchiveSink::Commit() {
  if (fd_ < 0) return EBADF;
  int err = Flush();
  // The pack may be the sysop's only backup: it reaches the disk before it
  // replaces the old one.
  if (!err && ::fdatasync(fd_) != 0) err = errno;
  struct stat old;
  if (!err && ::fstatat(door_.fd(), target_.c_str(), &old, 0) == 0 &&
      ::fchmod(fd_, old.st_mode & 07777) != 0)
    err = errno;
  if (::close(fd_) != 0 && !err) err = errno;
  fd_ = -1;
  if (!err && ::renameat(door_.fd(), temporary_.c_str(), door_.fd(), target_.c_str()) != 0)
    err = errno;
  if (err) {
    Rollback();
    return err;
  }
  temporary_.clear();
  int folderFd = OpenDoorEntry(door_.fd(), folder_.empty() ? "." : folder_, O_RDONLY | O_DIRECTORY);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
  return 0;
}

void ArchiveSink::Rollback() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlinkat(door_.fd(), temporary_.c_str(), 0);
  temporary_.clear();
  buffer_.clear();
}

}  // namespace vak
