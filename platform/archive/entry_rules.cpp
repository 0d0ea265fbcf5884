// The door's rules for archive entries, as pure functions of their headers.
#include "platform/archive/entry_rules.h"

#include <algorithm>
#include <unordered_map>

#include "platform/doorfs/dos_names.h"

namespace vak {

namespace {

// JudgeEntry rules on one entry of an archive from its header alone; UnpackRefusal rules on a
// whole list of files. Both use IsRoomFileName and kMaxRoomFileBytes, so a room too large for one
// is too large for the other. Neither refuses a single file for being no room, though
// UnpackRefusal still counts it towards kMaxArchiveFiles. Nothing here keeps state or touches the
// disk.
constexpr uint16_t kEncryptedFlags = 0x0001 | 0x0040;  // traditional and strong encryption
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr uint32_t kDosDirectory = 0x10;
constexpr uint32_t kDosVolumeLabel = 0x08;
constexpr uint32_t kUnixTypeMask = 0170000;
constexpr uint32_t kUnixRegularFile = 0100000;

bool IsDosNameCharacter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(c) != std::string_view::npos;
}

bool IsNamePart(std::string_view part, size_t maxLength) {
  if (part.empty() || part.size() > maxLength) return false;
  for (char c : part)
    if (!IsDosNameCharacter(c)) return false;
  return true;
}

// Unix-like hosts keep the file's type in the high half of the attributes.
bool HostKeepsUnixMode(uint16_t versionMadeBy) {
  int host = versionMadeBy >> 8;
  return host == 3 || host == 19;  // Unix, OS X
}

bool IsPlainFile(const ZipEntryLayout& entry) {
  if (entry.externalAttributes & (kDosDirectory | kDosVolumeLabel)) return false;
  if (!HostKeepsUnixMode(entry.versionMadeBy)) return true;
  // Mode 0100644 in the high half masks to 0100000 and passes; a symbolic link's 0120777 masks to
  // 0120000 and does not. Zero means that no type was recorded.
  uint32_t type = (entry.externalAttributes >> 16) & kUnixTypeMask;
  return type == 0 || type == kUnixRegularFile;
}

std::string MethodName(uint16_t method) {
  switch (method) {
    case 1:
      return "shrunk";
    case 2:
    case 3:
    case 4:
    case 5:
      return "reduced";
    case 6:
      return "imploded";
    case 9:
      return "deflate64";
    case 12:
      return "bzip2";
    case 14:
      return "LZMA";
    default:
      return "method " + std::to_string(method);
  }
}

bool IsRoomFileName(std::string_view name) {
  return IsPlainDosName(name) && MatchesDosPattern(name, kUnpackedFilePattern);
}

EntryJudgement Skip(std::string reason) {
  return {EntryVerdict::kSkip, std::move(reason)};
}
EntryJudgement CannotRead(std::string reason) {
  return {EntryVerdict::kCannotRead, std::move(reason)};
}

}  // namespace

bool IsPlainDosName(std::string_view name) {
  size_t dot = name.find('.');
  if (dot == std::string_view::npos) return IsNamePart(name, 8);
  // Only the first dot splits the name: A.B.C leaves B.C, which fails on its dot, and RM1. leaves
  // an empty part, which fails as well.
  return IsNamePart(name.substr(0, dot), 8) && IsNamePart(name.substr(dot + 1), 3);
}

EntryJudgement JudgeEntry(const ZipEntryLayout& entry) {
  const std::string& name = entry.name;
  if (name.find_first_of("/\\:") != std::string::npos) return Skip("it has a folder part");
  if (!IsPlainFile(entry)) return Skip("it is not a plain file");
  if (!IsRoomFileName(name)) return Skip("it is not a room file");
  // The skipping tests come before this one, so an encrypted text file is merely passed over,
  // while an encrypted room file makes the archive unreadable.
  if (entry.flags & kEncryptedFlags) return CannotRead("it is encrypted");
  if (entry.method != kStored && entry.method != kDeflated)
    return CannotRead("it is packed by a method this PKUNZIP cannot read (" +
                      MethodName(entry.method) + ")");
  if (entry.size > kMaxRoomFileBytes) return CannotRead("it is larger than any room, over 1 MiB");
  // Stored data is not compressed, so its two lengths must be equal.
  if (entry.method == kStored && entry.compressedSize != entry.size)
    return CannotRead("its sizes disagree");
  return {};
}

std::string SpelledTwice(const std::string& one, const std::string& other) {
  if (one == other) return one + " is in the archive twice";
  return std::min(one, other) + " and " + std::max(one, other) + " are one room spelled twice";
}

std::optional<std::string> UnpackRefusal(const std::vector<PackedFile>& files) {
  if (files.size() > kMaxArchiveFiles)
    return std::to_string(files.size()) + " files are more than one pack holds (" +
           std::to_string(kMaxArchiveFiles) + ")";
  uint64_t total = 0;
  std::unordered_map<std::string, std::string> rooms;  // the first spelling, by capitals
  for (const PackedFile& file : files) {
    // Files that are no room are skipped by the unpack, whatever their size.
    if (!IsRoomFileName(file.name)) continue;
    // An entry already there is kept: after RM1.VAK, rm1.vak has the same capitals, is not added,
    // and first still gives RM1.VAK for the message.
    auto [first, added] = rooms.emplace(UpperCase(file.name), file.name);
    if (!added) return SpelledTwice(first->second, file.name);
    if (file.size > kMaxRoomFileBytes)
      return file.name + " is larger than 1 MiB, more than the import takes for a room";
    // The sum cannot overflow: at most 65534 files of at most 1 MiB each stay below 64 GiB.
    // Exactly 256 full-sized rooms still pass.
    total += file.size;
  }
  if (total > kMaxUnpackedBytes)
    return "the rooms come to more than 256 MiB, more than an import takes";
  return std::nullopt;
}

}  // namespace vak
