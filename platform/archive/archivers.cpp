// PKZIP and PKUNZIP as commands of the built-in interpreter: their command
// words, and what they print when those are wrong. The work is done by the
// engines in pack_files and unpack_archive.
#include "platform/archive/archivers.h"

#include <algorithm>

#include "platform/archive/archive_output.h"
#include "platform/archive/pack_files.h"
#include "platform/archive/unpack_archive.h"
#include "platform/doorfs/dos_names.h"

namespace vak {

namespace {

// The files of the door directory that match any of the patterns, in name
// order so that the same rooms always give the same pack; the archive
// itself is never packed into itself.
std::vector<std::string> FilesToPack(const DoorDir& door, std::string_view archivePath,
                                     const std::vector<std::string>& patterns) {
  std::optional<std::string> archive = door.Resolve(archivePath);
  std::vector<std::string> names;
  for (const std::string& pattern : patterns)
    for (std::string& name : door.ListMatching("", pattern))
      if (name != archive) names.push_back(std::move(name));
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

bool HasFolderPart(std::string_view pattern) {
  return pattern.find_first_of("\\/") != std::string_view::npos;
}

}  // namespace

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
  PackFiles(door, arguments[0], FilesToPack(door, arguments[0], patterns), out);
}

void RunPkunzip(const DoorDir& door, const std::vector<std::string>& arguments,
                const CommandOutput& output) {
  ArchiverOutput out(output);
  if (arguments.empty() || arguments.size() > 2) {
    out.Line("PKUNZIP: Usage: PKUNZIP archive [folder]");
    out.RethrowInterruption();
    return;
  }
  UnpackArchive(door, arguments[0], arguments.size() == 2 ? arguments[1] : "", out);
}

}  // namespace vak
