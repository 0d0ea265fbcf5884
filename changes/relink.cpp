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

// Rooms read, relinked and staged at once before their steps are listed
// in order: enough for the threads, little memory (a step per room).
constexpr long kRoomsInBlock = 128;
constexpr size_t kLeastRoomsPerThread = 16;

// The room's step when it changes: its new bytes are staged at once.
std::optional<JournalStep> ReadAndRelink(const DoorDir& door, long room,
                                         const std::string& spelling, const ChangeSet& changes) {
  std::string bytes;
  ReadExactFile(door, spelling, bytes);
  std::optional<std::string> relinked = RelinkedBytes(bytes, changes.relink());
  if (!relinked) return std::nullopt;
  // Asked only of the few rooms rewritten: the new file keeps the old
  // one's permission bits, and a read-only room stays as it is.
  std::optional<mode_t> mode = ExactFileMode(door, spelling);
  if (!mode) throw RunTimeError(dos::kFileNotFound);
  return changes.Stage(static_cast<size_t>(room), spelling, *mode, *relinked, MarkOf(bytes));
}

}  // namespace

void RelinkRoomsInOrder(const DoorDir& door, const RoomDirectory& rooms, long first, long last,
                        ChangeSet& changes,
                        const std::function<void(long room, bool staged)>& after) {
  const Relink& relink = changes.relink();
  auto deleted = [&](long room) {
    return std::find(relink.cleared.begin(), relink.cleared.end(), room) != relink.cleared.end();
  };
  std::vector<std::optional<JournalStep>> block;
  for (long start = first; start <= last; start += kRoomsInBlock) {
    const long end = std::min(last, start + kRoomsInBlock - 1);
    block.assign(static_cast<size_t>(end - start + 1), std::nullopt);
    // A room that cannot be read throws the error the reads in order meet
    // first, before any step of the block is listed.
    MakeThrowingCallsAtOnce(
        block.size(),
        [&](size_t i) {
          const long room = start + static_cast<long>(i);
          if (rooms.Exists(room) && !deleted(room))
            block[i] = ReadAndRelink(door, room, rooms.Spelling(room), changes);
        },
        kLeastRoomsPerThread);
    for (long room = start; room <= end; ++room) {
      const std::optional<JournalStep>& step = block[static_cast<size_t>(room - start)];
      if (step) changes.AddStaged(*step);
      after(room, step.has_value());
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
