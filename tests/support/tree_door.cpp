/*
 * Writes the room count and then every room of the tree.
 */
#include "tests/support/tree_door.h"

#include <string>

namespace vak::test {

void WriteTreeDoor(const TempDoor& door, int rooms) {
  door.WriteCount(rooms);
  // With 5 rooms, room 2 links to 4 and 5, while room 3 gets 0 twice.
  auto link = [rooms](int target) { return std::to_string(target <= rooms ? target : 0); };
  for (int room = 1; room <= rooms; ++room)
    door.WriteRoom(room, "Room", {}, {{"Left", link(2 * room)}, {"Right", link(2 * room + 1)}});
}

}  // namespace vak::test
