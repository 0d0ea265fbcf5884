/*
 * Two builders wipe a directory and fill it with numbered room files and the door's small data
 * files, and a timer reads the rooms back. Both builders seed their generator with the same
 * constant, so one room count gives the same door on each run with the same standard library. The
 * timer needs the Store that MakeStore returns to know which room files exist.
 */
#include "bench/support/generated_door.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "bench/support/bench_files.h"

namespace bench {

std::string RoomBytes(int room, const std::vector<int>& links) {
  std::string bytes = "E\r\nRoom " + std::to_string(room) + "\r\n3\r\nBench\r\n";
  // The tenth line takes the digit 0, so the markup stays one character after the backtick: `1A to
  // `9A, then `0A.
  for (int line = 1; line <= 10; ++line)
    bytes += "`" + std::to_string(line % 10) + "A line of the page, as long as callers write.\r\n";
  for (size_t i = 0; i < links.size(); ++i)
    bytes += "`O\r\nOption " + std::to_string(i + 1) + "\r\n" + std::to_string(links[i]) + "\r\n";
  return bytes;
}

Store MakeStore(const std::string& dir, int rooms) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // One slot more than there are rooms lets a room number be the index; slot 0 stays false and
  // empty.
  Store store{dir, rooms, std::vector<bool>(rooms + 1), std::vector<std::vector<int>>(rooms + 1)};
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> anyRoom(1, rooms);
  std::uniform_int_distribution<int> tenth(0, 9);
  for (int room = 1; room <= rooms; ++room) {
    // The last room is settled before the draw, so it uses up no random number; adding or moving a
    // draw changes every room after it.
    store.exists[room] = room == rooms || tenth(random) != 0;
    if (!store.exists[room]) continue;
    // A braced list is evaluated left to right, which fixes the order of the draws. A link may
    // name a missing room or the room itself.
    store.links[room] = {anyRoom(random), anyRoom(random), anyRoom(random)};
    WriteFile(dir + "/RM" + std::to_string(room) + ".VAK", RoomBytes(room, store.links[room]));
  }
  WriteFile(dir + "/VAK.DAT", std::to_string(rooms) + "\r\n0\r\n0\r\n0\r\n");
  // The node table of a door whose nodes are all idle.
  WriteFile(dir + "/NODES.VAK", "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\nEND\r\n");
  ::sync();
  return store;
}

void MakeFullDoor(const std::string& dir, int rooms) {
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> anyRoom(1, rooms);
  WriteFile(dir + "/VAK.DAT", std::to_string(rooms) + "\r\n0\r\n0\r\n0\r\n");
  WriteFile(dir + "/VAK.CFG", "SYSOPFIRST Ann\r\nSYSOPLAST Lee\r\n");
  for (int room = 1; room <= rooms; ++room) {
    // The remainder runs from 0 to 96, so rooms 97 and 194 share Author 0.
    std::string bytes = "E\r\nRoom " + std::to_string(room) + "\r\nB\r\nAuthor " +
                        std::to_string(room % 97) + "\r\n";
    for (int line = 1; line <= 10; ++line)
      bytes += "`" + std::to_string(line % 10) + "A line of the page, as long as callers write.\r\n";
    for (int option = 1; option <= 3; ++option)
      bytes += "`O\r\nOption " + std::to_string(option) + "\r\n" + std::to_string(anyRoom(random)) + "\r\n";
    WriteFile(dir + "/RM" + std::to_string(room) + ".VAK", bytes);
  }
}

double TimeReadEveryRoom(const Store& store) {
  auto start = std::chrono::steady_clock::now();
  size_t total = 0;
  for (int room = 1; room <= store.rooms; ++room)
    if (store.exists[room])
      total += ReadFile(store.dir + "/RM" + std::to_string(room) + ".VAK").size();
  // Using the total keeps the reads from counting as dead work; no bytes at all ends the program
  // instead of giving a time.
  if (total == 0) std::exit(1);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace bench
