// Which entries of an archive the door's PKUNZIP takes. A pack is outside
// input (sysops trade them), so only plain room files with no folder part
// are unpacked, each no larger than a room can be, and the whole within a
// limit; everything else is skipped and named.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive/zip_layout.h"

namespace vak {

// The door's room files (what the store calls kRoomFilePattern): the only
// files this PKUNZIP unpacks.
inline constexpr std::string_view kUnpackedFilePattern = "RM*.VAK";
// No room file comes near this; a larger entry is not a room.
inline constexpr uint64_t kMaxRoomFileBytes = 1u << 20;
// All the rooms a door can number, at a generous size each.
inline constexpr uint64_t kMaxUnpackedBytes = 256u << 20;
// One archive holds at most this many files without ZIP64: an end record
// counting 65535 is the mark of ZIP64 to unzippers, this one's included.
inline constexpr size_t kMaxArchiveFiles = 65534;

enum class EntryVerdict {
  kTake,        // a room file, unpacked
  kSkip,        // not a room file: skipped and named
  kCannotRead,  // a room file that cannot be unpacked: the archive is refused
};

struct EntryJudgement {
  EntryVerdict verdict = EntryVerdict::kTake;
  std::string reason;  // why it is skipped or cannot be read
};

// The verdict on one entry by its name, type, method and declared sizes.
// Names twice in one archive are the caller's to find (SpelledTwice).
EntryJudgement JudgeEntry(const ZipEntryLayout& entry);

// "RM1.VAK and rm1.vak are one room spelled twice": two names of one room
// file, in one order whichever came first ("RM1.VAK is in the archive
// twice" for one name). A pack or a door that holds
// both is refused, since which of them the door would keep depends on the
// order of a listing.
std::string SpelledTwice(const std::string& one, const std::string& other);

// A file as a pack would hold it: its exact spelling in the door
// directory, and the size and time of last change the listing found.
struct PackedFile {
  std::string name;
  uint64_t size = 0;
  int64_t modified = 0;
};

// Why this PKUNZIP would refuse a pack of these files, naming the file at
// fault (too large, too many, a room spelled twice); nothing when it would unpack them all. Every pack the door writes
// is held to it, since a backup the import refuses restores nothing.
std::optional<std::string> UnpackRefusal(const std::vector<PackedFile>& files);

// True for a DOS 8.3 name: one to eight characters, optionally a dot and
// one to three more, of the characters DOS allows in file names.
bool IsPlainDosName(std::string_view name);

}  // namespace vak
