// The room listing that delete and compaction work from: each room's file
// is the spelling the case-blind lookup of its name would open, a second
// spelling of one room is noticed, names that are no room are left out,
// and ranks and the highest room count only rooms that exist.
#include "changes/room_directory.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/temp_door.h"

namespace vak::test {
namespace {

TEST(RoomDirectoryTest, ChoosesTheSpellingTheLookupWouldOpen) {
  struct Case {
    std::vector<const char*> files;
    const char* chosen;
  } cases[] = {
      {{"RM7.vak"}, "RM7.vak"},
      {{"Rm7.VaK"}, "Rm7.VaK"},
      {{"rm7.vak", "RM7.VAK"}, "RM7.VAK"},
      {{"Rm7.VaK", "rm7.vak"}, "rm7.vak"},
      {{"RM7.VAK", "RM7.vak", "rm7.vak"}, "RM7.vak"},
  };
  for (const Case& c : cases) {
    TempDoor door;
    for (const char* file : c.files) door.Write(file, file);
    RoomDirectory rooms(door.dir());
    std::string label = c.chosen;
    ASSERT_TRUE(rooms.Exists(7)) << label;
    EXPECT_EQ(rooms.Spelling(7), c.chosen) << label;
    // Another spelling, when there is one, is one of the other files.
    std::optional<std::string> second = rooms.SecondSpelling(7);
    EXPECT_EQ(second.has_value(), c.files.size() > 1) << label;
    if (second) {
      EXPECT_NE(*second, c.chosen) << label;
      EXPECT_NE(std::find(c.files.begin(), c.files.end(), *second), c.files.end()) << label;
    }
  }
}

TEST(RoomDirectoryTest, OnlyRoomFileNamesAreRooms) {
  TempDoor door;
  for (const char* file : {"RM1.VAK", "RM01.VAK", "RM0.VAK", "RM32767.VAK", "RM32768.VAK",
                           "RM2.VAK.BAK", "RMX.VAK", "RM 3.VAK", "VAK.DAT", "rm4.vak"})
    door.Write(file, "x");
  RoomDirectory rooms(door.dir());
  std::vector<long> found;
  for (long room = 0; room <= 32767; ++room)
    if (rooms.Exists(room)) found.push_back(room);
  EXPECT_EQ(found, (std::vector<long>{1, 4, 32767}));
}

TEST(RoomDirectoryTest, RanksAndTheHighestCountExistingRoomsOnly) {
  TempDoor door;
  for (long room : {1, 2, 5, 64, 65, 200}) door.Write(RoomFileName(room), "x");
  RoomDirectory rooms(door.dir());
  struct Case {
    long room;
    RoomNumber rank;
    RoomNumber highest;
  } cases[] = {{0, 0, 0},   {1, 1, 1},    {4, 2, 2},     {63, 3, 5},     {64, 4, 64},
               {65, 5, 65}, {199, 5, 65}, {200, 6, 200}, {32767, 6, 200}};
  for (const Case& c : cases) {
    EXPECT_EQ(rooms.Rank(c.room), c.rank) << c.room;
    EXPECT_EQ(rooms.HighestUpTo(c.room), c.highest) << c.room;
  }
}

}  // namespace
}  // namespace vak::test
