// Publish and map on generated doors (ten body lines and three options a
// room, links to random rooms). Publish of 30,000 rooms is timed against a
// floor measured in the same run, which reads every room file and writes
// one file per room into a new folder; the map page's reading and layout
// is reported apart. `map --around 1 --depth 4` reports the rooms it read
// and its time; `--all` reports the whole map's layout time at each size.
// Run by hand, never by the tests:
//   bench_publish [DIR [ROOMS [ALL_SIZE...]]]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/bench_files.h"
#include "bench/support/generated_door.h"
#include "map/draw_map.h"
#include "publish/publish_site.h"

namespace {

namespace fs = std::filesystem;
using bench::Median;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void MakeDoor(const std::string& dir, int rooms) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> anyRoom(1, rooms);
  bench::WriteFile(dir + "/VAK.DAT", std::to_string(rooms) + "\r\n0\r\n0\r\n0\r\n");
  bench::WriteFile(dir + "/VAK.CFG", "SYSOPFIRST Ann\r\nSYSOPLAST Lee\r\n");
  for (int room = 1; room <= rooms; ++room) {
    std::string bytes = "E\r\nRoom " + std::to_string(room) + "\r\nB\r\nAuthor " +
                        std::to_string(room % 97) + "\r\n";
    for (int line = 1; line <= 10; ++line)
      bytes += "`" + std::to_string(line % 10) + "A line of the page, as long as callers write.\r\n";
    for (int option = 1; option <= 3; ++option)
      bytes += "`O\r\nOption " + std::to_string(option) + "\r\n" + std::to_string(anyRoom(random)) + "\r\n";
    bench::WriteFile(dir + "/RM" + std::to_string(room) + ".VAK", bytes);
  }
}

struct FloorRun {
  double seconds = 0;      // reading and writing
  double syncSeconds = 0;  // one syncfs after, as publish does before the rename
};

// Reads every room and writes its bytes to a file of a new folder, then
// hands the folder to the disk in one call.
FloorRun Floor(const std::string& door, const std::string& out, int rooms) {
  fs::remove_all(out);
  auto start = Clock::now();
  fs::create_directory(out);
  for (int room = 1; room <= rooms; ++room) {
    std::string bytes = bench::ReadFile(door + "/RM" + std::to_string(room) + ".VAK");
    bench::WriteFile(out + "/room" + std::to_string(room) + ".html", bytes);
  }
  FloorRun run{SecondsSince(start), 0};
  auto sync = Clock::now();
  int fd = ::open(out.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0 || syncfs(fd) != 0) std::perror(out.c_str()), std::exit(1);
  ::close(fd);
  run.syncSeconds = SecondsSince(sync);
  fs::remove_all(out);
  return run;
}

struct PublishRun {
  double seconds = 0;
  double mapSeconds = 0;
};

PublishRun Publish(const std::string& door, const std::string& out) {
  fs::remove_all(out);
  vak::DoorDir dir(door);
  std::ostringstream diagnostics;
  auto start = Clock::now();
  vak::PublishResult result = vak::PublishSite(dir, out, diagnostics);
  PublishRun run{SecondsSince(start), result.mapSeconds};
  if (!result.refusal.empty()) std::fprintf(stderr, "%s\n", result.refusal.c_str()), std::exit(1);
  fs::remove_all(out);
  return run;
}


void BenchPublish(const std::string& door, const std::string& out, int rooms) {
  std::vector<double> floors, syncs, pages, maps;
  for (int run = 0; run < 5; ++run) {
    FloorRun floorRun = Floor(door, out, rooms);
    floors.push_back(floorRun.seconds + floorRun.syncSeconds);
    syncs.push_back(floorRun.syncSeconds);
    PublishRun publish = Publish(door, out);
    pages.push_back(publish.seconds - publish.mapSeconds);
    maps.push_back(publish.mapSeconds);
  }
  double floor = Median(floors), site = Median(pages);
  std::printf("publish %d rooms: pages %.3f s, floor %.3f s (of it the sync %.3f s), "
              "ratio %.2f (target 1.5); map page %.3f s apart\n",
              rooms, site, floor, Median(syncs), site / floor, Median(maps));
  std::fflush(stdout);
}

void BenchAround(const std::string& door, int rooms) {
  vak::DoorDir dir(door);
  std::ostringstream svg, diagnostics;
  auto start = Clock::now();
  vak::DoorGraph graph = vak::DrawMap(
      dir, vak::MapRequest{vak::MapScope{vak::RoomNumber{1}, 4, false}, vak::MapFormat::kSvg}, svg,
      diagnostics);
  std::printf("map --around 1 --depth 4 of %d rooms: read %zu rooms, drew %zu, %.3f s\n", rooms,
              graph.roomsRead, graph.rooms.size(), SecondsSince(start));
}

// The large-door rule's map of a small door whose rooms all link closely.
void BenchDenseDefault(const std::string& door, int rooms) {
  MakeDoor(door, rooms);
  vak::DoorDir dir(door);
  std::ostringstream svg, diagnostics;
  auto start = Clock::now();
  vak::DoorGraph graph =
      vak::DrawMap(dir, vak::MapRequest{vak::MapScope{}, vak::MapFormat::kSvg}, svg, diagnostics);
  std::printf("map of %d closely linked rooms: drew %zu, %.3f s\n", rooms, graph.rooms.size(),
              SecondsSince(start));
  std::fflush(stdout);
}

void BenchAll(const std::string& door, int rooms) {
  MakeDoor(door, rooms);
  vak::DoorDir dir(door);
  std::ostringstream svg, diagnostics;
  auto start = Clock::now();
  vak::DrawMap(dir, vak::MapRequest{vak::MapScope{std::nullopt, 0, true}, vak::MapFormat::kSvg},
               svg, diagnostics);
  std::printf("map --all of %d rooms: %.1f s\n", rooms, SecondsSince(start));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::string base = argc > 1 ? argv[1] : "/tmp/vak-bench-publish";
  int rooms = argc > 2 ? std::atoi(argv[2]) : 30000;
  std::string door = base + "/door";
  MakeDoor(door, rooms);
  BenchPublish(door, base + "/site", rooms);
  BenchAround(door, rooms);
  std::fflush(stdout);
  BenchDenseDefault(base + "/dense", 1000);
  for (int i = 3; i < argc; ++i) BenchAll(base + "/all", std::atoi(argv[i]));
  fs::remove_all(base);
  return 0;
}
