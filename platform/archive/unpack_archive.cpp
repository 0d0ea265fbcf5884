// Unpacking: the archive's layout is checked first (zip_layout), every
// entry judged (entry_rules), the room files read with libzip into a
// temporary folder while their bytes are counted against what the archive
// declares, and only a complete set is put in place.
#include "platform/doorfs/door_entry.h"
#include "platform/doorfs/files.h"
#include "platform/archive/unpack_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "platform/archive/archive_window.h"
#include "platform/archive/entry_rules.h"
#include "platform/archive/zip_layout.h"
#include "platform/archive/process_settings.h"
#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/dos_names.h"
#include "platform/doorfs/folder_ops.h"
#include "platform/doorfs/unique_fd.h"

namespace vak {

namespace {

constexpr size_t kReadChunk = 64 * 1024;

struct TakenEntry {
  zip_uint64_t index = 0;
  std::string rawName;  // as the archive spells it
  std::string name;     // the file it becomes: in capitals, as DOS nodes open it
  uint32_t size = 0;
  bool stored = false;
};

// The folder the files are unpacked into first: "~VAKnnnnnnnn.TMP" beside
// the destination, removed again unless it became the destination.
class TemporaryFolder {
 public:
  TemporaryFolder(const DoorDir& door, std::string parent)
      : door_(door), parent_(std::move(parent)) {}
  ~TemporaryFolder() {
    // Best effort: a temporary folder left behind is named as a leftover
    // by check and holds no room of the door.
    if (!path_.empty()) (void)TryRemoveFolderTree(door_, path_);
  }

  // No code, or the errno of the failure.
  Errno Create() {
    for (int attempt = 0; attempt < 1000; ++attempt) {
      std::string path = NextTemporaryName(parent_);
      if (::mkdirat(door_.fd(), path.c_str(), 0777) == 0) {
        path_ = path;
        return Errno();
      }
      if (errno != EEXIST) return Errno(errno);
    }
    return Errno(EEXIST);
  }
  const std::string& path() const { return path_; }
  void Release() { path_.clear(); }

 private:
  const DoorDir& door_;
  std::string parent_;
  std::string path_;
};

bool IsSafeDestination(std::string_view destination) {
  for (const std::string& part : SplitDosPath(destination))
    if (part == "." || part == "..") return false;
  return true;
}

// Everything one run needs to say what went wrong.
struct UnpackRun {
  const DoorDir& door;
  ArchiverOutput& output;
  std::string shownArchive;

  bool Refuse(const std::string& reason) {
    output.Line("PKUNZIP: Cannot unpack " + shownArchive + ": " + reason +
                "; nothing was unpacked.");
    return false;
  }
};

// Judges every entry, naming each one skipped; false when a room file
// cannot be read, so that no incomplete set of rooms is ever unpacked.
// Two room files of the archive that name one room, in words; nothing
// when there are none. Which of them would be the room is no choice to
// make silently: the archive is refused whole.
std::optional<std::string> RoomSpelledTwice(const ZipLayout& layout) {
  std::unordered_map<std::string, std::string> names;  // the first spelling, by capitals
  for (const ZipEntryLayout& entry : layout.entries) {
    if (JudgeEntry(entry).verdict != EntryVerdict::kTake) continue;
    auto [first, added] = names.emplace(UpperCase(entry.name), entry.name);
    if (!added) return SpelledTwice(ShownName(first->second), ShownName(entry.name));
  }
  return std::nullopt;
}

ZipLayout LayoutThrough(ArchiveWindow& window, uint64_t size) {
  return ReadZipLayout(size, [&window](uint64_t offset, char* buffer, size_t length) {
    return window.Read(offset, buffer, length);
  });
}

bool ChooseEntries(UnpackRun& run, const ZipLayout& layout, std::vector<TakenEntry>& taken) {
  if (std::optional<std::string> twice = RoomSpelledTwice(layout)) return run.Refuse(*twice);
  bool readable = true;
  uint64_t total = 0;
  for (size_t i = 0; i < layout.entries.size(); ++i) {
    const ZipEntryLayout& entry = layout.entries[i];
    EntryJudgement judgement = JudgeEntry(entry);
    std::string name = UpperCase(entry.name);
    if (judgement.verdict == EntryVerdict::kSkip) {
      run.output.Line("  Skipping: " + ShownName(entry.name) + " (" + judgement.reason + ")");
    } else if (judgement.verdict == EntryVerdict::kCannotRead) {
      run.output.Line("  Cannot unpack: " + ShownName(entry.name) + " (" + judgement.reason + ")");
      readable = false;
    } else {
      total += entry.size;
      taken.push_back(TakenEntry{i, entry.name, name, entry.size, entry.method == 0});
    }
  }
  if (!readable) return run.Refuse("some of its room files cannot be read");
  if (total > kMaxUnpackedBytes) return run.Refuse("it unpacks to more than 256 MiB");
  return true;
}

// Opens the archive with libzip and checks that it sees the same entries.
zip_t* OpenWithLibzip(UnpackRun& run, ArchiveWindow& window, const ZipLayout& layout) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = window.MakeSource(&error);
  zip_t* archive =
      source ? zip_open_from_source(source, ZIP_CHECKCONS | ZIP_RDONLY, &error) : nullptr;
  if (!archive) {
    if (source) zip_source_free(source);
    run.Refuse(std::string("it is damaged (") + zip_error_strerror(&error) + ")");
    zip_error_fini(&error);
    return nullptr;
  }
  zip_error_fini(&error);
  bool same = zip_get_num_entries(archive, 0) == static_cast<zip_int64_t>(layout.entries.size());
  for (size_t i = 0; same && i < layout.entries.size(); ++i) {
    const char* name = zip_get_name(archive, i, ZIP_FL_ENC_RAW);
    same = name && layout.entries[i].name == name;
  }
  if (!same) {
    zip_discard(archive);
    run.Refuse("it is damaged (its directory reads two ways)");
    return nullptr;
  }
  return archive;
}

bool CannotWrite(UnpackRun& run, const std::string& name, Errno err) {
  return run.Refuse("cannot write " + name + ": " + DosErrorWords(DosCodeOf(err, IoKind::kWrite)));
}

// Reads one entry into the folder, never taking more bytes than the entry
// declares (libzip would hand on whatever its data inflates to).
bool UnpackEntry(UnpackRun& run, zip_t* archive, const TakenEntry& entry, const std::string& folder,
                 std::vector<char>& buffer) {
  run.output.File(entry.stored ? "Extracting" : "Inflating", entry.name);
  if (run.output.Interrupted()) return false;
  zip_file_t* file = zip_fopen_index(archive, entry.index, 0);
  if (!file) return run.Refuse(std::string("it is damaged (") + zip_strerror(archive) + ")");
  std::string path = JoinPath(folder, entry.name);
  UniqueFd out(OpenDoorEntry(run.door.fd(), path, O_WRONLY | O_CREAT | O_EXCL));
  if (!out.IsOpen()) {
    const Errno err(errno);  // before libzip's clean-up can touch it
    zip_fclose(file);
    return CannotWrite(run, entry.name, err);
  }
  uint64_t taken = 0;
  std::string damage;
  for (;;) {
    zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
    if (n < 0) damage = zip_file_strerror(file);
    if (n <= 0) break;
    taken += static_cast<uint64_t>(n);
    if (taken > entry.size) {
      damage = ShownName(entry.rawName) + " holds more than it declares";
      break;
    }
    if (Errno err = TryWriteAll(out.get(), buffer.data(), static_cast<size_t>(n))) {
      zip_fclose(file);
      return CannotWrite(run, entry.name, err);
    }
  }
  zip_fclose(file);
  if (damage.empty() && taken != entry.size)
    damage = ShownName(entry.rawName) + " holds less than it declares";
  if (!damage.empty()) return run.Refuse("it is damaged (" + damage + ")");
  zip_stat_t st;
  if (zip_stat_index(archive, entry.index, 0, &st) == 0 && (st.valid & ZIP_STAT_MTIME)) {
    struct timespec times[2] = {{st.mtime, 0}, {st.mtime, 0}};
    ::futimens(out.get(), times);
  }
  if (Errno err = out.TryClose()) return CannotWrite(run, entry.name, err);
  return true;
}

// Puts the unpacked files where they were asked for.
bool PlaceFiles(UnpackRun& run, TemporaryFolder& folder, std::string_view destination,
                const std::vector<TakenEntry>& taken) {
  bool intoExisting = SplitDosPath(destination).empty() || run.door.IsDirectory(destination);
  if (!intoExisting) {
    if (DosCode code = run.door.TryRenameNoReplace(folder.path(), destination))
      return run.Refuse("cannot make " + ShownName(destination) + ": " + DosErrorWords(code));
    folder.Release();
    return true;
  }
  std::vector<std::string> names;
  for (const TakenEntry& entry : taken) names.push_back(entry.name);
  try {
    MoveFilesToFolder(run.door, folder.path(), names, destination, OnExisting::kReplace);
  } catch (const RunTimeError& error) {
    run.output.Line("PKUNZIP: Cannot place the unpacked files: " + DosErrorWords(error.dosCode()));
    return false;
  }
  return true;
}

bool UnpackOpenArchive(UnpackRun& run, int fd, std::string_view destination) {
  struct stat info;
  if (::fstat(fd, &info) != 0) return run.Refuse("it is not a file");
  ArchiveWindow window(fd, static_cast<uint64_t>(info.st_size));
  ZipLayout layout = LayoutThrough(window, static_cast<uint64_t>(info.st_size));
  if (!layout.problem.empty()) return run.Refuse("it is damaged (" + layout.problem + ")");
  std::vector<TakenEntry> taken;
  if (!ChooseEntries(run, layout, taken)) return false;
  zip_t* archive = OpenWithLibzip(run, window, layout);
  if (!archive) return false;
  bool intoDoor = SplitDosPath(destination).empty();
  TemporaryFolder folder(run.door,
                         intoDoor ? "" : FolderOf(run.door.SpellingForWrite(destination)));
  bool unpacked = true;
  if (Errno err = folder.Create()) unpacked = CannotWrite(run, "a folder for the files", err);
  std::vector<char> buffer(kReadChunk);
  run.output.StartFiles(taken.size(), "Unpacking");
  for (size_t i = 0; unpacked && i < taken.size(); ++i)
    unpacked = UnpackEntry(run, archive, taken[i], folder.path(), buffer);
  run.output.EndFiles();
  zip_discard(archive);
  if (!unpacked || run.output.Interrupted()) return false;
  if (!PlaceFiles(run, folder, destination, taken)) return false;
  run.output.Line("Unpacked " + FileCount(taken.size()) + ".");
  return true;
}

}  // namespace

bool UnpackArchive(const DoorDir& door, std::string_view archivePath, std::string_view destination,
                   ArchiverOutput& output) {
  SettleProcessForArchives();
  UnpackRun run{door, output, ShownName(archivePath)};
  if (!IsSafeDestination(destination)) return run.Refuse("the folder named is not in the door");
  bool unpacked = false;
  {
    UniqueFd archive;
    std::optional<std::string> spelling = door.Resolve(archivePath);
    // A FIFO or a folder under the pack's name is no pack, as a missing one.
    if (spelling) archive.Reset(OpenDoorEntry(door.fd(), *spelling, O_RDONLY));
    if (!archive.IsOpen()) {
      output.Line("PKUNZIP: " + run.shownArchive + " not found.");
    } else {
      output.Line("Unpacking " + run.shownArchive);
      unpacked = UnpackOpenArchive(run, archive.get(), destination);
    }
  }
  output.RethrowInterruption();
  return unpacked;
}

std::optional<std::string> RoomSpelledTwiceIn(const DoorDir& door, std::string_view archivePath) {
  std::optional<std::string> spelling = door.Resolve(archivePath);
  if (!spelling) return std::nullopt;
  UniqueFd archive(OpenDoorEntry(door.fd(), *spelling, O_RDONLY));
  struct stat info;
  if (!archive.IsOpen() || ::fstat(archive.get(), &info) != 0) return std::nullopt;
  ArchiveWindow window(archive.get(), static_cast<uint64_t>(info.st_size));
  ZipLayout layout = LayoutThrough(window, static_cast<uint64_t>(info.st_size));
  if (!layout.problem.empty()) return std::nullopt;
  return RoomSpelledTwice(layout);
}

}  // namespace vak
