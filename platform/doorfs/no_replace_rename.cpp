// A rename that refuses an existing target, on local disks and on the
// shares a door is kept on: first the kernel's no-replace rename; where the
// file system lacks it (NFS, FUSE shares such as sshfs) a hard link, which
// refuses an existing target too, then the old name goes; where hard links
// are refused as well (an SMB share of the DOS machine) a plain rename after
// a check that the target is not there, which is all the door's own DOS
// nodes ever have.
#include "platform/doorfs/no_replace_rename.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace vak {

namespace {

bool SameFile(int dirFd, const std::string& a, const std::string& b) {
  struct stat first, second;
  return ::fstatat(dirFd, a.c_str(), &first, 0) == 0 &&
         ::fstatat(dirFd, b.c_str(), &second, 0) == 0 && first.st_ino == second.st_ino &&
         first.st_dev == second.st_dev;
}

// The last step of a move by link. A name already gone was removed by
// whoever finished the same move: the file is under its new name.
Errno DropOldName(int dirFd, const std::string& from) {
  if (::unlinkat(dirFd, from.c_str(), 0) != 0 && errno != ENOENT) return Errno(errno);
  return Errno();
}

Errno RenameAfterCheck(int dirFd, const std::string& from, const std::string& to) {
  struct stat st;
  if (::fstatat(dirFd, to.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return Errno(EEXIST);
  if (::renameat(dirFd, from.c_str(), dirFd, to.c_str()) != 0) return Errno(errno);
  return Errno();
}

Errno RenameByLink(int dirFd, const std::string& from, const std::string& to) {
  if (::linkat(dirFd, from.c_str(), dirFd, to.c_str(), 0) == 0) return DropOldName(dirFd, from);
  const int err = errno;
  // A move cut short between the link and the unlink left the file under
  // both names: finishing it is dropping the old one.
  if (err == EEXIST && SameFile(dirFd, from, to)) return DropOldName(dirFd, from);
  if (err == EPERM || err == EOPNOTSUPP || err == ENOSYS) return RenameAfterCheck(dirFd, from, to);
  return Errno(err);
}

}  // namespace

Errno RenameWithoutReplacing(int dirFd, const std::string& from, const std::string& to) {
  if (::renameat2(dirFd, from.c_str(), dirFd, to.c_str(), RENAME_NOREPLACE) == 0) return Errno();
  if (errno != EINVAL && errno != ENOSYS) return Errno(errno);
  return RenameByLink(dirFd, from, to);
}

}  // namespace vak
