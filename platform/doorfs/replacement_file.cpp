// Writing a file beside its target and renaming it into place.
#include "platform/doorfs/replacement_file.h"

#include <fcntl.h>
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

}  // namespace

ReplacementFile::ReplacementFile(const DoorDir& dir, std::string target)
    : dir_(dir), target_(std::move(target)) {}

ReplacementFile::~ReplacementFile() {
  Abandon();
}

int ReplacementFile::TryCreate() {
  Abandon();
  const std::string folder = FolderOf(target_);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    temporary_ = NextTemporaryName(folder);
    fd_.Reset(OpenDoorEntry(dir_.fd(), temporary_, O_WRONLY | O_CREAT | O_EXCL));
    if (fd_.IsOpen()) {
      ours_ = true;
      return 0;
    }
    if (errno != EEXIST) return errno;
  }
  return EEXIST;
}

int ReplacementFile::TryPutInPlace(Durability durability, bool& atRename) {
  atRename = false;
  if (!fd_.IsOpen()) return EBADF;
  int err = 0;
  if (durability == Durability::kSynced && ::fdatasync(fd_.get()) != 0) err = errno;
  struct stat old;
  if (!err && StatDoorEntry(dir_.fd(), target_, old) == 0 &&
      ::fchmod(fd_.get(), old.st_mode & 07777) != 0)
    err = errno;
  if (int closeErr = fd_.TryClose(); closeErr && !err) err = closeErr;
  if (!err && ::renameat(dir_.fd(), temporary_.c_str(), dir_.fd(), target_.c_str()) != 0) {
    err = errno;
    atRename = true;
  }
  if (err) {
    Abandon();
    return err;
  }
  ours_ = false;
  if (durability == Durability::kSynced) SyncFolder(dir_, FolderOf(target_));
  return 0;
}

void ReplacementFile::Abandon() {
  fd_.Reset();
  if (ours_) ::unlinkat(dir_.fd(), temporary_.c_str(), 0);
  ours_ = false;
}

}  // namespace vak
