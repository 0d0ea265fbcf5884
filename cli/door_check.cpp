#include "cli/door_check.h"

#include <algorithm>
#include <atomic>

#include "changes/room_directory.h"
#include "cli/diagnostic.h"
#include "cli/door_files_check.h"
#include "cli/room_check.h"
#include "cli/room_graph.h"
#include "changes/room_stretches.h"
#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/dos_names.h"
#include "platform/doorfs/files.h"
#include "text/number_rule.h"

namespace vak {

namespace {

bool WithinCount(const std::optional<RoomNumber>& roomCount, RoomNumber room) {
  return !roomCount || room <= *roomCount;
}

// A room's targets in a stretch's links end with this, which no link
// that joins the graph can be.

// One stretch of room numbers, read by one worker in number order: its
// findings, and the links of its rooms that a caller can reach (every
// existing room's targets, then kEndOfRoom), joined into the graph in
// order once every stretch is read. The room for the work is kept from
// room to room, so that a room costs no allocation.
struct RoomStretch {
  long first = 0;
  long last = 0;
  FindingList findings;
  std::vector<RoomNumber> links;
  RoomLines lines;
  ShownOptionFinder options;
  std::vector<RoomNumber> targets;
};

struct RoomsRead {
  const DoorDir& door;
  const RoomDirectory& rooms;
  std::optional<RoomNumber> roomCount;
  std::atomic<long> done{0};
};

// The room's lines, or the DOS code of the failure to read them. A link
// is not read through: what check prints goes to cron's mail, and a link
// may lead to any file of the machine.
DosCode ReadRoom(const RoomsRead& read, RoomStretch& stretch, const std::string& fileName) {
  // Opened by the name the listing gave: no room costs a lookup.
  InputFile file;
  if (DosCode failed = read.door.TryOpenSpelled(fileName, file, LinkRule::kRefused)) return failed;
  try {
    ReadRoomLines(std::move(file), stretch.lines);
  } catch (const RunTimeError& error) {
    return error.dosCode();
  }
  return DosCode();
}

// Reads one room and adds its findings; gives the rooms its options lead
// to, when a caller can reach it by number.
void CheckOneRoom(const RoomsRead& read, RoomStretch& stretch, RoomNumber room) {
  const std::string fileName = read.rooms.Spelling(room);
  auto add = [&](FindingKind kind, std::string detail) {
    stretch.findings.push_back({kind, room, std::nullopt, fileName, std::move(detail)});
  };
  stretch.targets.clear();
  if (read.rooms.SecondSpelling(room))
    add(FindingKind::kTwoSpellings, "another file also names room " + FormatInteger(room) +
                                        "; the browser shows " + fileName);
  const bool withinCount = WithinCount(read.roomCount, room);
  if (!withinCount)
    add(FindingKind::kStrayRoom, "above the count of " + FormatInteger(*read.roomCount) +
                                     ": the browser cannot open it by number");
  if (DosCode failed = ReadRoom(read, stretch, fileName)) {
    if (read.door.IsSymbolicLink(fileName)) {
      add(FindingKind::kLinkedRoom,
          "a symbolic link: publish, export and map refuse the door until it is a plain file");
    } else {
      add(FindingKind::kUnreadableRoom, "cannot be read: " + DosCodeMeaning(failed));
    }
    return;
  }
  CheckRoom({read.rooms, read.roomCount}, room, fileName, stretch.lines, stretch.options,
            stretch.targets, stretch.findings);
  if (!withinCount) stretch.targets.clear();
}

void ReadStretch(RoomsRead& read, RoomStretch& stretch) {
  ForEachRoomIn(stretch.first, stretch.last, read.rooms, [&](RoomNumber room) {
    CheckOneRoom(read, stretch, room);
    stretch.links.insert(stretch.links.end(), stretch.targets.begin(), stretch.targets.end());
    stretch.links.push_back(kEndOfRoom);
    read.done.fetch_add(1, std::memory_order_relaxed);
  });
}

// Reads every room, the stretches side by side, saying how far it has come
// about ten times a second.
std::vector<RoomStretch> ReadRooms(RoomsRead& read, RoomNumber highest, long total,
                                   const CheckProgress& progress) {
  std::vector<RoomStretch> stretches;
  for (const RoomStretchBounds& bounds : SplitRoomNumbers(read.rooms, highest, total, {})) {
    RoomStretch& stretch = stretches.emplace_back();
    stretch.first = bounds.first;
    stretch.last = bounds.last;
  }
  RunStretches(
      stretches.size(), stretches.size(), [&](size_t i) { ReadStretch(read, stretches[i]); },
      [&] { progress(read.done.load(std::memory_order_relaxed), total); });
  progress(read.done.load(), total);
  return stretches;
}

// The links of every stretch, in room order; each stretch's list is given
// back as soon as it has joined.
RoomGraph JoinLinks(const RoomDirectory& rooms, RoomNumber highest,
                    std::vector<RoomStretch>& stretches) {
  size_t links = 0;
  for (const RoomStretch& stretch : stretches) links += stretch.links.size();
  RoomGraph graph(size_t(highest) + 1, links);
  for (RoomStretch& stretch : stretches) {
    AddStretchLinks(graph, rooms, stretch.first, stretch.last, stretch.links,
                    [](RoomNumber) { return true; });
    stretch.links = {};
  }
  return graph;
}

// The orphans, and the numbers within the count that have no room (a room
// deleted by hand leaves no link behind to show it), in number order.
void AddOrphansAndGaps(const RoomsRead& read, const RoomGraph& graph, RoomNumber highest,
                       FindingList& found) {
  const std::vector<bool> reached = graph.ReachedFrom(kEntrance, size_t(highest) + 1);
  const long last = std::max<long>(highest, std::clamp<long>(read.roomCount.value_or(0), 0,
                                                             kHighestRoom));
  for (long number = 1; number <= last; ++number) {
    const auto room = static_cast<RoomNumber>(number);
    if (!WithinCount(read.roomCount, room)) continue;
    if (!read.rooms.Exists(room)) {
      if (read.roomCount)
        found.push_back({FindingKind::kGap, room, std::nullopt, UpperCase(RoomFileName(room)),
                         "no room has this number, though the count is " +
                             FormatInteger(*read.roomCount)});
    } else if (!reached[room]) {
      found.push_back({FindingKind::kOrphan, room, std::nullopt, read.rooms.Spelling(room), ""});
    }
  }
}

bool ByRoom(const Finding& a, const Finding& b) { return a.room < b.room; }

void SortDoorFindings(FindingList& findings) {
  std::stable_sort(findings.begin(), findings.end(),
                   [](const Finding& a, const Finding& b) { return a.file < b.file; });
}

}  // namespace

bool DoorCheck::OnlyNotices() const {
  bool only = true;
  ForEachFinding([&](const Finding& finding) { only = only && IsNotice(finding.kind); });
  return only;
}

size_t DoorCheck::FindingCount() const {
  size_t count = orphans.size() + claimFindings.size() + doorFindings.size();
  for (const FindingList& stretch : roomFindings) count += stretch.size();
  return count;
}

void DoorCheck::ForEachFinding(const std::function<void(const Finding&)>& visit) const {
  // A merge of the lists by room; of one room, the room's own findings
  // first, then its orphan line, then claims on it.
  std::vector<const FindingList*> lists;
  for (const FindingList& stretch : roomFindings) lists.push_back(&stretch);
  lists.push_back(&orphans);
  lists.push_back(&claimFindings);
  std::vector<size_t> next(lists.size(), 0);
  for (;;) {
    const Finding* pick = nullptr;
    size_t from = 0;
    for (size_t i = 0; i < lists.size(); ++i) {
      if (next[i] == lists[i]->size()) continue;
      const Finding& candidate = (*lists[i])[next[i]];
      if (pick == nullptr || ByRoom(candidate, *pick)) pick = &candidate, from = i;
    }
    if (pick == nullptr) break;
    ++next[from];
    visit(*pick);
  }
  for (const Finding& finding : doorFindings) visit(finding);
}

DoorCheck CheckDoor(const DoorDir& door, const CheckProgress& progress) {
  DoorCheck check;
  DoorEntries entries;
  const RoomDirectory rooms(door, [&](std::string_view name) { entries.Visit(name); });
  // A change cut short leaves the rooms half old and half new until the
  // next start or changing command completes or undoes it; check changes
  // nothing, so it says so and judges no room that is about to change.
  if (entries.HasChangeInProgress()) {
    CheckWorkFiles(door, entries, check.doorFindings);
    SortDoorFindings(check.doorFindings);
    return check;
  }
  check.roomCount = CheckCountFile(door, entries, check.doorFindings);
  check.entranceExists = rooms.Exists(kEntrance);
  const RoomNumber highest = rooms.HighestUpTo(kHighestRoom);
  const long total = rooms.Rank(kHighestRoom);
  RoomsRead read{door, rooms, check.roomCount};
  std::vector<RoomStretch> stretches = ReadRooms(read, highest, total, progress);
  check.roomsRead = read.done.load();
  AddOrphansAndGaps(read, JoinLinks(rooms, highest, stretches), highest, check.orphans);
  for (RoomStretch& stretch : stretches) check.roomFindings.push_back(std::move(stretch.findings));
  CheckSysopNames(door, entries, check.doorFindings);
  CheckNodeTable(door, entries, check.claimFindings, check.doorFindings);
  CheckWorkFiles(door, entries, check.doorFindings);
  std::stable_sort(check.claimFindings.begin(), check.claimFindings.end(), ByRoom);
  SortDoorFindings(check.doorFindings);
  return check;
}

}  // namespace vak
