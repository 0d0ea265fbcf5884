// find, stats and the many-room delete on a generated door of 30,000
// room numbers (the maintenance benchmark's rooms) in which one room in a
// thousand holds the word "lighthouse" (plain, so that ripgrep and grep
// find the same rooms). Run by hand, never by the tests;
// bench/cli/find_bench.sh times the commands against ripgrep, grep and
// check with farm-bench, and calls this for the door and the in-process
// figures:
//   bench_find make DIR      the door, and DIR.rooms: 500 rooms to delete
//   bench_find heap DIR      find's peak heap a room, by the counting new
//   bench_find delete DIR    the delete of DIR.rooms with compaction
//                            against the compaction alone, pairs in turn
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/bench_files.h"
#include "bench/support/generated_door.h"
#include "bench/support/heap_count.h"
#include "changes/compact_change.h"
#include "changes/delete_change.h"
#include "changes/door_search.h"
#include "platform/doorfs/door_dir.h"

namespace {

constexpr int kRooms = 30000;
constexpr int kDeleted = 500;
constexpr char kWord[] = "lighthouse";

int Make(const std::string& dir) {
  bench::Store store = bench::MakeStore(dir, kRooms);
  bench::WriteFile(dir + "/VAK.CFG", "SYSOPFIRST Ann\r\nSYSOPLAST Lee\r\n");
  int matching = 0;
  for (int room = 1000; room <= kRooms; room += 1000) {
    if (!store.exists[room]) continue;
    std::string bytes = bench::RoomBytes(room, store.links[room]);
    bytes.insert(bytes.find("`1"), "The old lighthouse stands here.\r\n");
    bench::WriteFile(dir + "/RM" + std::to_string(room) + ".VAK", bytes);
    ++matching;
  }
  // Every 54th existing room: 500 spread over the door.
  std::ofstream list(dir + ".rooms");
  int listed = 0;
  for (int room = 2, seen = 0; room <= kRooms && listed < kDeleted; ++room)
    if (store.exists[room] && ++seen % 54 == 0) list << room << "\n", ++listed;
  std::printf("%d rooms, %d holding '%s', %d listed to delete\n",
              int(std::count(store.exists.begin(), store.exists.end(), true)), matching, kWord,
              listed);
  return 0;
}

int Heap(const std::string& dir) {
  vak::DoorDir door(dir);
  vak::SearchRequest request;
  request.text = kWord;
  const vak::RoomSearch search(request, {});
  bench::HeapPeak heap;
  vak::DoorSearchResult result = vak::SearchDoor(door, search, [](long, long) {});
  std::printf("find: %zu rooms found of %ld, peak heap %zu bytes, %.1f bytes a room\n",
              result.rooms.size(), result.roomsRead, heap.Bytes(),
              double(heap.Bytes()) / double(result.roomsRead));
  return 0;
}

double Milliseconds(const std::function<void()>& operation) {
  auto start = std::chrono::steady_clock::now();
  operation();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

int Delete(const std::string& dir) {
  std::vector<vak::RoomNumber> rooms;
  std::ifstream list(dir + ".rooms");
  for (int room; list >> room;) rooms.push_back(static_cast<vak::RoomNumber>(room));
  const std::string work = dir + ".work";
  auto fresh = [&] {
    std::filesystem::remove_all(work);
    std::filesystem::copy(dir, work);
  };
  std::vector<double> deletes, compactions, ratios;
  for (int pair = 0; pair < 5; ++pair) {
    fresh();
    double deleteMs = Milliseconds([&] {
      vak::DoorDir door(work);
      vak::RoomDeletion deletion =
          vak::DeleteRoomChange(door, {.rooms = rooms, .compact = true, .remove = {}});
      if (!deletion.compaction || !deletion.compaction->outcome.done()) std::exit(1);
    });
    fresh();
    double compactMs = Milliseconds([&] {
      vak::DoorDir door(work);
      if (!vak::CompactRoomsChange(door, false).outcome.done()) std::exit(1);
    });
    deletes.push_back(deleteMs);
    compactions.push_back(compactMs);
    ratios.push_back(deleteMs / compactMs);
  }
  std::filesystem::remove_all(work);
  std::printf("delete of %zu rooms with compaction: median %.0f ms; compaction alone: median "
              "%.0f ms; ratio median %.2f (min %.2f, max %.2f)\n",
              rooms.size(), Median(deletes), Median(compactions), Median(ratios),
              *std::min_element(ratios.begin(), ratios.end()),
              *std::max_element(ratios.begin(), ratios.end()));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_find make|heap|delete DIR\n");
    return 2;
  }
  const std::string what = argv[1], dir = argv[2];
  if (what == "make") return Make(dir);
  if (what == "heap") return Heap(dir);
  if (what == "delete") return Delete(dir);
  return 2;
}
