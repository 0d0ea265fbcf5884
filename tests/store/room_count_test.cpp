// The count file: short files read as zeros, the carried values go back
// unchanged, and a line that is no number stops the program.
#include "store/room_count.h"

#include <gtest/gtest.h>

#include "platform/doorfs/dos_error.h"
#include "tests/support/run_time_error.h"
#include "tests/support/temp_door.h"

namespace vak::test {
namespace {

// The first word of a line is the number and the rest is skipped, as are blank lines, so "12", "",
// " 5", "6" gives 12 and carries 5, 6, 0. Values missing at the end are 0, and 65548 wraps to 12.
// ReadRoomCountLine must agree with the full read on the count.
TEST(RoomCountTest, ReadsByTheFileIntegerRule) {
  struct Case {
    const char* name;
    std::string disk;
    int16_t roomCount;
    std::array<int16_t, 3> carried;
  } cases[] = {
      {"one line", "12\r\n", 12, {0, 0, 0}},
      {"one line without end", "12", 12, {0, 0, 0}},
      {"four lines", "12\r\n1\r\n2\r\n3\r\n", 12, {1, 2, 3}},
      {"negative and hex", "-4\r\n$10\r\n+7\r\n0\r\n", -4, {16, 7, 0}},
      {"rest of a line skipped", "12 rooms\r\n1 x\r\n2\r\n3\r\n", 12, {1, 2, 3}},
      {"blanks and empty lines skipped", "  12\r\n\r\n 5\r\n6\r\n", 12, {5, 6, 0}},
      {"empty file", "", 0, {0, 0, 0}},
      {"wraps to 16 bits", "65548\r\n", 12, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    TempDoor door;
    door.Write("VAK.DAT", c.disk);
    RoomCountFile count = ReadRoomCount(door.dir());
    EXPECT_EQ(count.roomCount, c.roomCount) << c.name;
    EXPECT_EQ(count.carried, c.carried) << c.name;
    EXPECT_EQ(ReadRoomCountLine(door.dir()), c.roomCount) << c.name;
  }
}

TEST(RoomCountTest, RewriteKeepsCarriedValues) {
  TempDoor door;
  door.Write("vak.dat", "12\r\n1\r\n-2\r\n3\r\n");
  // A caller changes the count in what was read and writes that back; a RoomCountFile built from
  // nothing would lose the three carried values.
  RoomCountFile count = ReadRoomCount(door.dir());
  count.roomCount = 13;
  WriteRoomCount(door.dir(), count);
  EXPECT_EQ(door.Read("vak.dat"), "13\r\n1\r\n-2\r\n3\r\n");
  EXPECT_EQ(door.Names(), std::vector<std::string>{"vak.dat"});
}

TEST(RoomCountTest, ShortFileIsRewrittenWithFourLines) {
  TempDoor door;
  door.Write("Vak.dat", "12\r\n");
  WriteRoomCount(door.dir(), ReadRoomCount(door.dir()));
  EXPECT_EQ(door.Read("Vak.dat"), "12\r\n0\r\n0\r\n0\r\n");
}

TEST(RoomCountTest, FailuresStopWithTheirCodes) {
  TempDoor missing;
  EXPECT_EQ(RunTimeErrorCode([&] { ReadRoomCount(missing.dir()); }), dos::kFileNotFound);
  EXPECT_EQ(RunTimeErrorCode([&] { ReadRoomCountLine(missing.dir()); }), dos::kFileNotFound);
  // A word has to be a number to its end: "12x" stops the program while "12 rooms" above reads as
  // 12. A bare "$" or "-" has no digits, and a bad carried line such as "z" stops it just like a
  // bad count.
  for (const char* disk : {"12x\r\n", "twelve\r\n", "12\r\n1\r\nz\r\n3\r\n", "$\r\n", "-\r\n"}) {
    TempDoor door;
    door.Write("VAK.DAT", disk);
    EXPECT_EQ(RunTimeErrorCode([&] { ReadRoomCount(door.dir()); }), dos::kInvalidNumericFormat) << disk;
  }
}

}  // namespace
}  // namespace vak::test
