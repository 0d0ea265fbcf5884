// Operations on exact on-disk names: one system call per step where the
// case-blind ones would first stat several spellings or list the folder.
#include "platform/doorfs/exact_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/no_replace_rename.h"

namespace vak {

namespace {

constexpr size_t kFirstReadSize = 4096;

const char* FolderArgument(const std::string& path) {
  return path.empty() ? "." : path.c_str();
}

}  // namespace

InputFile OpenExactForReading(const DoorDir& door, const std::string& path) {
  int fd = ::openat(door.fd(), path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowDosError(errno, IoKind::kOpen);
  InputFile file(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) throw RunTimeError(dos::kAccessDenied);
  return file;
}

void ReadExactFile(const DoorDir& door, const std::string& path, std::string& bytes) {
  int fd = ::openat(door.fd(), path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowDosError(errno, IoKind::kOpen);
  InputFile file(fd);
  // A room is a few hundred bytes: one read into a buffer larger than
  // that meets the end (a short read of a file is its end), with no call
  // to ask the size first; a relink reads every room, so calls count. A
  // folder under a room's name fails the read with access denied.
  size_t filled = 0;
  bytes.resize(kFirstReadSize);
  for (;;) {
    size_t wanted = bytes.size() - filled;
    size_t got = file.Read(bytes.data() + filled, wanted);
    filled += got;
    if (got < wanted) break;
    bytes.resize(bytes.size() * 2);
  }
  bytes.resize(filled);
}

std::optional<mode_t> ExactFileMode(const DoorDir& door, const std::string& path) {
  struct stat st;
  if (::fstatat(door.fd(), path.c_str(), &st, 0) != 0) return std::nullopt;
  return st.st_mode & 07777;
}

bool ExactEntryExists(const DoorDir& door, const std::string& path) {
  struct stat st;
  return ::fstatat(door.fd(), path.c_str(), &st, 0) == 0;
}

ExactNewFile::ExactNewFile(const DoorDir& door, std::string path, mode_t mode)
    : door_(door), path_(std::move(path)) {
  fd_ = ::openat(door.fd(), path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd_ < 0) ThrowDosError(errno, IoKind::kOpen);
}

ExactNewFile::~ExactNewFile() {
  if (fd_ < 0) return;
  ::close(fd_);
  ::unlinkat(door_.fd(), path_.c_str(), 0);
}

void ExactNewFile::Write(std::string_view bytes) {
  const char* data = bytes.data();
  size_t size = bytes.size();
  while (size > 0) {
    ssize_t n = ::write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowDosError(errno, IoKind::kWrite);
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

void ExactNewFile::SetMode(mode_t mode) {
  if (::fchmod(fd_, mode) != 0) ThrowDosError(errno, IoKind::kWrite);
}

void ExactNewFile::Sync() {
  if (::fdatasync(fd_) != 0) ThrowDosError(errno, IoKind::kWrite);
}

void ExactNewFile::Close() {
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    int err = errno;
    ::unlinkat(door_.fd(), path_.c_str(), 0);
    ThrowDosError(err, IoKind::kWrite);
  }
}

void MakeExactDirectory(const DoorDir& door, const std::string& path) {
  if (::mkdirat(door.fd(), path.c_str(), 0777) != 0) ThrowDosError(errno);
}

bool RemoveExactDirectory(const DoorDir& door, const std::string& path) {
  if (::unlinkat(door.fd(), path.c_str(), AT_REMOVEDIR) == 0) return true;
  if (errno == ENOENT || errno == ENOTEMPTY || errno == EEXIST) return false;
  ThrowDosError(errno);
}

bool RemoveExactFile(const DoorDir& door, const std::string& path) {
  if (::unlinkat(door.fd(), path.c_str(), 0) == 0) return true;
  if (errno == ENOENT) return false;
  ThrowDosError(errno);
}

void SyncExactDirectory(const DoorDir& door, const std::string& path) {
  int fd = ::openat(door.fd(), FolderArgument(path), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) ThrowDosError(errno, IoKind::kOpen);
  int err = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  if (err) ThrowDosError(err, IoKind::kWrite);
}

bool RenameExactReplacing(const DoorDir& door, const std::string& from, const std::string& to) {
  if (::renameat(door.fd(), from.c_str(), door.fd(), to.c_str()) == 0) return true;
  if (errno == ENOENT) return false;
  ThrowDosError(errno);
}

MoveResult MoveExactNoReplace(const DoorDir& door, const std::string& from, const std::string& to) {
  int err = RenameWithoutReplacing(door.fd(), from, to);
  if (err == 0) return MoveResult::kMoved;
  if (err == EEXIST) return MoveResult::kTargetExists;
  if (err == ENOENT) return MoveResult::kSourceMissing;
  ThrowDosError(err);
}

int TryRemoveExact(const DoorDir& door, const std::string& path) {
  struct stat st;
  if (::fstatat(door.fd(), path.c_str(), &st, 0) != 0)
    return DosCodeFromErrno(errno, IoKind::kOpen);
  if (S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) return dos::kAccessDenied;
  if (::unlinkat(door.fd(), path.c_str(), 0) != 0) return DosCodeFromErrno(errno);
  return 0;
}

}  // namespace vak
