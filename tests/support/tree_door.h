// A door shaped as a binary tree: room k leads to rooms 2k and 2k+1, so
// the rooms within d options of room 1 number 2^(d+1) - 1.
#pragma once

#include "tests/support/temp_door.h"

namespace vak::test {

void WriteTreeDoor(const TempDoor& door, int rooms);

}  // namespace vak::test
