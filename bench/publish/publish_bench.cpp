// Publish and map on generated doors (ten body lines and three options a
// room, links to random rooms). Publish of 30,000 rooms is timed against a
// floor measured in the same run, which reads every room file and writes
// one file per room into a new folder, and against its own pages made one
// at a time; the map page's reading and layout is reported apart. `map --around 1 --depth 4` reports the rooms it read
// and its time (bench/map times `map --all`). Run by hand, never by the
// tests:
//   bench_publish [DIR [ROOMS]]
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/bench_files.h"
#include "bench/support/generated_door.h"
#include "bench/support/heap_count.h"
#include "map/draw_map.h"
#include "publish/publish_site.h"

namespace {

namespace fs = std::filesystem;
using bench::Median;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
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
  double heapBytes = 0;  // the peak held through operator new
};

PublishRun Publish(const std::string& door, const std::string& out, bool oneAtATime) {
  fs::remove_all(out);
  vak::DoorDir dir(door);
  std::ostringstream diagnostics;
  vak::PublishOptions options;
  options.oneAtATime = oneAtATime;
  bench::HeapPeak heap;
  auto start = Clock::now();
  vak::PublishResult result = vak::PublishSite(dir, out, diagnostics, options);
  PublishRun run{SecondsSince(start), result.mapSeconds, static_cast<double>(heap.Bytes())};
  if (!result.refusal.empty()) std::fprintf(stderr, "%s\n", result.refusal.c_str()), std::exit(1);
  fs::remove_all(out);
  return run;
}

std::string Spread(const std::vector<double>& values) {
  auto [low, high] = std::minmax_element(values.begin(), values.end());
  char text[64];
  std::snprintf(text, sizeof text, "%.2f (%.2f-%.2f)", Median(values), *low, *high);
  return text;
}

// The floor, the pages made one at a time (as before they were made at
// once) and the pages made at once, in turn, the disk's writeback flushed
// before each; the ratios are taken run by run.
void BenchPublish(const std::string& door, const std::string& out, int rooms) {
  std::vector<double> floors, syncs, inOrder, atOnce, inOrderRatios, atOnceRatios, maps;
  std::vector<double> inOrderHeap, atOnceHeap;
  for (int run = 0; run < 5; ++run) {
    ::sync();
    FloorRun floorRun = Floor(door, out, rooms);
    double floor = floorRun.seconds + floorRun.syncSeconds;
    floors.push_back(floor);
    syncs.push_back(floorRun.syncSeconds);
    ::sync();
    PublishRun before = Publish(door, out, true);
    inOrder.push_back(before.seconds - before.mapSeconds);
    inOrderRatios.push_back(inOrder.back() / floor);
    inOrderHeap.push_back(before.heapBytes);
    ::sync();
    PublishRun after = Publish(door, out, false);
    atOnce.push_back(after.seconds - after.mapSeconds);
    atOnceRatios.push_back(atOnce.back() / floor);
    maps.push_back(after.mapSeconds);
    atOnceHeap.push_back(after.heapBytes);
  }
  std::printf("publish %d rooms: floor %.3f s (of it the sync %.3f s); pages made at once "
              "%.3f s, ratio %s (target 1.00); one at a time %.3f s, ratio %s; map page "
              "%.3f s apart\n",
              rooms, Median(floors), Median(syncs), Median(atOnce), Spread(atOnceRatios).c_str(),
              Median(inOrder), Spread(inOrderRatios).c_str(), Median(maps));
  std::printf("  peak heap: at once %.1f MiB, one at a time %.1f MiB: %+.1f bytes a room\n",
              Median(atOnceHeap) / 1048576, Median(inOrderHeap) / 1048576,
              (Median(atOnceHeap) - Median(inOrderHeap)) / rooms);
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
  bench::MakeFullDoor(door, rooms);
  vak::DoorDir dir(door);
  std::ostringstream svg, diagnostics;
  auto start = Clock::now();
  vak::DoorGraph graph =
      vak::DrawMap(dir, vak::MapRequest{vak::MapScope{}, vak::MapFormat::kSvg}, svg, diagnostics);
  std::printf("map of %d closely linked rooms: drew %zu, %.3f s\n", rooms, graph.rooms.size(),
              SecondsSince(start));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::string base = argc > 1 ? argv[1] : "/tmp/vak-bench-publish";
  int rooms = argc > 2 ? std::atoi(argv[2]) : 30000;
  std::string door = base + "/door";
  bench::MakeFullDoor(door, rooms);
  BenchPublish(door, base + "/site", rooms);
  BenchAround(door, rooms);
  std::fflush(stdout);
  BenchDenseDefault(base + "/dense", 1000);
  fs::remove_all(base);
  return 0;
}
