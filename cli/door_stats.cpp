/*
 * Counts a whole door in one pass over its rooms and folds the result into one DoorStats. The
 * rooms are split into stretches of numbers, and each stretch gathers its own counts, author
 * tallies and links, while the listing, the sysop names and one progress counter are shared. After
 * all stretches have ended their counts are joined, and their links go into one graph whose
 * distances from room 1 give the orphans and the farthest room. The count file's number limits
 * that graph, not the other counts.
 */
#include "cli/door_stats.h"

#include <algorithm>
#include <atomic>
#include <map>

#include "changes/door_search.h"
#include "cli/room_graph.h"
#include "changes/room_search.h"
#include "changes/room_stretches.h"
#include "platform/doorfs/dos_error.h"
#include "store/room_count.h"
#include "store/sysop_names.h"

namespace vak {

namespace {

// A room's targets in a stretch's links end with this, which no room is.

struct StatsStretch {
  RoomStretchBounds bounds;
  DoorStats counts;  // rooms, words, options, dead ends, times
  std::map<std::string, AuthorTally> authors;
  std::vector<RoomNumber> links;
  RoomLines lines;
};

struct StatsRead {
  const DoorDir& door;
  const RoomDirectory& rooms;
  const SysopNames& names;
  // Atomic because the stretches add to it while the progress callback reads it.
  std::atomic<long> done{0};
};

// The body as the page shows it, counted: words (a name put in counts as
// its words, a code inside a word does not split it), options, links.
struct BodyCount {
  const SysopNames& names;
  std::vector<RoomNumber>& links;
  long words = 0;
  long written = 0;
  long unwritten = 0;
  // Kept from one piece of text to the next, so "Mc", a code that shows nothing, then "Coy" count
  // as one word.
  bool inWord = false;
  void Words(std::string_view text) {
    for (char byte : text) {
      // Without the cast, bytes from 128 up would be negative where char is signed and would count
      // as blanks.
      const bool blank = static_cast<unsigned char>(byte) <= ' ';
      if (!blank && !inWord) ++words;
      inWord = !blank;
    }
  }
  void BodyLine() { inWord = false; }
  void Text(size_t, std::string_view text) { Words(text); }
  void Code(MarkupMeaning meaning) {
    if (meaning.action == MarkupAction::kFirstName) Words(names.firstName);
    if (meaning.action == MarkupAction::kLastName) Words(names.lastName);
  }
  // A link that yields no number still counts as a written option, but adds no target to the
  // graph.
  void Option(std::string_view, std::string_view linkLine) {
    const std::optional<RoomNumber> link = ShownLink(linkLine);
    if (link == RoomNumber{0}) {
      ++unwritten;
    } else {
      ++written;
      if (link) links.push_back(*link);
    }
  }
  void LineEnd() {}
};

// On equal times the room already held stays.
void Later(std::optional<TimedRoom>& newest, TimedRoom room) {
  if (!newest || room.time > newest->time) newest = room;
}
void Earlier(std::optional<TimedRoom>& oldest, TimedRoom room) {
  if (!oldest || room.time < oldest->time) oldest = room;
}

void CountRoom(StatsRead& read, StatsStretch& stretch, RoomNumber room) {
  RefuseLinkedRoom(read.door, read.rooms, room);
  const std::string spelling = read.rooms.Spelling(room);
  ReadListedRoom(read.door, spelling, stretch.lines);
  const TimedRoom timed{room, RoomFileTime(read.door, spelling)};
  RoomBodyLines source{stretch.lines};
  BodyCount body{read.names, stretch.links};
  WalkShownBody(source, body);
  // Added even for a room without links, so each room keeps its place: a room leading to 7 and 9,
  // then one leading nowhere, give 7, 9, end, end.
  stretch.links.push_back(kEndOfRoom);
  DoorStats& counts = stretch.counts;
  ++counts.rooms;
  counts.words += body.words;
  counts.optionsWritten += body.written;
  counts.optionsUnwritten += body.unwritten;
  // One unwritten option is enough to keep a room from being a dead end.
  if (body.written + body.unwritten == 0) ++counts.deadEnds;
  Later(counts.newest, timed);
  Earlier(counts.oldest, timed);
  // The author is the fourth line; shorter rooms are tallied together under the empty name.
  const std::string author = stretch.lines.size() > 3 ? ShownText(stretch.lines[3]) : "";
  AuthorTally& tally = stretch.authors[author];
  ++tally.rooms;
  tally.words += body.words;
  // The first room is taken whatever its time, since the default time of 0 would otherwise win
  // over a file dated 0 or earlier.
  if (tally.rooms == 1 || timed.time > tally.newest.time) tally.newest = timed;
}

void CountStretch(StatsRead& read, StatsStretch& stretch) {
  ForEachRoomIn(stretch.bounds.first, stretch.bounds.last, read.rooms, [&](RoomNumber room) {
    CountRoom(read, stretch, room);
    read.done.fetch_add(1, std::memory_order_relaxed);
  });
}

// Joins the stretches' links and counts the rooms room 1 does not reach
// and the farthest one it does, among the rooms a caller can open.
void CountReach(const RoomDirectory& rooms, RoomNumber highest, std::optional<RoomNumber> count,
                std::vector<StatsStretch>& stretches, DoorStats& stats) {
  size_t links = 0;
  for (const StatsStretch& stretch : stretches) links += stretch.links.size();
  RoomGraph graph(size_t(highest) + 1, links);
  for (StatsStretch& stretch : stretches) {
    AddStretchLinks(graph, rooms, stretch.bounds.first, stretch.bounds.last, stretch.links,
                    [&](RoomNumber room) { return !count || room <= *count; });
    stretch.links = {};
  }
  const std::vector<int> distance = graph.DistancesFrom(kEntrance, size_t(highest) + 1);
  for (long number = 1; number <= highest; ++number) {
    // Gaps and rooms above the count are neither orphans nor farthest.
    if (!rooms.Exists(number) || (count && number > *count)) continue;
    // A negative distance means not reached: distances 0, 1, -1, 2 for rooms 1 to 4 give one
    // orphan and a farthest of 2.
    if (distance[size_t(number)] < 0) ++stats.orphans;
    stats.farthest = std::max(stats.farthest, distance[size_t(number)]);
  }
}

void JoinCounts(std::vector<StatsStretch>& stretches, DoorStats& stats) {
  std::map<std::string, AuthorTally> authors;
  for (StatsStretch& stretch : stretches) {
    const DoorStats& counts = stretch.counts;
    stats.rooms += counts.rooms;
    stats.words += counts.words;
    stats.optionsWritten += counts.optionsWritten;
    stats.optionsUnwritten += counts.optionsUnwritten;
    stats.deadEnds += counts.deadEnds;
    if (counts.newest) Later(stats.newest, *counts.newest);
    if (counts.oldest) Earlier(stats.oldest, *counts.oldest);
    for (auto& [name, tally] : stretch.authors) {
      AuthorTally& joined = authors[name];
      // Must come before the rooms are added below, as a zero here marks an author just entered.
      if (joined.rooms == 0 || tally.newest.time > joined.newest.time)
        joined.newest = tally.newest;
      joined.rooms += tally.rooms;
      joined.words += tally.words;
    }
  }
  for (auto& [name, tally] : authors) {
    tally.author = name;
    stats.authors.push_back(std::move(tally));
  }
  // The map hands the authors over by name, and a stable sort keeps that order among equal room
  // counts.
  std::stable_sort(stats.authors.begin(), stats.authors.end(),
                   [](const AuthorTally& a, const AuthorTally& b) { return a.rooms > b.rooms; });
}

// An unreadable count file does not stop the statistics; every room then takes part in the graph.
std::optional<RoomNumber> ReadCount(const DoorDir& door) {
  try {
    return ReadRoomCount(door).roomCount;
  } catch (const RunTimeError&) {
    return std::nullopt;
  }
}

}  // namespace

DoorStats CountDoor(const DoorDir& door, const StatsProgress& progress) {
  const RoomDirectory rooms = ListRoomsOfWholeDoor(door);
  const SysopNames names = ReadSysopNames(door);
  const RoomNumber highest = rooms.HighestUpTo(kHighestRoom);
  const long total = rooms.Rank(kHighestRoom);
  StatsRead read{door, rooms, names};
  std::vector<StatsStretch> stretches;
  for (const RoomStretchBounds& bounds : SplitRoomNumbers(rooms, highest, total, {}))
    stretches.emplace_back().bounds = bounds;
  // Each job works on its own element of a vector that no longer grows, so its reference stays
  // valid.
  RunStretches(
      stretches.size(), stretches.size(), [&](size_t i) { CountStretch(read, stretches[i]); },
      [&] { progress(read.done.load(std::memory_order_relaxed), total); });
  // Reported once more because the last callback may have come before the final rooms were
  // counted.
  progress(read.done.load(), total);
  DoorStats stats;
  stats.roomCount = ReadCount(door);
  JoinCounts(stretches, stats);
  CountReach(rooms, highest, stats.roomCount, stretches, stats);
  return stats;
}

}  // namespace vak
