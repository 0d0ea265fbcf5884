// The pages beside the rooms: the name the site goes by and the order in
// which the contents list the rooms.
#include "publish/site_pages.h"

#include <gtest/gtest.h>

namespace vak::test {
namespace {

TEST(SitePagesTest, SiteNameComesFromTheNamesFileThenTheEntrance) {
  struct Case {
    DoorNames names;
    const char* entrance;
    const char* shown;
  };
  const Case kCases[] = {
      {{"Hollowhour", "The Lantern"}, "The Gate", "Hollowhour on The Lantern"},
      {{"Hollowhour", ""}, "The Gate", "Hollowhour"},
      {{"", "The Lantern"}, "The Gate", "The Lantern"},
      {{"", ""}, "The Gate", "The Gate"},
      {{"", ""}, "", "The adventure"},
      {{"\x80t\xE9", ""}, "", "\u00C7t\u0398"},  // the PC's glyphs, as on the door's screen
  };
  for (const Case& c : kCases) EXPECT_EQ(SiteName(c.names, c.entrance), c.shown);
}

std::vector<RoomNumber> Numbers(const std::vector<const ContentsRoom*>& rooms) {
  std::vector<RoomNumber> numbers;
  for (const ContentsRoom* room : rooms) numbers.push_back(room->room);
  return numbers;
}

// Breadth first from room 1 in the options' order, each room once, links
// back and round about followed no further; the rooms not reached after,
// in room order.
TEST(SitePagesTest, ReadingOrderIsBreadthFirstFromTheEntranceThenTheOthers) {
  struct Case {
    const char* name;
    std::vector<ContentsRoom> rooms;
    std::vector<RoomNumber> order;
    size_t reachable;
  };
  const Case kCases[] = {
      {"levels in option order",
       {{1, "", "", {3, 2}}, {2, "", "", {5}}, {3, "", "", {4}}, {4, "", "", {}}, {5, "", "", {}}},
       {1, 3, 2, 4, 5}, 5},
      {"cycles and links back",
       {{1, "", "", {2, 2, 1}}, {2, "", "", {1, 3}}, {3, "", "", {2}}}, {1, 2, 3}, 3},
      {"rooms not reached",
       {{1, "", "", {4}}, {2, "", "", {1}}, {3, "", "", {}}, {4, "", "", {}}}, {1, 4, 2, 3}, 2},
      {"no entrance", {{2, "", "", {3}}, {3, "", "", {}}}, {2, 3}, 0},
      {"no rooms", {}, {}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    size_t reachable = 99;
    EXPECT_EQ(Numbers(ReadingOrder(c.rooms, reachable)), c.order);
    EXPECT_EQ(reachable, c.reachable);
  }
}

}  // namespace
}  // namespace vak::test
