/*
 * Looks at, makes, syncs, moves and removes folders named by whole paths, mostly by turning a
 * failed system call's errno into an Errno. Plain moves and the fallback of the exchange share
 * RenameWithoutReplacing with AT_FDCWD, so relative paths start at the working directory. No state
 * is kept between calls.
 */
#include "platform/doorfs/outside_folders.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/doorfs/no_replace_rename.h"

namespace vak {

namespace {

// On failure kind is kMissing too, so callers must check the code first. Only ENOENT counts as
// missing: a path that runs through a plain file gives ENOTDIR, an error.
Errno Look(const std::string& path, PathKind& kind, bool throughLinks) {
  struct stat info {};
  kind = PathKind::kMissing;
  if ((throughLinks ? stat(path.c_str(), &info) : lstat(path.c_str(), &info)) != 0)
    return errno == ENOENT ? Errno() : Errno(errno);
  kind = S_ISDIR(info.st_mode)   ? PathKind::kFolder
         : S_ISREG(info.st_mode) ? PathKind::kPlainFile
                                 : PathKind::kOther;
  return Errno();
}

}  // namespace

Errno LookAtPath(const std::string& path, PathKind& kind) {
  return Look(path, kind, false);
}

Errno LookThroughPath(const std::string& path, PathKind& kind) {
  return Look(path, kind, true);
}

Errno MakeFreshFolder(std::string& pattern) {
  if (!mkdtemp(pattern.data())) return Errno(errno);
  // A web server reads the site as another user.
  chmod(pattern.c_str(), 0755);
  return Errno();
}

UniqueFd OpenFolder(const std::string& path) {
  return UniqueFd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

UniqueFd CreateNewFileIn(int folderFd, const std::string& name) {
  // O_EXCL refuses a name already there, even a dangling link, with EEXIST.
  return UniqueFd(openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
}

Errno SyncFolderFileSystem(int folderFd) {
  return syncfs(folderFd) == 0 ? Errno() : Errno(errno);
}

Errno MoveFolderWithoutReplacing(const std::string& from, const std::string& to) {
  return RenameWithoutReplacing(AT_FDCWD, from, to);
}

Errno ExchangeFolders(const std::string& a, const std::string& b, std::string asidePattern) {
  if (renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return Errno();
  // Only these two codes lead to the fallback; after another one nothing has moved.
  if (errno != EINVAL && errno != ENOSYS) return Errno(errno);
  if (!mkdtemp(asidePattern.data())) return Errno(errno);
  const std::string& aside = asidePattern;
  rmdir(aside.c_str());  // only the name was wanted; taken again by a rename that never replaces
  // With a new and b old: old goes aside, new becomes b, then old becomes a.
  if (Errno err = RenameWithoutReplacing(AT_FDCWD, b, aside)) return err;
  if (Errno err = RenameWithoutReplacing(AT_FDCWD, a, b)) {
    (void)RenameWithoutReplacing(AT_FDCWD, aside, b);  // b back in its place
    return err;
  }
  return RenameWithoutReplacing(AT_FDCWD, aside, a);
}

std::string RemoveFolderAtPath(const std::string& path) {
  std::error_code error;
  // A path that is already missing is no error here and gives "".
  std::filesystem::remove_all(path, error);
  return error ? error.message() : "";
}

}  // namespace vak
