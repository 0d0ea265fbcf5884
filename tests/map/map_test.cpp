// The map on small doors: every room and option drawn, each mark on the
// rooms it belongs to, titles that cannot break the graph, the large-door
// rule and the neighbourhoods that read only the rooms they draw.
#include <graphviz/cgraph.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "map/draw_map.h"
#include "tests/support/svg_items.h"
#include "tests/support/temp_door.h"
#include "tests/support/tree_door.h"

namespace vak::test {
namespace {

// Room 1 has one option of each kind; 4 and 6 are orphans; 7 lies above
// the count and is reached from 2; 5 is a gap; node 2 writes behind 1's
// unwritten option.
void WriteMarkedDoor(const TempDoor& door) {
  door.WriteCount(6);
  door.WriteRoom(1, "The Gate", {"Rain."},
                 {{"Up the drive", "2"}, {"Wait", "0"}, {"Into the wall", "9"}, {"Dig", "abc"}});
  door.WriteRoom(2, "The Hall", {"A `Oclock ticks."}, {{"Down", "3"}, {"Back", "1"}});
  // The option above lies mid-line, as the display honours it; its label
  // and link lines follow it, so the option list below is the second.
  door.WriteLines("RM2.VAK", {"7", "The Hall", "7", "Tester", "A `Oclock ticks.", "Look closer",
                              "7", "`O", "Down", "3", "`O", "Back", "1"});
  door.WriteRoom(3, "The `ECel`7lar", {});
  door.WriteRoom(4, "Lost Attic", {}, {{"Jump", "2"}});
  door.WriteRoom(6, "Forgotten Well", {});
  door.WriteRoom(7, "Stray Loft", {});
  door.WriteLines("NODES.VAK", {"0", "0", "0", "0", "1", "2", "END"});
}

std::string Svg(const TempDoor& door, const MapScope& scope = {}) {
  std::ostringstream out, diagnostics;
  DrawMap(door.dir(), MapRequest{scope, MapFormat::kSvg}, out, diagnostics);
  return out.str();
}

TEST(MapTest, EveryRoomAndOptionOfTheDoorIsDrawnWithItsMarks) {
  TempDoor door;
  WriteMarkedDoor(door);
  std::map<std::string, SvgItem> items = SvgItems(Svg(door));

  struct Expected {
    const char* id;
    const char* text;
    std::set<std::string> classes;
  };
  const Expected kBoxes[] = {
      {"room1", "1  The Gate\nnode 2 writing behind option 2", {"room", "entrance", "writing"}},
      {"room2", "2  The Hall", {"room"}},
      {"room3", "3  The Cellar", {"room"}},
      {"room4", "4  Lost Attic", {"room", "orphan"}},
      {"room6", "6  Forgotten Well", {"room", "orphan"}},
      {"room7", "7  Stray Loft", {"room", "above-count"}},
      {"missing9", "missing 9", {"missing"}},
      {"broken1_4", "broken link", {"broken"}},
      {"stub1_2", "", {"stub"}},
  };
  for (const Expected& box : kBoxes) {
    SCOPED_TRACE(box.id);
    ASSERT_TRUE(items.count(box.id));
    EXPECT_EQ(items[box.id].text, box.text);
    EXPECT_EQ(items[box.id].classes, box.classes);
  }
  EXPECT_FALSE(items.count("room5"));

  const Expected kArrows[] = {
      {"option1_1", "Up the drive", {"option"}},
      {"option1_2", "Wait", {"option", "unwritten"}},
      {"option1_3", "Into the wall", {"option", "to-missing"}},
      {"option1_4", "Dig", {"option", "broken"}},
      {"option2_1", "Look closer", {"option"}},
      {"option2_2", "Down", {"option"}},
      {"option2_3", "Back", {"option"}},
      {"option4_1", "Jump", {"option"}},
  };
  for (const Expected& arrow : kArrows) {
    SCOPED_TRACE(arrow.id);
    ASSERT_TRUE(items.count(arrow.id));
    EXPECT_EQ(items[arrow.id].text, arrow.text);
    EXPECT_EQ(items[arrow.id].classes, arrow.classes);
  }
  size_t arrows = 0;
  for (const auto& [id, item] : items) arrows += item.classes.count("option");
  EXPECT_EQ(arrows, std::size(kArrows));
  EXPECT_TRUE(items.count("legend"));
}

TEST(MapTest, TitlesAndLabelsCannotChangeTheGraph) {
  TempDoor door;
  door.WriteCount(2);
  const std::string hostile = "x\"];room2->room1;\"\\N\\G}";
  door.WriteRoom(1, hostile, {}, {{hostile, "2"}, {"Walk up the gravel drive to the front door", "0"}});
  door.WriteRoom(2, "Plain \x01\xB0", {});
  for (MapFormat format : {MapFormat::kSvg, MapFormat::kDot}) {
    std::ostringstream out, diagnostics;
    DrawMap(door.dir(), MapRequest{{}, format}, out, diagnostics);
    if (format == MapFormat::kDot) {
      // Read back, the DOT text holds the one arrow and the title whole.
      Agraph_t* read = agmemread(out.str().c_str());
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(agnedges(read), 7);  // the two options and the legend's five
      Agnode_t* room = agnode(read, const_cast<char*>("room1"), 0);
      ASSERT_NE(room, nullptr);
      EXPECT_EQ(std::string(agget(room, const_cast<char*>("label"))),
                "1  x\"];room2->room1;\"\\\\N\\\\G}");
      agclose(read);
      continue;
    }
    std::map<std::string, SvgItem> items = SvgItems(out.str());
    EXPECT_EQ(items["room1"].text, "1  " + hostile);
    EXPECT_EQ(items["option1_1"].text, hostile);
    // Long labels are broken at blanks, so the map stays narrow.
    EXPECT_EQ(items["option1_2"].text, "Walk up the gravel drive to\nthe front door");
    EXPECT_EQ(items["room2"].text, "2  Plain \u263A\u2591");
    EXPECT_FALSE(items.count("option2_1"));
  }
}

struct Box {
  double left, top, right, bottom;
  bool Overlaps(const Box& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
};

// Each room's box as the SVG draws it: the corners of its outline.
std::map<std::string, Box> RoomBoxes(const std::string& svg) {
  std::map<std::string, Box> boxes;
  static const std::regex kRoom(R"re(<g id="(room\d+)" class="node[^>]*>\s*<title>[^<]*</title>\s*<polygon[^>]* points="([^"]*)")re");
  for (std::sregex_iterator it(svg.begin(), svg.end(), kRoom), end; it != end; ++it) {
    Box box{1e18, 1e18, -1e18, -1e18};
    std::istringstream corners((*it)[2].str());
    double x = 0, y = 0;
    char comma = 0;
    while (corners >> x >> comma >> y) {
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
             std::max(box.bottom, y)};
    }
    boxes[(*it)[1].str()] = box;
  }
  return boxes;
}

// Beyond a large door's neighbourhood the map is drawn by steps that take
// seconds for thousands of rooms; it must still show every room and every
// option's label, with no box hidden under another.
TEST(MapTest, WholeMapOfALargeDoorShowsEveryRoomApart) {
  TempDoor door;
  constexpr int kRooms = 600;
  door.WriteCount(kRooms);
  for (int room = 1; room <= kRooms; ++room) {
    door.WriteRoom(room, "Room " + std::to_string(room), {},
                   {{"Onward", std::to_string(room % kRooms + 1)},
                    {"Across", std::to_string((room * 37) % kRooms + 1)}});
  }
  std::string svg = Svg(door, {std::nullopt, 3, true});
  std::map<std::string, SvgItem> items = SvgItems(svg);
  for (int room = 1; room <= kRooms; ++room) {
    std::string id = std::to_string(room);
    SCOPED_TRACE(id);
    EXPECT_EQ(items["room" + id].text, id + "  Room " + id);
    EXPECT_EQ(items["option" + id + "_1"].text, "Onward");
    EXPECT_EQ(items["option" + id + "_2"].text, "Across");
  }
  std::map<std::string, Box> boxes = RoomBoxes(svg);
  ASSERT_EQ(boxes.size(), size_t{kRooms});
  std::vector<std::string> overlapping;
  for (auto a = boxes.begin(); a != boxes.end(); ++a)
    for (auto b = std::next(a); b != boxes.end(); ++b)
      if (a->second.Overlaps(b->second)) overlapping.push_back(a->first + " and " + b->first);
  EXPECT_EQ(overlapping.size(), 0u) << overlapping.front();
}

TEST(MapTest, PngIsRendered) {
  TempDoor door;
  WriteMarkedDoor(door);
  std::ostringstream out, diagnostics;
  DrawMap(door.dir(), MapRequest{{}, MapFormat::kPng}, out, diagnostics);
  ASSERT_GT(out.str().size(), 1000u);
  EXPECT_EQ(out.str().substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST(MapTest, ScopesReadOnlyTheRoomsTheyDraw) {
  TempDoor door;
  WriteTreeDoor(door, 600);
  struct Case {
    const char* name;
    MapScope scope;
    size_t rooms;
    const char* note;
  };
  const Case kCases[] = {
      {"large door", {}, 255, "drawing the 255 rooms within 7 options of room 1"},
      {"around", {RoomNumber{10}, 2, false}, 7, ""},
      {"around at depth 0", {RoomNumber{10}, 0, false}, 1, ""},
      {"around a missing room", {RoomNumber{900}, 3, false}, 0, ""},
      {"all", {std::nullopt, 3, true}, 600, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::ostringstream diagnostics;
    DoorGraph graph = ReadDoorGraph(door.dir(), c.scope, diagnostics);
    EXPECT_EQ(graph.rooms.size(), c.rooms);
    EXPECT_EQ(graph.roomsRead, c.rooms);
    if (*c.note) {
      EXPECT_NE(diagnostics.str().find(c.note), std::string::npos) << diagnostics.str();
    } else {
      EXPECT_EQ(diagnostics.str(), "");
    }
  }
}

TEST(MapTest, NeighbourhoodShowsTheRoomsJustOutsideIt) {
  TempDoor door;
  WriteTreeDoor(door, 20);
  std::map<std::string, SvgItem> items = SvgItems(Svg(door, {RoomNumber{5}, 1, false}));
  for (const char* id : {"room5", "room10", "room11", "beyond20"}) EXPECT_TRUE(items.count(id)) << id;
  EXPECT_FALSE(items.count("room2"));
  EXPECT_EQ(items["beyond20"].text, "20 (not drawn)");
  // Orphans are known only when every room was read.
  for (const auto& [id, item] : items) EXPECT_FALSE(item.classes.count("orphan")) << id;
}

TEST(MapDestinationTest, DefaultNamesStandardOutputAndTheDoorItself) {
  TempDoor door;
  EXPECT_TRUE(ChooseMapDestination(std::string("-"), MapFormat::kSvg, door.path()).standardOutput);
  EXPECT_EQ(ChooseMapDestination(std::string("x.svg"), MapFormat::kPng, door.path()).path, "x.svg");
  MapDestination elsewhere = ChooseMapDestination(std::nullopt, MapFormat::kPng, door.path());
  EXPECT_EQ(elsewhere.path, "MAP.PNG");
  EXPECT_EQ(elsewhere.refusal, "");
  EXPECT_EQ(ChooseMapDestination(std::nullopt, MapFormat::kDot, door.path()).path, "MAP.DOT");
  MapDestination inDoor = ChooseMapDestination(std::nullopt, MapFormat::kSvg, ".");
  EXPECT_EQ(inDoor.path, "MAP.SVG");
  EXPECT_NE(inDoor.refusal, "");
  EXPECT_EQ(ChooseMapDestination(std::string("-"), MapFormat::kSvg, ".").refusal, "");
}

}  // namespace
}  // namespace vak::test
