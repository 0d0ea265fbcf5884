// Case-blind names over the system's exact ones, and the guarded and
// tested file operations that every layer above uses.
#include "platform/doorfs/door_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/doorfs/door_entry.h"
#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/dos_names.h"
#include "platform/doorfs/files.h"
#include "platform/doorfs/no_replace_rename.h"

namespace vak {

// An empty folder adds no slash: a path beginning with one would be absolute, and the system's *at
// calls would then ignore the door's descriptor.
std::string JoinPath(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  return folder + "/" + std::string(name);
}

DoorDir::DoorDir(const std::string& path) : path_(path) {
  // Names are later looked up relative to this descriptor, not through path_. O_DIRECTORY makes a
  // plain file fail here.
  fd_.Reset(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd_.IsOpen()) throw RunTimeError(dos::kPathNotFound);
}

bool DoorDir::EntryExists(const std::string& relative) const {
  struct stat st;
  return StatDoorEntry(fd_.get(), relative, st) == 0;
}

std::optional<std::string> DoorDir::ResolveIn(const std::string& folder,
                                              const std::string& name) const {
  for (const std::string& spelling : {name, UpperCase(name), LowerCase(name)}) {
    std::string candidate = JoinPath(folder, spelling);
    if (EntryExists(candidate)) return candidate;
  }
  std::optional<std::string> found;
  // The listing runs to its end whatever is found, so the test of found keeps the first match in
  // the folder's own order.
  ForEachEntry(folder, [&](std::string_view entry) {
    if (!found && SameNameIgnoringCase(entry, name)) found = JoinPath(folder, entry);
  });
  return found;
}

// Each part is looked up in the folder as the part before it was really spelled. A path without
// parts gives nothing, so callers that accept the door directory itself must test for it first.
std::optional<std::string> DoorDir::Resolve(std::string_view dosPath) const {
  std::string folder;
  for (const std::string& part : SplitDosPath(dosPath)) {
    std::optional<std::string> next = ResolveIn(folder, part);
    if (!next) return std::nullopt;
    folder = *next;
  }
  if (folder.empty()) return std::nullopt;
  return folder;
}

// For a path that did not resolve: walks every part but the last. With A there and B missing,
// A\B\C.VAK is a path not found; with only C.VAK missing, a file not found.
int DoorDir::MissingCode(std::string_view dosPath) const {
  std::vector<std::string> parts = SplitDosPath(dosPath);
  std::string folder;
  int code = dos::kFileNotFound;
  for (size_t i = 0; i + 1 < parts.size() && code == dos::kFileNotFound; ++i) {
    std::optional<std::string> next = ResolveIn(folder, parts[i]);
    if (next) folder = *next;
    else code = dos::kPathNotFound;
  }
  // What the system says of a missing name, for the line naming the file.
  errno = ENOENT;
  return code;
}

// An existing file keeps its spelling, so writing to rm1.vak when RM1.VAK is there reaches that
// file and does not make a second one beside it.
std::string DoorDir::SpellingForWrite(std::string_view dosPath) const {
  if (std::optional<std::string> existing = Resolve(dosPath)) return *existing;
  return SpellingForNew(dosPath);
}

// Folders that exist keep their spelling and everything else is put in capitals: with a folder
// Maps, maps\new.vak becomes Maps/NEW.VAK. Nothing is created here.
std::string DoorDir::SpellingForNew(std::string_view dosPath) const {
  std::vector<std::string> parts = SplitDosPath(dosPath);
  if (parts.empty()) return {};
  std::string folder;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    std::optional<std::string> next = ResolveIn(folder, parts[i]);
    folder = next ? *next : JoinPath(folder, UpperCase(parts[i]));
  }
  return JoinPath(folder, UpperCase(parts.back()));
}

// Tests by opening, so a folder, or a file that cannot be opened for reading, counts as not there.
bool DoorDir::FileExists(std::string_view dosPath) const {
  InputFile file;
  return !TryOpenForReading(dosPath, file);
}

bool DoorDir::IsReadOnly(std::string_view dosPath) const {
  std::optional<std::string> spelling = Resolve(dosPath);
  return spelling && IsReadOnlySpelling(*spelling);
}

// False also when the entry cannot be looked at; the operation that follows then meets the failure
// itself.
bool DoorDir::IsReadOnlySpelling(const std::string& spelling) const {
  struct stat st;
  return StatDoorEntry(fd_.get(), spelling, st) == 0 && IsReadOnlyFileMode(st.st_mode);
}

bool DoorDir::IsDirectory(std::string_view dosPath) const {
  std::optional<std::string> spelling = Resolve(dosPath);
  struct stat st;
  return spelling && StatDoorEntry(fd_.get(), *spelling, st) == 0 && S_ISDIR(st.st_mode);
}

DosCode DoorDir::TryOpenForReading(std::string_view dosPath, InputFile& file) const {
  std::optional<std::string> spelling = Resolve(dosPath);
  if (!spelling) return DosCode(MissingCode(dosPath));
  return TryOpenSpelled(*spelling, file);
}

// Takes the real spelling and makes no case-blind search. When the open fails, file is left as it
// was.
DosCode DoorDir::TryOpenSpelled(const std::string& spelling, InputFile& file, LinkRule links) const {
  // Anything but a regular file (a folder, a FIFO) is refused as DOS
  // refuses to open a folder.
  int fd = OpenDoorEntry(fd_.get(), spelling,
                         links == LinkRule::kRefused ? O_RDONLY | O_NOFOLLOW : O_RDONLY);
  if (fd < 0) return DosCode(DosCodeFromErrno(errno, IoKind::kOpen));
  file = InputFile(fd, spelling);
  return DosCode();
}

// The link itself is looked at; were it followed, its target's type would come back and the test
// could not succeed.
bool DoorDir::IsSymbolicLink(const std::string& spelling) const {
  struct stat st;
  return ::fstatat(fd_.get(), spelling.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISLNK(st.st_mode);
}

InputFile DoorDir::OpenForReading(std::string_view dosPath) const {
  InputFile file;
  // The Try methods leave the system's reason in errno beside the DOS code, and the throwing forms
  // pass both on. Nothing that may change errno belongs between the two.
  if (DosCode code = TryOpenForReading(dosPath, file))
    throw RunTimeError(code, dosPath, "cannot read", errno);
  return file;
}

DosCode DoorDir::TryRemove(std::string_view dosPath) const {
  std::optional<std::string> spelling = Resolve(dosPath);
  if (!spelling) return DosCode(MissingCode(dosPath));
  // The system lets a read-only file be unlinked when its folder is writable, so the DOS rule has
  // to be kept here.
  if (IsReadOnlySpelling(*spelling)) {
    errno = EACCES;
    return DosCode(dos::kAccessDenied);
  }
  if (int err = CheckWorkFolders(fd_.get(), *spelling)) {
    errno = err;
    return DosCode(DosCodeFromErrno(err));
  }
  if (::unlinkat(fd_.get(), spelling->c_str(), 0) != 0) return DosCode(DosCodeFromErrno(errno));
  return DosCode();
}

void DoorDir::Remove(std::string_view dosPath) const {
  if (DosCode code = TryRemove(dosPath)) throw RunTimeError(code, dosPath, "cannot remove", errno);
}

DosCode DoorDir::TryRenameNoReplace(std::string_view from, std::string_view to) const {
  std::optional<std::string> source = Resolve(from);
  if (!source) return DosCode(MissingCode(from));
  // A system that tells case apart would let RM1.VAK and rm1.vak stand side by side, so the target
  // is looked for case-blind first. This also refuses to change only the case of a file's own
  // name.
  if (Resolve(to)) {
    errno = EEXIST;
    return DosCode(dos::kAccessDenied);
  }
  // A work file that is a link would become a room that is one, pointing
  // wherever the link pointed.
  struct stat st;
  if (IsWorkName(*source) && (StatDoorEntry(fd_.get(), *source, st) != 0 ||
                              !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))) {
    errno = kNotPlainEntry;
    return DosCode(dos::kAccessDenied);
  }
  std::string target = SpellingForNew(to);
  int err = RenameWithoutReplacing(fd_.get(), *source, target);
  if (err == 0) return DosCode();
  // The source is there, so a missing name can only be the target's folder.
  errno = err;
  return DosCode(err == ENOENT ? dos::kPathNotFound : DosCodeFromErrno(err));
}

void DoorDir::RenameNoReplace(std::string_view from, std::string_view to) const {
  if (DosCode code = TryRenameNoReplace(from, to))
    throw RunTimeError(code, from, "cannot rename", errno);
}

// Makes the last folder of the path only; its parent must exist. A name already taken is access
// denied whatever holds it, and errno tells a plain file or folder from another kind of entry.
DosCode DoorDir::TryMakeDirectory(std::string_view dosPath) const {
  if (std::optional<std::string> existing = Resolve(dosPath)) {
    struct stat st;
    bool plain = StatDoorEntry(fd_.get(), *existing, st) == 0 && (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode));
    errno = plain ? EEXIST : kNotPlainEntry;
    return DosCode(dos::kAccessDenied);
  }
  std::string target = SpellingForNew(dosPath);
  if (target.empty() || ::mkdirat(fd_.get(), target.c_str(), 0777) != 0) return DosCode(DosCodeFromErrno(errno));
  return DosCode();
}

// The folder is opened as spelled, without a case-blind search, so callers resolve it first. An
// empty one means the door directory.
DosCode DoorDir::ForEachEntry(std::string_view dosDir,
                              const std::function<void(std::string_view name)>& visit) const {
  std::string folder(dosDir);
  int dirFd = OpenDoorEntry(fd_.get(), folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
  if (dirFd < 0) return DosCodeOf(Errno(errno), IoKind::kOpen);
  return ListOpenFolder(dirFd, visit);
}

// Returns bare names as they are spelled on disk, without the folder, and regular files only. A
// folder that does not resolve gives an empty list, the same as no match.
std::vector<std::string> DoorDir::ListMatching(std::string_view dosDir,
                                               std::string_view pattern) const {
  std::string folder;
  if (!SplitDosPath(dosDir).empty()) {
    std::optional<std::string> resolved = Resolve(dosDir);
    if (!resolved) return {};
    folder = *resolved;
  }
  std::vector<std::string> names;
  ForEachEntry(folder, [&](std::string_view name) {
    // The pattern is tested first, so that only matching names cost a look at the file.
    if (!MatchesDosPattern(name, pattern)) return;
    struct stat st;
    std::string relative = JoinPath(folder, name);
    if (StatDoorEntry(fd_.get(), relative, st) == 0 && S_ISREG(st.st_mode))
      names.emplace_back(name);
  });
  return names;
}

}  // namespace vak
