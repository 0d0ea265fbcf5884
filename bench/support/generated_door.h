// The generated doors of the maintenance and check benchmarks: rooms of
// ten body lines and three options each, links to random rooms, one number
// in ten missing; and the floor every such operation is measured against,
// one read of every room.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct Store {
  std::string dir;
  int rooms = 0;
  std::vector<bool> exists;  // by room number
  std::vector<std::vector<int>> links;
};

// The bytes of a generated room with these links.
std::string RoomBytes(int room, const std::vector<int>& links);

// Makes the door afresh in dir (the last room always exists) and syncs it.
Store MakeStore(const std::string& dir, int rooms);

// The door of the publish and map benchmarks: every number from 1 to
// `rooms` a room, its author one of 97, ten body lines and three options
// to random rooms; the names file included.
void MakeFullDoor(const std::string& dir, int rooms);

// Milliseconds to read every room of the store once.
double TimeReadEveryRoom(const Store& store);

}  // namespace bench
