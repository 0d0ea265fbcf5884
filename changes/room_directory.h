// Which room files exist, from one case-blind listing of the door
// directory, and how each is spelled on disk: what delete and compaction
// work from, so no room number costs a search of the directory. Holds a
// byte per room number and a count per 64 numbers, nothing per file.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/doorfs/door_dir.h"
#include "platform/doorfs/exact_files.h"
#include "store/room_file.h"

namespace vak {

// Whether the types the listing gives are used; kIgnored treats every room
// as unsure, as a file system that gives no types does.
enum class ListedTypes { kUsed, kIgnored };

class RoomDirectory {
 public:
  // Lists the door directory once; a listing that fails stops the
  // program with the run-time error report.
  explicit RoomDirectory(const DoorDir& door, ListedTypes types = ListedTypes::kUsed);
  // The same listing also hands every name that is no room to otherEntry,
  // so a reader of the whole door lists a large directory once.
  RoomDirectory(const DoorDir& door, const std::function<void(std::string_view)>& otherEntry,
                ListedTypes types = ListedTypes::kUsed);

  bool Exists(long room) const;
  // A second file that names the same room in another spelling, if any
  // (the first such one the listing gave).
  std::optional<std::string> SecondSpelling(long room) const;
  // The name on disk of an existing room: the spelling the case-blind
  // lookup of RoomFileName would find.
  std::string Spelling(long room) const;
  // What the listing said the existing room's file (its Spelling) is.
  ListedType TypeOf(long room) const;
  // How many rooms exist with numbers 1 to room.
  RoomNumber Rank(long room) const;
  // The highest existing room number up to the limit, or 0.
  RoomNumber HighestUpTo(long limit) const;

 private:
  void Add(RoomNumber room, std::string_view name, ListedType type);
  void CountBlocks();

  std::vector<uint8_t> kinds_;          // per number: missing, or how it is spelled and its type
  std::vector<RoomNumber> blockRanks_;  // rooms below each block of 64 numbers
  std::map<RoomNumber, std::string> otherSpellings_;
  std::map<RoomNumber, std::string> secondSpellings_;  // only a case-sensitive disk has any
};

}  // namespace vak
