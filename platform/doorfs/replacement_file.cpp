// Writing a file beside its target and renaming it into place.
#include "platform/doorfs/replacement_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/doorfs/door_entry.h"
#include "platform/doorfs/files.h"

namespace vak {

namespace {

// The rename reaches the disk only with its folder: without this a crash
// could bring back the old count file or pack after the sysop saw it done.
void SyncFolder(const DoorDir& dir, const std::string& folder) {
  if (folder.empty()) {
    ::fsync(dir.fd());
    return;
  }
  UniqueFd folderFd(OpenDoorEntry(dir.fd(), folder, O_RDONLY | O_DIRECTORY));
  if (folderFd.IsOpen()) ::fsync(folderFd.get());
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The entry at path is still the file open as fd.
bool NameHolds(const DoorDir& dir, const std::string& path, int fd) {
  struct stat named, open;
  return ::fstatat(dir.fd(), path.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstat(fd, &open) == 0 && SameFile(named, open);
}

// A temporary no writer holds, opened and locked: the lock keeps a writer
// that picks the same name meanwhile from taking it (see TryCreate).
UniqueFd LockLeftOver(const DoorDir& dir, const std::string& path) {
  UniqueFd fd(OpenDoorEntry(dir.fd(), path, O_RDONLY | O_NOFOLLOW));
  if (!fd.IsOpen() || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || !NameHolds(dir, path, fd.get()))
    return UniqueFd();
  return fd;
}

}  // namespace

bool TemporaryIsLeftOver(const DoorDir& dir, const std::string& path) {
  return LockLeftOver(dir, path).IsOpen();
}

std::vector<std::string> RemoveLeftOverTemporaries(const DoorDir& dir, const std::string& folder) {
  std::vector<std::string> names;
  dir.ForEachEntry(folder, [&](std::string_view name) {
    if (IsTemporaryName(name)) names.push_back(JoinPath(folder, std::string(name)));
  });
  std::vector<std::string> removed;
  for (const std::string& path : names) {
    // Removed while locked, so a writer that gets the lock after us finds
    // the name gone and takes another.
    UniqueFd held = LockLeftOver(dir, path);
    if (held.IsOpen() && ::unlinkat(dir.fd(), path.c_str(), 0) == 0) removed.push_back(path);
  }
  return removed;
}

ReplacementFile::ReplacementFile(const DoorDir& dir, std::string target)
    : dir_(dir), target_(std::move(target)) {}

ReplacementFile::~ReplacementFile() {
  Abandon();
}

Errno ReplacementFile::TryCreate() {
  Abandon();
  const std::string folder = FolderOf(target_);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    temporary_ = NextTemporaryName(folder);
    fd_.Reset(OpenDoorEntry(dir_.fd(), temporary_, O_WRONLY | O_CREAT | O_EXCL));
    if (!fd_.IsOpen()) {
      if (errno != EEXIST) return Errno(errno);
      continue;
    }
    lockFd_.Reset(::dup(fd_.get()));
    if (!lockFd_.IsOpen()) {
      Errno err(errno);
      Abandon();
      return err;
    }
    ours_ = true;
    // Between the creation and the lock a remover may have taken the new
    // file for a leftover: then the lock is refused, or the name is gone.
    // A share without flock keeps the temporary unlocked, and so never
    // removed by another copy.
    int locked = ::flock(lockFd_.get(), LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    if (locked == EWOULDBLOCK || !NameHolds(dir_, temporary_, fd_.get())) {
      ours_ = false;
      Abandon();
      continue;
    }
    return Errno();
  }
  return Errno(EEXIST);
}

Errno ReplacementFile::TryPutInPlace(Durability durability, bool& atRename) {
  atRename = false;
  if (!fd_.IsOpen()) return Errno(EBADF);
  Errno err;
  if (durability == Durability::kSynced && ::fdatasync(fd_.get()) != 0) err = Errno(errno);
  struct stat old;
  if (!err && StatDoorEntry(dir_.fd(), target_, old) == 0 &&
      ::fchmod(fd_.get(), old.st_mode & 07777) != 0)
    err = Errno(errno);
  if (Errno closeErr = fd_.TryClose(); closeErr && !err) err = closeErr;
  if (!err && ::renameat(dir_.fd(), temporary_.c_str(), dir_.fd(), target_.c_str()) != 0) {
    err = Errno(errno);
    atRename = true;
  }
  if (err) {
    Abandon();
    return err;
  }
  ours_ = false;
  lockFd_.Reset();
  if (durability == Durability::kSynced) SyncFolder(dir_, FolderOf(target_));
  return Errno();
}

void ReplacementFile::Abandon() {
  fd_.Reset();
  if (ours_) ::unlinkat(dir_.fd(), temporary_.c_str(), 0);
  ours_ = false;
  lockFd_.Reset();  // only once the name is gone
}

}  // namespace vak
