#include "cli/door_check.h"

#include <algorithm>

#include "cli/door_files_check.h"
#include "cli/diagnostic.h"
#include "cli/room_check.h"
#include "cli/room_graph.h"
#include "console/number_rule.h"
#include "maintenance/room_directory.h"
#include "platform/doorfs/dos_error.h"

namespace vak {

namespace {

constexpr RoomNumber kHighestRoom = 32767;
constexpr RoomNumber kEntrance = 1;

struct RoomsWalk {
  const DoorDir& door;
  const RoomDirectory& rooms;
  std::optional<RoomNumber> roomCount;
  std::vector<Finding>& findings;
};

bool WithinCount(const RoomsWalk& walk, RoomNumber room) {
  return !walk.roomCount || room <= *walk.roomCount;
}

// Reads one room and adds its findings; its links join the graph when a
// caller can reach it by number.
void CheckOneRoom(RoomsWalk& walk, RoomNumber room, RoomGraph& graph) {
  const std::string fileName = walk.rooms.Spelling(room);
  auto add = [&](FindingKind kind, std::string detail) {
    walk.findings.push_back({kind, room, std::nullopt, fileName, std::move(detail)});
  };
  if (walk.rooms.HasSecondSpelling(room))
    add(FindingKind::kTwoSpellings, "another file also names room " + FormatInteger(room) +
                                        "; the browser shows " + fileName);
  if (!WithinCount(walk, room))
    add(FindingKind::kStrayRoom, "above the count of " + FormatInteger(*walk.roomCount) +
                                     ": the browser cannot open it by number");
  RoomLines lines;
  try {
    lines = ReadRoomLines(walk.door, fileName);
  } catch (const RunTimeError& error) {
    add(FindingKind::kUnreadableRoom, "cannot be read: " + DosErrorMeaning(error.code()));
    return;
  }
  std::vector<RoomNumber> targets =
      CheckRoom({walk.rooms, walk.roomCount}, room, fileName, lines, walk.findings);
  if (WithinCount(walk, room)) graph.AddLinks(room, targets);
}

void AddOrphans(const RoomsWalk& walk, const RoomGraph& graph, RoomNumber highest) {
  const std::vector<bool> reached = graph.ReachedFrom(kEntrance, size_t(highest) + 1);
  const std::string why = walk.rooms.Exists(kEntrance)
                              ? "no chain of options from room 1 leads here"
                              : "room 1 does not exist, so no room can be reached";
  for (long number = 1; number <= highest; ++number) {
    const auto room = static_cast<RoomNumber>(number);
    if (!walk.rooms.Exists(room) || !WithinCount(walk, room)) continue;
    if (reached[room]) continue;
    walk.findings.push_back(
        {FindingKind::kOrphan, room, std::nullopt, walk.rooms.Spelling(room), why});
  }
}

// Room findings by room (a room's own in the order found), then the
// others by file name.
void SortFindings(std::vector<Finding>& findings) {
  std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
    if (a.room.has_value() != b.room.has_value()) return a.room.has_value();
    if (a.room) return *a.room < *b.room;
    return a.file < b.file;
  });
}

}  // namespace

DoorCheck CheckDoor(const DoorDir& door, const CheckProgress& progress) {
  DoorCheck check;
  const RoomDirectory rooms(door);
  RoomsWalk walk{door, rooms, CheckCountFile(door, check.findings), check.findings};
  const RoomNumber highest = rooms.HighestUpTo(kHighestRoom);
  const long total = rooms.Rank(kHighestRoom);
  RoomGraph graph;
  for (long number = 1; number <= highest; ++number) {
    const auto room = static_cast<RoomNumber>(number);
    if (!rooms.Exists(room)) continue;
    CheckOneRoom(walk, room, graph);
    progress(++check.roomsRead, total);
  }
  AddOrphans(walk, graph, highest);
  CheckSysopNames(door, check.findings);
  CheckNodeTable(door, check.findings);
  CheckDoorEntries(door, check.findings);
  SortFindings(check.findings);
  return check;
}

}  // namespace vak
