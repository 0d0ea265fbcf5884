// The room listing: file names parsed once into a byte per room number.
#include "changes/room_directory.h"

#include <algorithm>

#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/dos_names.h"

namespace vak {

namespace {

constexpr size_t kBlock = 64;

// How a room's file is spelled, in the order the case-blind lookup of
// "RM<n>.vak" tries spellings: the name itself, capitals, small letters,
// then any other spelling.
enum Kind : uint8_t { kMissing = 0, kAsNamed = 1, kCapitals = 2, kSmall = 3, kOther = 4 };
constexpr uint8_t kSpellingBits = 0x0f;
constexpr uint8_t kTypeShift = 4;  // two bits of ListedType
constexpr uint8_t kTypeBits = 0x30;
constexpr uint8_t kSecondSpelling = 0x80;

ListedType TypeOfListing(ListedType type, ListedTypes types) {
  return types == ListedTypes::kIgnored ? ListedType::kUnsure : type;
}

Kind SpellingKind(std::string_view name, long room) {
  std::string digits = std::to_string(room);
  if (name == "RM" + digits + ".vak") return kAsNamed;
  if (name == "RM" + digits + ".VAK") return kCapitals;
  if (name == "rm" + digits + ".vak") return kSmall;
  return kOther;
}

}  // namespace

RoomDirectory::RoomDirectory(const DoorDir& door, ListedTypes types)
    : RoomDirectory(door, [](std::string_view) {}, types) {}

RoomDirectory::RoomDirectory(const DoorDir& door,
                             const std::function<void(std::string_view)>& otherEntry,
                             ListedTypes types) {
  // A listing cut short would make rooms look missing: compaction would
  // then lower the count below them and delete would leave links to them.
  DosCode failed = ListDoorDirectory(door, [&](std::string_view name, ListedType type) {
    if (std::optional<RoomNumber> room = RoomNumberOfFileName(name)) {
      Add(*room, name, TypeOfListing(type, types));
    } else {
      otherEntry(name);
    }
  });
  if (failed) throw RunTimeError(failed);
  CountBlocks();
}

void RoomDirectory::Add(RoomNumber room, std::string_view name, ListedType type) {
  size_t index = static_cast<size_t>(room);
  if (kinds_.size() <= index) kinds_.resize(index + 1, kMissing);
  uint8_t kind = static_cast<uint8_t>(SpellingKind(name, room) |
                                      static_cast<uint8_t>(type) << kTypeShift);
  uint8_t current = kinds_[index] & kSpellingBits;
  if (current == kMissing) {
    kinds_[index] = kind;
  } else {
    // Only a case-sensitive file system holds two spellings of one room;
    // the lookup's choice is the room, the other file must not come back.
    std::string second(name);
    if ((kind & kSpellingBits) < current) {
      second = Spelling(room);
      kinds_[index] = kind;
    }
    secondSpellings_.emplace(room, std::move(second));
    kinds_[index] |= kSecondSpelling;
    return;
  }
  if ((kind & kSpellingBits) == kOther) otherSpellings_[room] = std::string(name);
}

void RoomDirectory::CountBlocks() {
  blockRanks_.assign(kinds_.size() / kBlock + 1, 0);
  RoomNumber rank = 0;
  for (size_t room = 0; room < kinds_.size(); ++room) {
    if (room % kBlock == 0) blockRanks_[room / kBlock] = rank;
    if (kinds_[room] != kMissing) ++rank;
  }
}

bool RoomDirectory::Exists(long room) const {
  return room > 0 && static_cast<size_t>(room) < kinds_.size() &&
         kinds_[static_cast<size_t>(room)] != kMissing;
}

std::optional<std::string> RoomDirectory::SecondSpelling(long room) const {
  if (!Exists(room) || (kinds_[static_cast<size_t>(room)] & kSecondSpelling) == 0)
    return std::nullopt;
  return secondSpellings_.at(static_cast<RoomNumber>(room));
}

std::string RoomDirectory::Spelling(long room) const {
  std::string digits = std::to_string(room);
  switch (kinds_[static_cast<size_t>(room)] & kSpellingBits) {
    case kAsNamed:
      return "RM" + digits + ".vak";
    case kCapitals:
      return "RM" + digits + ".VAK";
    case kSmall:
      return "rm" + digits + ".vak";
    default:
      return otherSpellings_.at(static_cast<RoomNumber>(room));
  }
}

ListedType RoomDirectory::TypeOf(long room) const {
  return static_cast<ListedType>((kinds_[static_cast<size_t>(room)] & kTypeBits) >> kTypeShift);
}

RoomNumber RoomDirectory::Rank(long room) const {
  if (room <= 0 || kinds_.empty()) return 0;
  size_t last = std::min(static_cast<size_t>(room), kinds_.size() - 1);
  size_t start = last / kBlock * kBlock;
  RoomNumber rank = blockRanks_[last / kBlock];
  for (size_t i = start; i <= last; ++i)
    if (kinds_[i] != kMissing) ++rank;
  return rank;
}

RoomNumber RoomDirectory::HighestUpTo(long limit) const {
  if (limit <= 0 || kinds_.empty()) return 0;
  for (size_t room = std::min(static_cast<size_t>(limit), kinds_.size() - 1); room > 0; --room)
    if (kinds_[room] != kMissing) return static_cast<RoomNumber>(room);
  return 0;
}

}  // namespace vak
