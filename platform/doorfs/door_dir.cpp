// Case-blind names over the system's exact ones, and the guarded and
// tested file operations that every layer above uses.
#include "platform/doorfs/door_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/dos_names.h"
#include "platform/doorfs/files.h"
#include "platform/doorfs/no_replace_rename.h"

namespace vak {

std::string JoinPath(const std::string& folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  return folder + "/" + std::string(name);
}

DoorDir::DoorDir(const std::string& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) throw RunTimeError(dos::kPathNotFound);
}

DoorDir::~DoorDir() {
  if (fd_ >= 0) ::close(fd_);
}

bool DoorDir::EntryExists(const std::string& relative) const {
  struct stat st;
  return ::fstatat(fd_, relative.c_str(), &st, 0) == 0;
}

std::optional<std::string> DoorDir::ResolveIn(const std::string& folder,
                                              const std::string& name) const {
  for (const std::string& spelling : {name, UpperCase(name), LowerCase(name)}) {
    std::string candidate = JoinPath(folder, spelling);
    if (EntryExists(candidate)) return candidate;
  }
  std::optional<std::string> found;
  ForEachEntry(folder, [&](std::string_view entry) {
    if (!found && SameNameIgnoringCase(entry, name)) found = JoinPath(folder, entry);
  });
  return found;
}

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

int DoorDir::MissingCode(std::string_view dosPath) const {
  std::vector<std::string> parts = SplitDosPath(dosPath);
  std::string folder;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    std::optional<std::string> next = ResolveIn(folder, parts[i]);
    if (!next) return dos::kPathNotFound;
    folder = *next;
  }
  return dos::kFileNotFound;
}

std::string DoorDir::SpellingForWrite(std::string_view dosPath) const {
  if (std::optional<std::string> existing = Resolve(dosPath)) return *existing;
  std::vector<std::string> parts = SplitDosPath(dosPath);
  if (parts.empty()) return {};
  std::string folder;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    std::optional<std::string> next = ResolveIn(folder, parts[i]);
    folder = next ? *next : JoinPath(folder, UpperCase(parts[i]));
  }
  return JoinPath(folder, UpperCase(parts.back()));
}

bool DoorDir::FileExists(std::string_view dosPath) const {
  InputFile file;
  return TryOpenForReading(dosPath, file) == 0;
}

bool DoorDir::IsReadOnly(std::string_view dosPath) const {
  std::optional<std::string> spelling = Resolve(dosPath);
  struct stat st;
  if (!spelling || ::fstatat(fd_, spelling->c_str(), &st, 0) != 0) return false;
  return S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0;
}

bool DoorDir::IsDirectory(std::string_view dosPath) const {
  std::optional<std::string> spelling = Resolve(dosPath);
  struct stat st;
  return spelling && ::fstatat(fd_, spelling->c_str(), &st, 0) == 0 && S_ISDIR(st.st_mode);
}

int DoorDir::TryOpenForReading(std::string_view dosPath, InputFile& file) const {
  std::optional<std::string> spelling = Resolve(dosPath);
  if (!spelling) return MissingCode(dosPath);
  int fd = ::openat(fd_, spelling->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return DosCodeFromErrno(errno, IoKind::kOpen);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return dos::kAccessDenied;
  }
  file = InputFile(fd);
  return 0;
}

InputFile DoorDir::OpenForReading(std::string_view dosPath) const {
  InputFile file;
  if (int code = TryOpenForReading(dosPath, file)) throw RunTimeError(code);
  return file;
}

int DoorDir::TryRemove(std::string_view dosPath) const {
  std::optional<std::string> spelling = Resolve(dosPath);
  if (!spelling) return MissingCode(dosPath);
  if (IsReadOnly(dosPath)) return dos::kAccessDenied;
  if (::unlinkat(fd_, spelling->c_str(), 0) != 0) return DosCodeFromErrno(errno);
  return 0;
}

void DoorDir::Remove(std::string_view dosPath) const {
  if (int code = TryRemove(dosPath)) throw RunTimeError(code);
}

int DoorDir::TryRenameNoReplace(std::string_view from, std::string_view to) const {
  std::optional<std::string> source = Resolve(from);
  if (!source) return MissingCode(from);
  if (Resolve(to)) return dos::kAccessDenied;
  std::string target = SpellingForWrite(to);
  int err = RenameWithoutReplacing(fd_, *source, target);
  if (err == 0) return 0;
  // The source is there, so a missing name can only be the target's folder.
  return err == ENOENT ? dos::kPathNotFound : DosCodeFromErrno(err);
}

void DoorDir::RenameNoReplace(std::string_view from, std::string_view to) const {
  if (int code = TryRenameNoReplace(from, to)) throw RunTimeError(code);
}

int DoorDir::TryMakeDirectory(std::string_view dosPath) const {
  if (Resolve(dosPath)) return dos::kAccessDenied;
  std::string target = SpellingForWrite(dosPath);
  if (target.empty() || ::mkdirat(fd_, target.c_str(), 0777) != 0) return DosCodeFromErrno(errno);
  return 0;
}

int DoorDir::TryRemoveDirectory(std::string_view dosPath) const {
  std::optional<std::string> spelling = Resolve(dosPath);
  if (!spelling) return dos::kPathNotFound;
  if (::unlinkat(fd_, spelling->c_str(), AT_REMOVEDIR) != 0) return DosCodeFromErrno(errno);
  return 0;
}

int DoorDir::ForEachEntry(std::string_view dosDir,
                          const std::function<void(std::string_view name)>& visit) const {
  std::string folder(dosDir);
  int dirFd =
      ::openat(fd_, folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return DosCodeFromErrno(errno, IoKind::kOpen);
  DIR* dir = ::fdopendir(dirFd);
  if (!dir) {
    int code = DosCodeFromErrno(errno, IoKind::kOpen);
    ::close(dirFd);
    return code;
  }
  int code = 0;
  for (;;) {
    errno = 0;
    struct dirent* entry = ::readdir(dir);
    if (!entry) {
      if (errno != 0) code = DosCodeFromErrno(errno, IoKind::kRead);
      break;
    }
    std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    visit(name);
  }
  ::closedir(dir);
  return code;
}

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
    if (!MatchesDosPattern(name, pattern)) return;
    struct stat st;
    std::string relative = JoinPath(folder, name);
    if (::fstatat(fd_, relative.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode))
      names.emplace_back(name);
  });
  return names;
}

}  // namespace vak
