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

#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/dos_names.h"
#include "platform/doorfs/no_replace_rename.h"

namespace vak {

namespace {

// The folder's spelling on disk ("" for the door directory), or nothing.
std::optional<std::string> ResolveFolder(const DoorDir& door, std::string_view folder) {
  if (SplitDosPath(folder).empty()) return std::string();
  return door.Resolve(folder);
}

// Every entry of a folder by its name in capitals, for case-blind lookups.
// Guarded: a folder listed only in part would let a move skip a file.
std::unordered_map<std::string, std::string> EntriesByCapitals(const DoorDir& door,
                                                               const std::string& folder) {
  std::unordered_map<std::string, std::string> entries;
  int code =
      door.ForEachEntry(folder, [&](std::string_view name) { entries.emplace(UpperCase(name), name); });
  if (code) throw RunTimeError(code);
  return entries;
}

}  // namespace

void MoveFilesToFolder(const DoorDir& door, std::string_view fromFolder,
                       const std::vector<std::string>& names, std::string_view toFolder,
                       OnExisting onExisting) {
  std::optional<std::string> from = ResolveFolder(door, fromFolder);
  std::optional<std::string> to = ResolveFolder(door, toFolder);
  if (!from || !to) throw RunTimeError(dos::kPathNotFound);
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
      throw RunTimeError(dos::kAccessDenied);
    }
    if (err == EEXIST) throw RunTimeError(dos::kAccessDenied);
    if (err != 0) ThrowDosError(err);
  }
}

namespace {

// Calls back with every file (every entry but folders) of a folder whose
// name matches the pattern, with its status. Guarded, as FilesInFolder.
void ForEachFileIn(const DoorDir& door, std::string_view folder, std::string_view pattern,
                   const std::function<void(std::string_view, const struct stat&)>& visit) {
  std::optional<std::string> resolved = ResolveFolder(door, folder);
  if (!resolved) return;
  int code = door.ForEachEntry(*resolved, [&](std::string_view name) {
    if (!pattern.empty() && !MatchesDosPattern(name, pattern)) return;
    struct stat st;
    std::string path = JoinPath(*resolved, name);
    if (::fstatat(door.fd(), path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
      visit(name, st);
  });
  if (code) throw RunTimeError(code);
}

}  // namespace

std::vector<std::string> FilesInFolder(const DoorDir& door, std::string_view folder,
                                       std::string_view pattern) {
  std::vector<std::string> files;
  ForEachFileIn(door, folder, pattern,
                [&](std::string_view name, const struct stat&) { files.emplace_back(name); });
  return files;
}

bool AnyFileReadOnly(const DoorDir& door, std::string_view folder, std::string_view pattern) {
  bool found = false;
  ForEachFileIn(door, folder, pattern, [&](std::string_view, const struct stat& st) {
    if (S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) found = true;
  });
  return found;
}

int TryRemoveFolderTree(const DoorDir& door, std::string_view folder) {
  std::optional<std::string> resolved = ResolveFolder(door, folder);
  if (!resolved) return 0;
  if (resolved->empty()) return dos::kAccessDenied;  // never the door directory itself
  std::vector<std::string> entries;
  if (int code = door.ForEachEntry(*resolved,
                                   [&](std::string_view name) { entries.emplace_back(name); }))
    return code;
  for (const std::string& name : entries) {
    std::string path = JoinPath(*resolved, name);
    if (::unlinkat(door.fd(), path.c_str(), 0) != 0 && errno != ENOENT)
      return DosCodeFromErrno(errno);
  }
  if (::unlinkat(door.fd(), resolved->c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
    return DosCodeFromErrno(errno);
  return 0;
}

void SyncDoorFiles(const DoorDir& door) {
  if (::syncfs(door.fd()) != 0) ThrowDosError(errno, IoKind::kWrite);
}

std::optional<FileIdentity> IdentifyFile(const DoorDir& door, std::string_view dosPath) {
  std::optional<std::string> spelling = door.Resolve(dosPath);
  struct stat st;
  if (!spelling || ::fstatat(door.fd(), spelling->c_str(), &st, 0) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

}  // namespace vak
