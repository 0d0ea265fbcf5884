/*
 * Builds the graph of rooms that a map draws. GraphReader lists the directory once, then reads
 * rooms either level by level from a start room or all in number order. Only when the set of rooms
 * is final are the link targets outside it sorted into missing and beyond, and the writing nodes
 * attached to their rooms. The levels and the orphan marks both come from NextLevel, which follows
 * options to rooms that have a file.
 */
#include "map/door_graph.h"

#include "changes/room_directory.h"
#include "store/node_table.h"
#include "store/room_count.h"

namespace vak {

namespace {

struct GraphReader {
  const DoorDir& door;
  RoomDirectory directory;
  DoorGraph graph;

  explicit GraphReader(const DoorDir& d) : door(d), directory(d) {
    graph.roomCount = ReadRoomCount(door).roomCount;
    graph.roomFiles = static_cast<size_t>(directory.Rank(kHighestRoom));
  }

  // The room must have a file: the callers check the directory before they come here.
  void Read(RoomNumber room) {
    MapRoom& drawn = graph.rooms[room];
    drawn.summary =
        SummariseRoom(ReadRoomLines(door, directory.Spelling(room), LinkRule::kRefused));
    drawn.entrance = room == kEntrance;
    drawn.aboveCount = room > graph.roomCount;
    ++graph.roomsRead;
  }

  // The rooms not yet read that the options of `rooms` lead to.
  std::vector<RoomNumber> NextLevel(const std::vector<RoomNumber>& rooms,
                                    std::set<RoomNumber>& seen) const {
    std::vector<RoomNumber> next;
    for (RoomNumber room : rooms) {
      // at() throws for a room not in the graph, so each room of a level must have been read
      // before its options are followed.
      for (const SummaryOption& option : graph.rooms.at(room).summary.options) {
        RoomNumber target = option.target.room;
        if (option.target.kind != LinkKind::kRoom || !directory.Exists(target)) continue;
        // A room is marked as seen when it is found, not when it is read, so two options leading
        // to it list it once.
        if (seen.insert(target).second) next.push_back(target);
      }
    }
    return next;
  }

  // Breadth first from `start`, a level at a time, reading a level only
  // when it is drawn: at most `depth` levels beyond the start and at most
  // `limit` rooms. Gives the depth drawn.
  int ReadNeighbourhood(RoomNumber start, int depth, size_t limit) {
    // -1 says that not even the start was drawn; a start read without going further gives 0.
    if (!directory.Exists(start)) return -1;
    std::set<RoomNumber> seen{start};
    std::vector<RoomNumber> level{start};
    int drawnDepth = -1;
    // A level is drawn whole or not at all: with a limit of 500, 480 rooms drawn and 30 in the
    // next level, the walk stops at 480.
    while (!level.empty() && drawnDepth < depth && graph.rooms.size() + level.size() <= limit) {
      for (RoomNumber room : level) Read(room);
      ++drawnDepth;
      level = NextLevel(level, seen);
    }
    return drawnDepth;
  }

  void ReadEveryRoom() {
    RoomNumber highest = directory.HighestUpTo(kHighestRoom);
    // The test for room > 0 ends the loop should the number wrap round after the highest one.
    for (RoomNumber room = 1; room > 0 && room <= highest; ++room) {
      if (directory.Exists(room)) Read(room);
    }
    MarkOrphans();
  }

  // Marks every room as an orphan, then clears the mark along the options from the entrance. It
  // needs every existing room in the graph, since NextLevel also gives rooms that were not read
  // and at() would throw on them; so it runs only after the full read.
  void MarkOrphans() {
    for (auto& [number, room] : graph.rooms) room.orphan = true;
    if (graph.rooms.count(kEntrance)) {
      std::set<RoomNumber> seen{kEntrance};
      std::vector<RoomNumber> level{kEntrance};
      while (!level.empty()) {
        for (RoomNumber room : level) graph.rooms.at(room).orphan = false;
        level = NextLevel(level, seen);
      }
    }
  }

  // Targets outside the rooms drawn: a room left out, or no file at all.
  void SortTargets() {
    for (const auto& [number, room] : graph.rooms) {
      for (const SummaryOption& option : room.summary.options) {
        RoomNumber target = option.target.room;
        if (option.target.kind != LinkKind::kRoom || graph.rooms.count(target)) continue;
        (directory.Exists(target) ? graph.beyond : graph.missing).insert(target);
      }
    }
  }

  void MarkWritingNodes() {
    if (!door.FileExists(kNodeTableFileName)) return;
    NodeTable table = ReadNodeTable(door);
    for (size_t node = 0; node < table.entries.size(); ++node) {
      RoomNumber room = NodeLineNumber(table.entries[node].roomLine);
      int option = NodeLineNumber(table.entries[node].optionLine);
      auto drawn = graph.rooms.find(room);
      // A zero in either line, or a room outside the part drawn, leaves no mark.
      if (room == 0 || option == 0 || drawn == graph.rooms.end()) continue;
      drawn->second.writing.push_back({static_cast<int>(node), option});
    }
  }
};

}  // namespace

DoorGraph ReadDoorGraph(const DoorDir& door, const MapScope& scope, std::ostream& diagnostics) {
  GraphReader reader(door);
  // A room to draw around wins over `all`, and only the depth bounds it.
  if (scope.around) {
    reader.ReadNeighbourhood(*scope.around, scope.depth, SIZE_MAX);
  } else if (scope.all || reader.graph.roomFiles <= kLargeDoorRooms) {
    reader.ReadEveryRoom();
  } else {
    int depth = reader.ReadNeighbourhood(kEntrance, INT32_MAX, kLargeDoorRooms);
    diagnostics << "vakedit: " << reader.graph.roomFiles << " rooms are too many for one map: drawing the "
                << reader.graph.rooms.size() << " rooms within " << depth
                << " options of room 1 (" << scope.largeDoorHint << ")\n";
  }
  reader.SortTargets();
  reader.MarkWritingNodes();
  // The graph is a member of the reader, so without the move it would be copied.
  return std::move(reader.graph);
}

}  // namespace vak
