#include "changes/relink.h"

#include <algorithm>

#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/exact_files.h"

namespace vak {

bool RelinkRoom(const DoorDir& door, const std::string& spelling, const Relink& relink,
                ChangeSet& changes) {
  std::string bytes;
  ReadExactFile(door, spelling, bytes);
  std::optional<std::string> rewritten = RelinkedBytes(bytes, relink);
  if (!rewritten) return false;
  // Asked only of the few rooms rewritten: the new file keeps the old
  // one's permission bits, and a read-only room stays as it is.
  std::optional<mode_t> mode = ExactFileMode(door, spelling);
  if (!mode) throw RunTimeError(dos::kFileNotFound);
  changes.Replace(spelling, *mode, *rewritten, bytes);
  return true;
}

size_t ClearLinksInAllRooms(const DoorDir& door, const RoomDirectory& rooms, int16_t count,
                            ChangeSet& changes, ChangeProgress& progress) {
  const Relink& relink = changes.relink();
  auto deleted = [&](long room) {
    return std::find(relink.cleared.begin(), relink.cleared.end(), room) != relink.cleared.end();
  };
  size_t staged = 0;
  const size_t total = count > 0 ? static_cast<size_t>(count) : 0;
  for (long room = 1; room <= count; ++room) {
    progress.Step(static_cast<size_t>(room - 1), total);
    if (rooms.Exists(room) && !deleted(room) &&
        RelinkRoom(door, rooms.Spelling(room), relink, changes))
      ++staged;
  }
  progress.Step(total, total);
  return staged;
}

}  // namespace vak
