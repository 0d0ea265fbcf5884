// The history of rooms visited: its top, the pop that ends on an empty
// history, and the 200 newest entries kept when more are pushed.
#include "screens/room_history.h"

#include <gtest/gtest.h>

namespace vak::test {
namespace {

TEST(RoomHistoryTest, EmptyHistoryReadsAsZero) {
  RoomHistory history;
  EXPECT_EQ(history.Top(), 0);
  EXPECT_EQ(history.Pop(), 0);
  EXPECT_EQ(history.Size(), 0u);
}

TEST(RoomHistoryTest, PopGivesTheRoomBefore) {
  RoomHistory history;
  for (RoomNumber room : {1, 5, 9}) history.Push(room);
  EXPECT_EQ(history.Pop(), 5);
  EXPECT_EQ(history.Pop(), 1);
  EXPECT_EQ(history.Pop(), 0);
}

TEST(RoomHistoryTest, PushBeyondTwoHundredDropsTheOldest) {
  RoomHistory history;
  for (RoomNumber room = 1; room <= 250; ++room) history.Push(room);
  EXPECT_EQ(history.Size(), 200u);
  EXPECT_EQ(history.Entries().front(), 51);
  EXPECT_EQ(history.Top(), 250);
  for (int i = 0; i < 199; ++i) history.Pop();
  EXPECT_EQ(history.Top(), 51);
  EXPECT_EQ(history.Pop(), 0);
}

}  // namespace
}  // namespace vak::test
