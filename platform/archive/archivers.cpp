// PKZIP and PKUNZIP as commands of the built-in interpreter: their command
// words, and what they print when those are wrong. The work is done by the
// engines in pack_files and unpack_archive.
#include "platform/archive/archivers.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/archive/archive_output.h"
#include "platform/archive/pack_files.h"
#include "platform/archive/unpack_archive.h"
#include "platform/doorfs/dos_names.h"

namespace vak {

namespace {

// The regular files of the door directory that match any of the patterns,
// with their sizes and times, in name order so that the same rooms always
// give the same pack; the archive itself is never packed into itself. One
// listing and one status per file: PKZIP asks nothing more of them.
std::vector<PackedFile> FilesToPack(const DoorDir& door, std::string_view archivePath,
                                    const std::vector<std::string>& patterns) {
  std::optional<std::string> archive = door.Resolve(archivePath);
  std::vector<PackedFile> files;
  door.ForEachEntry("", [&](std::string_view name) {
    if (name == archive) return;
    auto matches = [name](const std::string& pattern) { return MatchesDosPattern(name, pattern); };
    if (std::none_of(patterns.begin(), patterns.end(), matches)) return;
    struct stat st;
    std::string spelling(name);
    if (::fstatat(door.fd(), spelling.c_str(), &st, 0) == 0 && S_ISREG(st.st_mode))
      files.push_back(PackedFile{spelling, static_cast<uint64_t>(st.st_size), st.st_mtime});
  });
  std::sort(files.begin(), files.end(),
            [](const PackedFile& a, const PackedFile& b) { return a.name < b.name; });
  return files;
}

bool HasFolderPart(std::string_view pattern) {
  return pattern.find_first_of("\\/") != std::string_view::npos;
}

}  // namespace

bool PackMatchingFiles(const DoorDir& door, std::string_view archivePath,
                       const std::vector<std::string>& patterns, const CommandOutput& output,
                       const FileProgress& progress) {
  ArchiverOutput out(output, progress);
  return PackFiles(door, archivePath, FilesToPack(door, archivePath, patterns), out);
}

bool UnpackRoomPack(const DoorDir& door, std::string_view archivePath, std::string_view folder,
                    const CommandOutput& output, const FileProgress& progress) {
  ArchiverOutput out(output, progress);
  return UnpackArchive(door, archivePath, folder, out);
}

void RunPkzip(const DoorDir& door, const std::vector<std::string>& arguments,
              const CommandOutput& output) {
  ArchiverOutput out(output);
  if (arguments.size() < 2) {
    out.Line("PKZIP: Usage: PKZIP archive pattern...");
    out.RethrowInterruption();
    return;
  }
  std::vector<std::string> patterns(arguments.begin() + 1, arguments.end());
  if (std::any_of(patterns.begin(), patterns.end(), HasFolderPart)) {
    out.Line("PKZIP: Only files of the current directory can be packed.");
    out.RethrowInterruption();
    return;
  }
  (void)PackMatchingFiles(door, arguments[0], patterns, output);
}

void RunPkunzip(const DoorDir& door, const std::vector<std::string>& arguments,
                const CommandOutput& output) {
  ArchiverOutput out(output);
  if (arguments.empty() || arguments.size() > 2) {
    out.Line("PKUNZIP: Usage: PKUNZIP archive [folder]");
    out.RethrowInterruption();
    return;
  }
  (void)UnpackRoomPack(door, arguments[0], arguments.size() == 2 ? arguments[1] : "", output);
}

}  // namespace vak
