// Reading every room side by side: the stretches cover every room number
// once and in order, so that joining them gives the rooms in room order,
// and every stretch is worked once however few the workers.
#include "changes/room_stretches.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "tests/support/temp_door.h"

namespace vak::test {
namespace {

TEST(RoomStretchesTest, StretchesCoverEveryNumberOnceInOrder) {
  TempDoor door;
  for (int room = 1; room <= 60; ++room)
    if (room % 7 != 0) door.Write("RM" + std::to_string(room) + ".VAK", "x\r\n");
  RoomDirectory rooms(door.dir());
  const RoomNumber highest = rooms.HighestUpTo(kHighestRoom);
  const long total = rooms.Rank(kHighestRoom);
  for (size_t perWorker : {1, 3, 40}) {
    const StretchLimits limits{.mostWorkers = 2, .leastStretch = 5, .stretchesPerWorker = perWorker};
    std::vector<RoomStretchBounds> stretches = SplitRoomNumbers(rooms, highest, total, limits);
    ASSERT_FALSE(stretches.empty());
    long expected = 1;
    for (const RoomStretchBounds& stretch : stretches) {
      EXPECT_EQ(stretch.first, expected) << perWorker;
      EXPECT_GE(stretch.last, stretch.first - 1) << perWorker;
      expected = stretch.last + 1;
    }
    EXPECT_EQ(expected, highest + 1) << perWorker;
  }
}

TEST(RoomStretchesTest, EveryStretchIsWorkedOnceAndAFailureComesBack) {
  for (size_t workers : {1, 3, 8}) {
    std::vector<std::atomic<int>> worked(50);
    RunStretches(worked.size(), workers, [&](size_t i) { ++worked[i]; }, [] {});
    for (size_t i = 0; i < worked.size(); ++i) EXPECT_EQ(worked[i], 1) << workers << " " << i;
  }
  EXPECT_THROW(RunStretches(
                   20, 3,
                   [](size_t i) {
                     if (i == 5) throw std::runtime_error("room 5");
                   },
                   [] {}),
               std::runtime_error);
}

}  // namespace
}  // namespace vak::test
