// The export packs the files the store calls rooms and the import unpacks
// what the door's PKUNZIP takes: were the two to differ, a pack would hold
// rooms that its import skips, and restoring it would lose them.
#include <gtest/gtest.h>

#include "platform/archive/entry_rules.h"
#include "store/room_file.h"

namespace vak::test {
namespace {

TEST(RoomFilesTest, TheUnpackerTakesTheFilesTheStoreCallsRooms) {
  EXPECT_EQ(kUnpackedFilePattern, kRoomFilePattern);
}

}  // namespace
}  // namespace vak::test
