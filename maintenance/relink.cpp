/*
 * Changes link lines in room files: RelinkAllRooms builds the rule for one pair of numbers,
 * RelinkRoom applies it to a file's bytes through RelinkLines, and a room that comes out different
 * goes into the caller's ChangeSet.
 */
#include "maintenance/relink.h"

#include "console/number_rule.h"
#include "maintenance/room_bytes.h"
#include "platform/doorfs/exact_files.h"

namespace vak {

bool RelinkLines(RoomLines& lines, const LinkRewrite& rewrite) {
  bool changed = false;
  for (size_t j = 0; j < lines.size(); ++j) {
    if (lines[j] != kOptionMarker) continue;
    // With a marker at index 10 the link is at 12 and the loop goes on at 13, so a label that
    // reads like a marker starts no option.
    j += 2;  // past the label to the link
    if (j >= lines.size()) break;
    std::optional<std::string> link = rewrite(lines[j]);
    if (link && *link != lines[j]) {
      lines[j] = std::move(*link);
      changed = true;
    }
  }
  return changed;
}

bool RelinkRoom(const DoorDir& door, const std::string& spelling, const LinkRewrite& rewrite,
                ChangeSet& changes) {
  std::string bytes;
  mode_t mode = ReadExactFile(door, spelling, bytes);
  RoomLines lines = SplitRoomBytes(bytes);
  RelinkLines(lines, rewrite);
  std::string rewritten = RoomFileBytes(lines);
  // Whole files are compared, so text after a Ctrl-Z, which the split drops, counts as a
  // difference too.
  if (rewritten == bytes) return false;
  changes.Replace(spelling, mode, rewritten);
  return true;
}

void RelinkAllRooms(const DoorDir& door, const RoomDirectory& rooms, RoomNumber from, RoomNumber to,
                    int16_t count, ChangeSet& changes) {
  const std::string fromText = FormatInteger(from);
  const std::string toText = FormatInteger(to);
  LinkRewrite rewrite = [&](std::string_view link) -> std::optional<std::string> {
    if (link == fromText) return toText;
    return std::nullopt;
  };
  for (long room = 1; room <= count; ++room)
    if (rooms.Exists(room)) RelinkRoom(door, rooms.Spelling(room), rewrite, changes);
}

}  // namespace vak
