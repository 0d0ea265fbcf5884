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

// What the lock file is, not a failing disk, keeps it from being opened.
bool RefusedForWhatItIs(int err) {
  return err == EISDIR || err == kNotPlainEntry || err == ELOOP || err == ENXIO ||
         err == EACCES || err == EPERM;
}

// A refused open of a lock file that is there is never a missing lock; a
// failing disk is the run-time error it always was.
[[noreturn]] void ThrowOpenFailure(const DoorDir& dir, const std::string& name, int err) {
  if (RefusedForWhatItIs(err) && dir.Resolve(name)) throw LockFileUnusable(name, err);
  ThrowFileError(err, IoKind::kOpen, name, "cannot open");
}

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
  if (fd < 0) ThrowOpenFailure(dir, name, errno);
  return fd;
}

// The lock file opened to read, never created; -1 with errno ENOENT when
// it is missing.
int OpenLockFileToRead(const DoorDir& dir, std::string_view dosPath) {
  std::optional<std::string> name = dir.Resolve(dosPath);
  if (!name) {
    errno = ENOENT;
    return -1;
  }
  int fd = OpenDoorEntry(dir.fd(), *name, O_RDONLY);
  if (fd < 0) ThrowOpenFailure(dir, *name, errno);
  return fd;
}

std::string_view Statement(int err) {
  if (err == EISDIR) return " is a folder";
  if (err == kNotPlainEntry || err == ELOOP || err == ENXIO) return " is not a plain file";
  return " cannot be opened: ";
}

std::string StatementOf(std::string_view file, int err) {
  std::string text = std::string(file) + std::string(Statement(err));
  if (text.ends_with(": ")) text += ReasonText(err);
  return text;
}

}  // namespace

LockFileUnusable::LockFileUnusable(std::string_view file, int err)
    : RunTimeError(DosCodeFromErrno(err, IoKind::kOpen), file, "cannot open", err),
      statement_(StatementOf(file, err)) {}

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

std::optional<std::string> ReadLockFileHead(const DoorDir& dir, std::string_view dosPath,
                                            size_t size, HeadRead when, bool heldExclusivelyHere) {
  UniqueFd fd(OpenLockFileToRead(dir, dosPath));
  if (!fd.IsOpen()) return std::string();
  if (when == HeadRead::kUnlessHeldExclusively && !heldExclusivelyHere) {
    int result;
    do {
      result = ::flock(fd.get(), LOCK_SH | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0 && errno == EWOULDBLOCK) return std::nullopt;
  }
  std::string head(size, '\0');
  ssize_t got;
  do {
    got = ::pread(fd.get(), head.data(), size, 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) ThrowFileError(errno, IoKind::kRead, std::string(dosPath), "cannot read");
  head.resize(static_cast<size_t>(got));
  return head;
}

void WriteLockFileHead(const DoorDir& dir, std::string_view dosPath, std::string_view bytes) {
  UniqueFd fd(OpenLockFile(dir, dosPath));
  const std::string file(dosPath);
  // One write of a few bytes at the start of the file: a kill lands before
  // or after it, and the disk writes its first sector whole.
  ssize_t put;
  do {
    put = ::pwrite(fd.get(), bytes.data(), bytes.size(), 0);
  } while (put < 0 && errno == EINTR);
  // A lock file opened read-only (the fallback above) takes no write.
  if (put < 0) ThrowFileError(errno == EBADF ? EACCES : errno, IoKind::kWrite, file, "cannot write");
  if (static_cast<size_t>(put) != bytes.size())
    ThrowFileError(ENOSPC, IoKind::kWrite, file, "cannot write");
  if (::fdatasync(fd.get()) != 0) ThrowFileError(errno, IoKind::kWrite, file, "cannot write");
  // A lock file made a moment ago must not vanish with the bytes.
  if (::fsync(dir.fd()) != 0) ThrowFileError(errno, IoKind::kWrite, file, "cannot write");
  if (Errno err = fd.TryClose()) ThrowFileError(err, IoKind::kWrite, file, "cannot write");
}

}  // namespace vak
