// The lock file: flock on a file that is never replaced, so the
// lock stays on the one file that every copy of the program opens.
#include "platform/doorfs/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/doorfs/door_entry.h"
#include "platform/doorfs/dos_error.h"

namespace vak {

namespace {

int OpenLockFile(const DoorDir& dir, std::string_view dosPath) {
  std::string name = dir.SpellingForWrite(dosPath);
  // Never through a link: a dangling one would create a file wherever it
  // points, outside the door.
  int fd = OpenDoorEntry(dir.fd(), name, O_RDWR | O_CREAT);
  // A lock file that someone made read-only still serves: flock needs no
  // write access.
  if (fd < 0 && errno == EACCES) {
    fd = OpenDoorEntry(dir.fd(), name, O_RDONLY);
    // No lock file to fall back on: the refused creation is what the sysop
    // must hear about, not a missing file.
    if (fd < 0) errno = EACCES;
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
  while (::flock(fd_, operation) != 0) {
    if (errno == EINTR) continue;
    int err = errno;
    ::close(fd_);
    fd_ = -1;
    if (err == EWOULDBLOCK) return;
    ThrowFileError(err, IoKind::kOpen, std::string(dosPath), "cannot lock");
  }
}

FileLock::~FileLock() {
  // Closing the file gives the lock up.
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace vak
