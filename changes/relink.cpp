#include "changes/relink.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/doorfs/calls_at_once.h"
#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/exact_files.h"

namespace vak {

namespace {

// Rooms read and relinked at once before they are staged in order: enough
// for the threads, little memory (a changed room is held as its new bytes).
constexpr long kRoomsInBlock = 1024;

struct RelinkedRoom {
  std::optional<std::string> bytes;  // the new bytes, when the room changes
  RoomMark asRead;
  mode_t mode = 0;
};

RelinkedRoom ReadAndRelink(const DoorDir& door, const std::string& spelling,
                           const Relink& relink) {
  RelinkedRoom room;
  std::string bytes;
  ReadExactFile(door, spelling, bytes);
  room.bytes = RelinkedBytes(bytes, relink);
  if (!room.bytes) return room;
  room.asRead = MarkOf(bytes);
  // Asked only of the few rooms rewritten: the new file keeps the old
  // one's permission bits, and a read-only room stays as it is.
  std::optional<mode_t> mode = ExactFileMode(door, spelling);
  if (!mode) throw RunTimeError(dos::kFileNotFound);
  room.mode = *mode;
  return room;
}

}  // namespace

void RelinkRoomsInOrder(const DoorDir& door, const RoomDirectory& rooms, long first, long last,
                        ChangeSet& changes,
                        const std::function<void(long room, bool staged)>& after) {
  const Relink& relink = changes.relink();
  auto deleted = [&](long room) {
    return std::find(relink.cleared.begin(), relink.cleared.end(), room) != relink.cleared.end();
  };
  std::vector<RelinkedRoom> block;
  for (long start = first; start <= last; start += kRoomsInBlock) {
    const long end = std::min(last, start + kRoomsInBlock - 1);
    block.assign(static_cast<size_t>(end - start + 1), RelinkedRoom{});
    // A room that cannot be read throws the error the reads in order meet
    // first, before any room of the block is staged.
    MakeThrowingCallsAtOnce(block.size(), [&](size_t i) {
      const long room = start + static_cast<long>(i);
      if (rooms.Exists(room) && !deleted(room))
        block[i] = ReadAndRelink(door, rooms.Spelling(room), relink);
    });
    for (long room = start; room <= end; ++room) {
      RelinkedRoom& relinked = block[static_cast<size_t>(room - start)];
      if (relinked.bytes)
        changes.Replace(rooms.Spelling(room), relinked.mode, *relinked.bytes, relinked.asRead);
      after(room, relinked.bytes.has_value());
      relinked = RelinkedRoom{};
    }
  }
}

size_t ClearLinksInAllRooms(const DoorDir& door, const RoomDirectory& rooms, int16_t count,
                            ChangeSet& changes, ChangeProgress& progress) {
  size_t staged = 0;
  const size_t total = count > 0 ? static_cast<size_t>(count) : 0;
  RelinkRoomsInOrder(door, rooms, 1, count, changes, [&](long room, bool changed) {
    progress.Step(static_cast<size_t>(room), total);
    if (changed) ++staged;
  });
  progress.Step(total, total);
  return staged;
}

}  // namespace vak
