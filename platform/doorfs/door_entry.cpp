// Work names, and the opens and status calls that every file operation of
// the door directory goes through.
#include "platform/doorfs/door_entry.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/unique_fd.h"
#include "platform/doorfs/dos_names.h"

namespace vak {

namespace {

constexpr std::string_view kLockNames[] = {"NODES.LCK", "VAKEDIT.LCK"};

std::string_view LeafOf(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Whether the last part of the path is a work entry or lies in a work
// folder, so that it must not be followed through a link.
bool IsWorkPath(std::string_view path) {
  if (IsWorkName(LeafOf(path))) return true;
  size_t start = 0;
  for (size_t slash = path.find('/'); slash != std::string_view::npos;
       slash = path.find('/', start)) {
    if (IsWorkName(path.substr(start, slash - start))) return true;
    start = slash + 1;
  }
  return false;
}

}  // namespace

bool IsWorkName(std::string_view name) {
  std::string capitals = UpperCase(name);
  if (capitals.starts_with("~VAK") || capitals.starts_with("WORK0.")) return true;
  for (std::string_view lock : kLockNames)
    if (capitals == lock) return true;
  return false;
}

int CheckWorkFolders(int dirFd, const std::string& path) {
  size_t start = 0;
  for (size_t slash = path.find('/'); slash != std::string::npos;
       start = slash + 1, slash = path.find('/', start)) {
    if (!IsWorkName(std::string_view(path).substr(start, slash - start))) continue;
    struct stat st;
    std::string folder = path.substr(0, slash);
    if (::fstatat(dirFd, folder.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
      return kNotPlainEntry;
  }
  return 0;
}

int OpenDoorEntry(int dirFd, const std::string& path, int flags, mode_t mode) {
  if (int err = CheckWorkFolders(dirFd, path)) {
    errno = err;
    return -1;
  }
  flags |= O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (IsWorkPath(path)) flags |= O_NOFOLLOW;
  UniqueFd fd(::openat(dirFd, path.c_str(), flags, mode));
  if (!fd.IsOpen()) {
    // A link refused by O_NOFOLLOW, a FIFO with no reader opened to write.
    if (errno == ELOOP || errno == ENXIO) errno = kNotPlainEntry;
    return -1;
  }
  if ((flags & O_DIRECTORY) || (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL)) return fd.Release();
  // Kept even where a listing just called the entry a plain file: by the
  // open it may have become a folder or a link to a device, and a read of
  // one that never ends (a zero device) would fill memory, not the room.
  // O_NONBLOCK alone keeps a FIFO from hanging, not that. An fstat of the
  // open descriptor looks nothing up by name: the cheapest of the four
  // calls (open, fstat, read, close) that reading a room costs.
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    int err = S_ISDIR(st.st_mode) ? EISDIR : kNotPlainEntry;
    fd.Reset();
    errno = err;
    return -1;
  }
  return fd.Release();
}

int StatDoorEntry(int dirFd, const std::string& path, struct stat& st) {
  if (int err = CheckWorkFolders(dirFd, path)) {
    errno = err;
    return -1;
  }
  return ::fstatat(dirFd, path.c_str(), &st, IsWorkPath(path) ? AT_SYMLINK_NOFOLLOW : 0);
}

DosCode ListOpenFolder(int folderFd, const std::function<void(std::string_view name)>& visit) {
  return ListOpenFolderTyped(folderFd, [&](std::string_view name, unsigned char) { visit(name); });
}

DosCode ListOpenFolderTyped(
    int folderFd, const std::function<void(std::string_view name, unsigned char type)>& visit) {
  // Closed on every way out, a visitor that throws too.
  UniqueFd folder(folderFd);
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(folder.get()), &::closedir);
  if (!dir) return DosCodeOf(Errno(errno), IoKind::kOpen);
  folder.Release();  // the listing closes it now
  DosCode code;
  for (;;) {
    errno = 0;
    struct dirent* entry = ::readdir(dir.get());
    if (!entry) {
      code = DosCodeOf(Errno(errno), IoKind::kRead);
      break;
    }
    std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    visit(name, entry->d_type);
  }
  return code;
}

}  // namespace vak
