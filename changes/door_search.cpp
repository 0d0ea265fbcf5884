/*
 * Searches the rooms of a door in parallel and joins what was found in room order. SearchDoor
 * lists the door once, cuts the room numbers into stretches and has workers run them through
 * SearchStretchOfRooms and SearchRoom. A worker writes only to its own stretch and to one shared
 * atomic counter, so no lock is needed. The listing comes first because it refuses a door with a
 * journal before any room is opened.
 */
#include "changes/door_search.h"

#include <atomic>

#include "changes/room_stretches.h"
#include "changes/import_journal.h"
#include "platform/doorfs/door_entry.h"
#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/dos_names.h"
#include "platform/doorfs/exact_files.h"
#include "store/journal.h"

namespace vak {

namespace {

// Finding is mostly opening and reading small files: more workers than a
// check, which also joins every link into a graph.
constexpr StretchLimits kSearchLimits{
    .mostWorkers = 8, .leastStretch = 1024, .stretchesPerWorker = 8};

struct SearchStretch {
  RoomStretchBounds bounds;
  std::optional<RoomSearch> search;  // the worker's own copy
  std::vector<RoomFound> found;
  RoomLines lines;  // kept from room to room, so a room costs no allocation
};

// Shared by the workers. The references point at SearchDoor's arguments and locals, which outlive
// the run; only done changes.
struct DoorRead {
  const DoorDir& door;
  const RoomDirectory& rooms;
  const RoomSearch& search;
  LinkedRooms linked;
  std::atomic<long> done{0};
};

void SearchRoom(DoorRead& read, SearchStretch& stretch, RoomNumber room) {
  if (read.linked == LinkedRooms::kRefused) RefuseLinkedRoom(read.door, read.rooms, room);
  const std::string spelling = read.rooms.Spelling(room);
  std::time_t time = 0;
  // With a time limit the status call comes first, so a room it turns away is never opened.
  // Without one, only a room that was found costs a status call, made after the search.
  if (read.search.request().changedSince) {
    time = RoomFileTime(read.door, spelling);
    if (!read.search.TimeLetsThrough(time)) return;
  }
  ReadListedRoom(read.door, spelling, stretch.lines);
  if (!read.search.request().changedSince) time = 0;
  std::optional<RoomFound> found = stretch.search->Search(room, stretch.lines, time);
  if (!found) return;
  if (!read.search.request().changedSince) found->time = RoomFileTime(read.door, spelling);
  stretch.found.push_back(std::move(*found));
}

void SearchStretchOfRooms(DoorRead& read, SearchStretch& stretch) {
  ForEachRoomIn(stretch.bounds.first, stretch.bounds.last, read.rooms, [&](RoomNumber room) {
    SearchRoom(read, stretch, room);
    // Rooms turned away by their time count too, so done reaches the total. Relaxed is enough, as
    // no other data is read on the strength of this number.
    read.done.fetch_add(1, std::memory_order_relaxed);
  });
}

}  // namespace

RoomDirectory ListRoomsOfWholeDoor(const DoorDir& door) {
  std::optional<std::string> journal;
  RoomDirectory rooms(door, [&](std::string_view name) {
    // Either name is matched in any case; the first one met is kept for the message, and the
    // refusal waits until the listing is complete.
    for (std::string_view work : {kJournalFolder, kImportJournalName})
      if (!journal && SameNameIgnoringCase(name, work)) journal = std::string(name);
  });
  if (journal)
    throw DoorReadRefused(*journal +
                          " holds a change that was cut short: the rooms may be half changed "
                          "until the next change or start of vakedit completes it");
  return rooms;
}

void RefuseLinkedRoom(const DoorDir& door, const RoomDirectory& rooms, RoomNumber room) {
  // Links are listed as unsure, as are entries of a listing without types, so only these cost a
  // look at the entry.
  if (rooms.TypeOf(room) != ListedType::kUnsure) return;
  const std::string spelling = rooms.Spelling(room);
  if (LookAtExactEntry(door, spelling).kind == EntryKind::kLink)
    throw DoorReadRefused(spelling + " is a symbolic link, not a room file");
}

void ReadListedRoom(const DoorDir& door, const std::string& spelling, RoomLines& lines) {
  InputFile file;
  if (DosCode failed = door.TryOpenSpelled(spelling, file))
    throw RunTimeError(failed, spelling, "cannot read", errno);
  ReadRoomLines(std::move(file), lines);
}

std::time_t RoomFileTime(const DoorDir& door, const std::string& spelling) {
  struct stat st {};
  // A room removed since the listing fails here, and the search ends with an error instead of
  // passing over it.
  if (StatDoorEntry(door.fd(), spelling, st) != 0)
    ThrowFileError(Errno(errno), IoKind::kOpen, spelling, "cannot read");
  return st.st_mtime;
}

DoorSearchResult SearchDoor(const DoorDir& door, const RoomSearch& search,
                            const SearchProgress& progress, LinkedRooms linked) {
  const RoomDirectory rooms = ListRoomsOfWholeDoor(door);
  const RoomNumber highest = rooms.HighestUpTo(kHighestRoom);
  // The rank of the highest possible number is the count of rooms: with rooms 1, 2 and 5, highest
  // is 5 and total is 3.
  const long total = rooms.Rank(kHighestRoom);
  DoorRead read{door, rooms, search, linked};
  std::vector<SearchStretch> stretches;
  for (const RoomStretchBounds& bounds : SplitRoomNumbers(rooms, highest, total, kSearchLimits))
    stretches.emplace_back().bounds = bounds;
  // The vector no longer grows from here on, so workers can safely refer to its elements by index.
  RunStretches(
      stretches.size(), WorkersFor(total, kSearchLimits),
      [&](size_t i) {
        // Held while the stretch is read, given back after: only the
        // stretches in the workers' hands hold a pattern and a room.
        stretches[i].search.emplace(search);
        SearchStretchOfRooms(read, stretches[i]);
        stretches[i].search.reset();
        stretches[i].lines = {};
      },
      [&] { progress(read.done.load(std::memory_order_relaxed), total); });
  // Reports the final figures even if the run ended between two reports. It is called for an empty
  // door too, so progress must hold a function.
  progress(read.done.load(), total);
  DoorSearchResult result;
  result.roomsRead = read.done.load();
  // Stretches ascend and each was read in ascending order, so joining them end to end gives room
  // order without a sort.
  for (SearchStretch& stretch : stretches)
    for (RoomFound& found : stretch.found) result.rooms.push_back(std::move(found));
  return result;
}

}  // namespace vak
