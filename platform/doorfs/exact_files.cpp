// Operations on exact on-disk names: one system call per step where the
// case-blind ones would first stat several spellings or list the folder.
#include "platform/doorfs/exact_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>

#include <cerrno>
#include <cstdio>

#include "platform/doorfs/door_entry.h"
#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/files.h"
#include "platform/doorfs/no_replace_rename.h"

namespace vak {

namespace {

constexpr size_t kFirstReadSize = 4096;

// The empty path stands for the door directory itself, but openat fails on an empty name, so it
// becomes ".".
std::string FolderArgument(const std::string& path) {
  return path.empty() ? "." : path;
}

// Refuses a path whose work folder is a link, before a call would follow it
// out of the door.
void RequireWorkFolders(const DoorDir& door, const std::string& path, const char* verb) {
  if (int err = CheckWorkFolders(door.fd(), path)) ThrowFileError(err, IoKind::kOther, path, verb);
}

// A link's listed type says nothing of its target, and some file systems give no type, so both are
// left for the visitor to settle.
ListedType ListedTypeOf(unsigned char type) {
  if (type == DT_LNK || type == DT_UNKNOWN) return ListedType::kUnsure;
  return type == DT_REG ? ListedType::kPlainFile : ListedType::kOther;
}

}  // namespace

DosCode ListDoorDirectory(
    const DoorDir& door, const std::function<void(std::string_view name, ListedType type)>& visit) {
  // Opened anew instead of handing over door.fd(): the listing closes the descriptor it gets, and
  // a fresh one starts at the first entry.
  int folderFd = OpenDoorEntry(door.fd(), ".", O_RDONLY | O_DIRECTORY);
  if (folderFd < 0) return DosCodeOf(Errno(errno), IoKind::kOpen);
  return ListOpenFolderTyped(folderFd, [&](std::string_view name, unsigned char type) {
    visit(name, ListedTypeOf(type));
  });
}

// Does not follow a link in the last part, so a link to a plain file is reported as kLink. Any
// failure of the status call, not only a missing name, gives the default entry.
ExactEntry LookAtExactEntry(const DoorDir& door, const std::string& path) {
  struct stat st;
  if (::fstatat(door.fd(), path.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
  if (S_ISLNK(st.st_mode)) return {EntryKind::kLink};
  if (S_ISDIR(st.st_mode)) return {EntryKind::kFolder};
  if (!S_ISREG(st.st_mode)) return {EntryKind::kOther};
  return {EntryKind::kPlainFile, IsReadOnlyFileMode(st.st_mode)};
}

InputFile OpenExactForReading(const DoorDir& door, const std::string& path) {
  int fd = OpenDoorEntry(door.fd(), path, O_RDONLY);
  if (fd < 0) ThrowFileError(errno, IoKind::kOpen, path, "cannot read");
  return InputFile(fd, path);
}

void ReadExactFile(const DoorDir& door, const std::string& path, std::string& bytes) {
  InputFile file = OpenExactForReading(door, path);
  // A room is a few hundred bytes: one read into a buffer larger than
  // that meets the end (a short read of a file is its end), with no call
  // to ask the size first; a relink reads every room, so calls count. A
  // folder or a FIFO under a room's name fails the open with access denied.
  size_t filled = 0;
  bytes.resize(kFirstReadSize);
  // A 300-byte file asks for 4096, gets 300 and stops. One of exactly 4096 fills the buffer, which
  // grows to 8192; the second read asks for 4096 more, gets 0 and ends the loop.
  for (;;) {
    size_t wanted = bytes.size() - filled;
    size_t got = file.Read(bytes.data() + filled, wanted);
    filled += got;
    if (got < wanted) break;
    bytes.resize(bytes.size() * 2);
  }
  bytes.resize(filled);
}

// The mask drops the file type and keeps the permission, setuid, setgid and sticky bits. A
// folder's mode is returned too; ExactPlainFileMode gives nothing for one.
std::optional<mode_t> ExactFileMode(const DoorDir& door, const std::string& path) {
  struct stat st;
  if (StatDoorEntry(door.fd(), path, st) != 0) return std::nullopt;
  return st.st_mode & 07777;
}

std::optional<mode_t> ExactPlainFileMode(const DoorDir& door, const std::string& path) {
  struct stat st;
  if (::fstatat(door.fd(), path.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return st.st_mode & 07777;
}

bool ExactEntryExists(const DoorDir& door, const std::string& path) {
  struct stat st;
  return StatDoorEntry(door.fd(), path, st) == 0;
}

ExactNewFile::ExactNewFile(const DoorDir& door, std::string path, mode_t mode)
    : door_(door), path_(std::move(path)) {
  // O_EXCL makes an existing name, even a dangling link, fail with EEXIST, so no file is emptied.
  // The destructor does not run after a throw here, so the file already there is not removed
  // either.
  fd_.Reset(OpenDoorEntry(door.fd(), path_, O_WRONLY | O_CREAT | O_EXCL, mode));
  if (!fd_.IsOpen()) ThrowFileError(errno, IoKind::kOpen, path_, "cannot create");
}

// A descriptor still open means Close was not reached, for instance because Write threw, so the
// partial file is removed. This goes through door_, so the door must outlive the object.
ExactNewFile::~ExactNewFile() {
  if (!fd_.IsOpen()) return;
  fd_.Reset();
  ::unlinkat(door_.fd(), path_.c_str(), 0);
}

void ExactNewFile::Write(std::string_view bytes) {
  if (Errno err = TryWriteAll(fd_.get(), bytes.data(), bytes.size()))
    ThrowFileError(err, IoKind::kWrite, path_, "cannot write");
}

// fchmod sets the bits exactly, whereas the mode given at creation is cut by the umask.
void ExactNewFile::SetMode(mode_t mode) {
  if (::fchmod(fd_.get(), mode) != 0) ThrowFileError(errno, IoKind::kWrite, path_, "cannot write");
}

// Makes the contents durable, not the name; that takes SyncExactDirectory on the folder. It needs
// the open descriptor, so it comes before Close.
void ExactNewFile::Sync() {
  if (::fdatasync(fd_.get()) != 0) ThrowFileError(errno, IoKind::kWrite, path_, "cannot write");
}

void ExactNewFile::Close() {
  // A delayed write error may surface only at close. The destructor skips a closed descriptor, so
  // the file is removed here, and `err` already holds the reason should unlinkat change errno.
  if (Errno err = fd_.TryClose()) {
    ::unlinkat(door_.fd(), path_.c_str(), 0);
    ThrowFileError(err, IoKind::kWrite, path_, "cannot write");
  }
}

void MakeExactDirectory(const DoorDir& door, const std::string& path) {
  if (::mkdirat(door.fd(), path.c_str(), 0777) != 0)
    ThrowFileError(errno, IoKind::kOther, path, "cannot create");
}

bool RemoveExactDirectory(const DoorDir& door, const std::string& path) {
  RequireWorkFolders(door, path, "cannot remove");
  // A work folder that is a link is refused, never taken for the folder.
  struct stat st;
  // A failed status falls through, so that unlinkat reports the reason and a missing folder still
  // returns false.
  if (StatDoorEntry(door.fd(), path, st) == 0 && !S_ISDIR(st.st_mode))
    ThrowFileError(kNotPlainEntry, IoKind::kOther, path, "cannot remove");
  if (::unlinkat(door.fd(), path.c_str(), AT_REMOVEDIR) == 0) return true;
  if (errno == ENOENT || errno == ENOTEMPTY || errno == EEXIST) return false;
  ThrowFileError(errno, IoKind::kOther, path, "cannot remove");
}

bool RemoveExactFile(const DoorDir& door, const std::string& path) {
  Errno err = TryRemoveExactFile(door, path);
  if (err == Errno(ENOENT)) return false;
  if (err) ThrowFileError(err, IoKind::kOther, path, "cannot remove");
  return true;
}

// Returns only unlinkat's failure; a work folder that is not a real folder throws even here.
Errno TryRemoveExactFile(const DoorDir& door, const std::string& path) {
  RequireWorkFolders(door, path, "cannot remove");
  return ::unlinkat(door.fd(), path.c_str(), 0) == 0 ? Errno() : Errno(errno);
}

void SyncExactDirectory(const DoorDir& door, const std::string& path) {
  UniqueFd folder(OpenDoorEntry(door.fd(), FolderArgument(path), O_RDONLY | O_DIRECTORY));
  if (!folder.IsOpen()) ThrowFileError(errno, IoKind::kOpen, path, "cannot open");
  if (int err = ::fsync(folder.get()) == 0 ? 0 : errno) ThrowFileError(err, IoKind::kWrite, path, "cannot write");
}

bool RenameExactReplacing(const DoorDir& door, const std::string& from, const std::string& to) {
  Errno err = TryRenameExactReplacing(door, from, to);
  if (err == Errno(ENOENT)) return false;
  if (err) ThrowFileError(err, IoKind::kOther, from, "cannot rename");
  return true;
}

Errno TryRenameExactReplacing(const DoorDir& door, const std::string& from, const std::string& to) {
  RequireWorkFolders(door, from, "cannot rename");
  RequireWorkFolders(door, to, "cannot rename");
  return TryRenameInCheckedFolders(door, from, to);
}

void RequireExactWorkFolders(const DoorDir& door, const std::string& path) {
  RequireWorkFolders(door, path, "cannot rename");
}

// Checks nothing itself: the work folders of both paths must have been checked before, as
// TryRenameExactReplacing does.
Errno TryRenameInCheckedFolders(const DoorDir& door, const std::string& from, const std::string& to) {
  return ::renameat(door.fd(), from.c_str(), door.fd(), to.c_str()) == 0 ? Errno() : Errno(errno);
}

MoveResult MoveExactNoReplace(const DoorDir& door, const std::string& from, const std::string& to,
                              Errno& err) {
  RequireWorkFolders(door, from, "cannot rename");
  RequireWorkFolders(door, to, "cannot rename");
  int failed = RenameWithoutReplacing(door.fd(), from, to);
  if (failed == 0) return MoveResult::kMoved;
  if (failed == EEXIST) return MoveResult::kTargetExists;
  if (failed == ENOENT) return MoveResult::kSourceMissing;
  err = Errno(failed);
  return MoveResult::kFailed;
}

DosCode TryRemoveExact(const DoorDir& door, const std::string& path) {
  struct stat st;
  if (StatDoorEntry(door.fd(), path, st) != 0) return DosCodeOf(Errno(errno), IoKind::kOpen);
  // unlinkat asks for write permission on the folder, not on the file, so the DOS read-only
  // attribute has to be enforced here.
  if (IsReadOnlyFileMode(st.st_mode)) return DosCode(dos::kAccessDenied);
  if (::unlinkat(door.fd(), path.c_str(), 0) != 0) return DosCodeOf(Errno(errno));
  return DosCode();
}

}  // namespace vak
