#include "cli/door_check.h"

#include <algorithm>

#include "cli/diagnostic.h"
#include "cli/door_files_check.h"
#include "cli/room_check.h"
#include "cli/room_graph.h"
#include "console/number_rule.h"
#include "maintenance/room_directory.h"
#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/files.h"

namespace vak {

namespace {

constexpr RoomNumber kHighestRoom = 32767;
constexpr RoomNumber kEntrance = 1;

// The door as the walk over its rooms sees it, and the room for its work,
// kept from room to room so that a room costs no allocation.
struct RoomsWalk {
  const DoorDir& door;
  const RoomDirectory& rooms;
  DoorCheck& check;
  RoomGraph graph;
  RoomLines lines;
  std::vector<ShownOptionLink> options;
  std::vector<RoomNumber> targets;
};

bool WithinCount(const DoorCheck& check, RoomNumber room) {
  return !check.roomCount || room <= *check.roomCount;
}

// The room's lines, or the DOS code of the failure to read them.
int ReadRoom(RoomsWalk& walk, const std::string& fileName) {
  // Opened by the name the listing gave: no room costs a lookup.
  InputFile file;
  if (int failed = walk.door.TryOpenSpelled(fileName, file)) return failed;
  try {
    ReadRoomLines(std::move(file), walk.lines);
  } catch (const RunTimeError& error) {
    return error.code();
  }
  return 0;
}

// Reads one room and adds its findings; its links join the graph when a
// caller can reach it by number.
void CheckOneRoom(RoomsWalk& walk, RoomNumber room) {
  const std::string fileName = walk.rooms.Spelling(room);
  std::vector<Finding>& findings = walk.check.roomFindings;
  auto add = [&](FindingKind kind, std::string detail) {
    findings.push_back({kind, room, std::nullopt, fileName, std::move(detail)});
  };
  if (walk.rooms.HasSecondSpelling(room))
    add(FindingKind::kTwoSpellings, "another file also names room " + FormatInteger(room) +
                                        "; the browser shows " + fileName);
  const bool withinCount = WithinCount(walk.check, room);
  if (!withinCount)
    add(FindingKind::kStrayRoom, "above the count of " + FormatInteger(*walk.check.roomCount) +
                                     ": the browser cannot open it by number");
  if (int failed = ReadRoom(walk, fileName)) {
    add(FindingKind::kUnreadableRoom, "cannot be read: " + DosErrorMeaning(failed));
    return;
  }
  CheckRoom({walk.rooms, walk.check.roomCount}, room, fileName, walk.lines, walk.options,
            walk.targets, findings);
  if (withinCount) walk.graph.AddLinks(room, walk.targets);
}

void AddOrphans(RoomsWalk& walk, RoomNumber highest) {
  const std::vector<bool> reached = walk.graph.ReachedFrom(kEntrance, size_t(highest) + 1);
  for (long number = 1; number <= highest; ++number) {
    const auto room = static_cast<RoomNumber>(number);
    if (!walk.rooms.Exists(room) || !WithinCount(walk.check, room) || reached[room]) continue;
    walk.check.orphans.push_back(
        {FindingKind::kOrphan, room, std::nullopt, walk.rooms.Spelling(room), ""});
  }
}

bool ByRoom(const Finding& a, const Finding& b) { return a.room < b.room; }

}  // namespace

size_t DoorCheck::FindingCount() const {
  return roomFindings.size() + orphans.size() + claimFindings.size() + doorFindings.size();
}

void DoorCheck::ForEachFinding(const std::function<void(const Finding&)>& visit) const {
  // A merge of the three lists by room; of one room, the room's own
  // findings first, then its orphan line, then claims on it.
  const std::vector<Finding>* lists[] = {&roomFindings, &orphans, &claimFindings};
  size_t next[] = {0, 0, 0};
  for (;;) {
    int pick = -1;
    for (int i = 0; i < 3; ++i) {
      if (next[i] == lists[i]->size()) continue;
      if (pick < 0 || ByRoom((*lists[i])[next[i]], (*lists[pick])[next[pick]])) pick = i;
    }
    if (pick < 0) break;
    visit((*lists[pick])[next[pick]++]);
  }
  for (const Finding& finding : doorFindings) visit(finding);
}

DoorCheck CheckDoor(const DoorDir& door, const CheckProgress& progress) {
  DoorCheck check;
  DoorEntries entries;
  const RoomDirectory rooms(door, [&](std::string_view name) { entries.Visit(name); });
  check.roomCount = CheckCountFile(door, entries, check.doorFindings);
  check.entranceExists = rooms.Exists(kEntrance);
  RoomsWalk walk{door, rooms, check, {}, {}, {}, {}};
  const RoomNumber highest = rooms.HighestUpTo(kHighestRoom);
  const long total = rooms.Rank(kHighestRoom);
  for (long number = 1; number <= highest; ++number) {
    const auto room = static_cast<RoomNumber>(number);
    if (!rooms.Exists(room)) continue;
    CheckOneRoom(walk, room);
    progress(++check.roomsRead, total);
  }
  AddOrphans(walk, highest);
  CheckSysopNames(door, entries, check.doorFindings);
  CheckNodeTable(door, entries, check.claimFindings, check.doorFindings);
  CheckWorkFiles(door, entries, check.doorFindings);
  std::stable_sort(check.claimFindings.begin(), check.claimFindings.end(), ByRoom);
  std::stable_sort(check.doorFindings.begin(), check.doorFindings.end(),
                   [](const Finding& a, const Finding& b) { return a.file < b.file; });
  return check;
}

}  // namespace vak
