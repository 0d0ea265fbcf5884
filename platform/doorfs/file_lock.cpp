// The lock file: flock on a file that is never replaced, so the
// lock stays on the one file that every copy of the program opens.
#include "platform/doorfs/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/doorfs/door_entry.h"
#include "platform/doorfs/dos_error.h"

namespace vak {

namespace {

int OpenLockFile(const DoorDir& dir, std::string_view dosPath) {
  std::string name = dir.SpellingForWrite(dosPath);
  // Never through a link for vakedit's own lock files: a dangling one would
  // create a file wherever it points, outside the door.
  int fd = OpenDoorEntry(dir.fd(), name, O_RDWR | O_CREAT);
  // A lock file that someone made read-only, or one on a write-protected
  // disk, still serves: flock needs no write access.
  if (fd < 0 && (errno == EACCES || errno == EROFS)) {
    int refused = errno;
    fd = OpenDoorEntry(dir.fd(), name, O_RDONLY);
    // No lock file to fall back on: the refused creation is what the sysop
    // must hear about, not a missing file.
    if (fd < 0) errno = refused;
  }
  if (fd < 0) ThrowFileError(errno, IoKind::kOpen, name, "cannot open");
  return fd;
}

}  // namespace

FileLock::FileLock(const DoorDir& dir, std::string_view dosPath, LockWait wait,
                                     LockMode mode)
    : fd_(OpenLockFile(dir, dosPath)) {
  int operation = mode == LockMode::kShared ? LOCK_SH : LOCK_EX;
  if (wait == LockWait::kGiveUp) operation |= LOCK_NB;
  while (::flock(fd_.get(), operation) != 0) {
    if (errno == EINTR) continue;
    int err = errno;
    fd_.Reset();
    if (err == EWOULDBLOCK) return;
    ThrowFileError(err, IoKind::kOpen, std::string(dosPath), "cannot lock");
  }
}

bool IsLockFileHeld(const DoorDir& dir, std::string_view dosPath) {
  std::optional<std::string> name = dir.Resolve(dosPath);
  if (!name) return false;
  UniqueFd fd(::openat(dir.fd(), name->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (!fd.IsOpen()) return false;
  int result;
  do {
    result = ::flock(fd.get(), LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result != 0 && errno == EWOULDBLOCK;
}

}  // namespace vak
