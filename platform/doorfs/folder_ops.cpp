// Moving, listing and removing whole folders of the door directory with
// one listing each, and syncing the door's file system.
#include "platform/doorfs/folder_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <unordered_map>

#include "platform/doorfs/door_entry.h"
#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/files.h"
#include "platform/doorfs/dos_names.h"
#include "platform/doorfs/no_replace_rename.h"
#include "platform/doorfs/unique_fd.h"

namespace vak {

namespace {

// The folder's spelling on disk ("" for the door directory), or nothing.
// Guarded: a work folder that is not a real folder (a link out of the
// door) is refused, so no file is moved out or listed through it.
std::optional<std::string> ResolveFolder(const DoorDir& door, std::string_view folder) {
  if (SplitDosPath(folder).empty()) return std::string();
  std::optional<std::string> resolved = door.Resolve(folder);
  struct stat st;
  if (resolved && IsWorkName(*resolved) &&
      (StatDoorEntry(door.fd(), *resolved, st) != 0 || !S_ISDIR(st.st_mode)))
    throw RunTimeError(dos::kAccessDenied, *resolved, "cannot open", kNotPlainEntry);
  return resolved;
}

// Every entry of a folder by its name in capitals, for case-blind lookups.
// Guarded: a folder listed only in part would let a move skip a file.
std::unordered_map<std::string, std::string> EntriesByCapitals(const DoorDir& door,
                                                               const std::string& folder) {
  std::unordered_map<std::string, std::string> entries;
  DosCode code =
      door.ForEachEntry(folder, [&](std::string_view name) { entries.emplace(UpperCase(name), name); });
  if (code) throw RunTimeError(code, folder, "cannot list", errno);
  return entries;
}

}  // namespace

void MoveFilesToFolder(const DoorDir& door, std::string_view fromFolder,
                       const std::vector<std::string>& names, std::string_view toFolder,
                       OnExisting onExisting) {
  std::optional<std::string> from = ResolveFolder(door, fromFolder);
  std::optional<std::string> to = ResolveFolder(door, toFolder);
  if (!from || !to)
    throw RunTimeError(dos::kPathNotFound, from ? toFolder : fromFolder, "cannot open", ENOENT);
  std::unordered_map<std::string, std::string> present = EntriesByCapitals(door, *to);
  for (const std::string& name : names) {
    std::string source = JoinPath(*from, name);
    std::string capitals = UpperCase(name);
    auto existing = present.find(capitals);
    int err = 0;
    if (existing == present.end()) {
      err = RenameWithoutReplacing(door.fd(), source, JoinPath(*to, name));
      if (err == 0) present.emplace(capitals, name);
    } else if (onExisting == OnExisting::kReplace) {
      std::string target = JoinPath(*to, existing->second);
      if (::renameat(door.fd(), source.c_str(), door.fd(), target.c_str()) != 0) err = errno;
    } else {
      throw RunTimeError(dos::kAccessDenied, source, "cannot rename", EEXIST);
    }
    if (err == EEXIST) throw RunTimeError(dos::kAccessDenied, source, "cannot rename", err);
    if (err != 0) ThrowFileError(err, IoKind::kOther, source, "cannot rename");
  }
}

DosCode TryRemoveFolderTree(const DoorDir& door, std::string_view folder) {
  if (SplitDosPath(folder).empty()) return DosCode(dos::kAccessDenied);  // never the door directory itself
  std::optional<std::string> resolved = door.Resolve(folder);
  if (!resolved) return DosCode();
  // Emptied through a descriptor of the folder itself, opened without
  // following a link: a link in its place is refused, and one swapped in
  // meanwhile still cannot lead the removal out of the door.
  UniqueFd opened(OpenDoorEntry(door.fd(), *resolved, O_RDONLY | O_DIRECTORY | O_NOFOLLOW));
  if (!opened.IsOpen()) {
    if (errno == ENOENT) return DosCode();
    return DosCodeOf(Errno(errno == ENOTDIR ? kNotPlainEntry : errno), IoKind::kOpen);
  }
  int listFd = ::dup(opened.get());
  std::vector<std::string> entries;
  DosCode code =
      listFd < 0
          ? DosCodeOf(Errno(errno))
          : ListOpenFolder(listFd, [&](std::string_view name) { entries.emplace_back(name); });
  for (size_t i = 0; !code && i < entries.size(); ++i) {
    if (::unlinkat(opened.get(), entries[i].c_str(), 0) != 0 && errno != ENOENT)
      code = DosCodeOf(Errno(errno));
  }
  opened.Reset();
  if (code) return code;
  if (::unlinkat(door.fd(), resolved->c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
    return DosCodeOf(Errno(errno));
  return DosCode();
}

void SyncDoorFiles(const DoorDir& door) {
  if (::syncfs(door.fd()) != 0) ThrowDosError(errno, IoKind::kWrite);
}

std::optional<FileIdentity> IdentifyFile(const DoorDir& door, std::string_view dosPath) {
  std::optional<std::string> spelling = door.Resolve(dosPath);
  if (!spelling) return std::nullopt;
  return IdentifyExactFile(door, *spelling);
}

std::optional<FileIdentity> IdentifyExactFile(const DoorDir& door, const std::string& spelling) {
  struct stat st;
  if (StatDoorEntry(door.fd(), spelling, st) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

bool IsSameEntry(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace vak
