// Compaction and delete on generated stores of 1,000, 10,000 and 30,000
// rooms (ten body lines and three options each, links to random rooms,
// one number in ten missing), each timed against a floor measured in the
// same run: compaction's floor reads every room, writes the changed ones
// in place and renames the moved ones; delete's floor reads every room
// once. The peak heap of each operation is counted by replacing operator
// new; "--heap" runs one operation alone for massif, which sees the C
// library's allocations too. Run by hand, never by the tests:
//   bench_maintenance [DIR [SIZE...]]
//   valgrind --tool=massif --soname-synonyms=somalloc=nouserintercepts
//       bench_maintenance DIR --heap 30000 compact|delete|none
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/bench_files.h"
#include "bench/support/generated_door.h"
#include "bench/support/heap_count.h"
#include "console/console.h"
#include "maintenance/compact_rooms.h"
#include "maintenance/delete_room.h"
#include "platform/doorfs/door_dir.h"
#include "screens/browser_state.h"
#include "screens/session.h"
#include "tests/support/scripted_io.h"

namespace {

using bench::MakeStore;
using bench::ReadFile;
using bench::RoomBytes;
using bench::Store;
using bench::TimeReadEveryRoom;
using bench::WriteFile;
using Clock = std::chrono::steady_clock;

struct Run {
  double ms;
  size_t peakHeap;
};

Run TimeOperation(const std::string& dir, const std::string& keys,
                  const std::function<void(vak::Session&, vak::BrowserState&)>& operation,
                  int rooms, int currentRoom) {
  vak::DoorDir door(dir);
  vak::test::ScriptedIo io(keys);
  vak::Console console(io);
  vak::Session session{console, door};
  vak::BrowserState state;
  state.roomCount = static_cast<int16_t>(rooms);
  state.currentRoom = static_cast<vak::RoomNumber>(currentRoom);
  bench::HeapPeak heap;
  Clock::time_point start = Clock::now();
  operation(session, state);
  Clock::time_point end = Clock::now();
  return {std::chrono::duration<double, std::milli>(end - start).count(), heap.Bytes()};
}

// The new bytes of every room the compaction changes, and its new number.
struct CompactionPlan {
  std::vector<std::string> newBytes;  // empty when unchanged
  std::vector<int> newNumber;
};

CompactionPlan PlanCompaction(const Store& store) {
  CompactionPlan plan{std::vector<std::string>(store.rooms + 1), std::vector<int>(store.rooms + 1)};
  int next = 0;
  for (int room = 1; room <= store.rooms; ++room)
    if (store.exists[room]) plan.newNumber[room] = ++next;
  for (int room = 1; room <= store.rooms; ++room) {
    if (!store.exists[room]) continue;
    std::vector<int> links;
    for (int link : store.links[room]) links.push_back(plan.newNumber[link]);
    if (links != store.links[room]) plan.newBytes[room] = RoomBytes(room, links);
  }
  return plan;
}

double TimeCompactionFloor(const Store& store, const CompactionPlan& plan) {
  Clock::time_point start = Clock::now();
  for (int room = 1; room <= store.rooms; ++room) {
    if (!store.exists[room]) continue;
    std::string path = store.dir + "/RM" + std::to_string(room) + ".VAK";
    std::string bytes = ReadFile(path);
    if (!plan.newBytes[room].empty()) WriteFile(path, plan.newBytes[room]);
    if (plan.newNumber[room] != room)
      std::rename(path.c_str(),
                  (store.dir + "/RM" + std::to_string(plan.newNumber[room]) + ".VAK").c_str());
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Figures {
  double operationMs = 1e300, floorMs = 1e300;
  size_t peakHeap = 0;
  void Take(const Run& run, double floor) {
    operationMs = std::min(operationMs, run.ms);
    floorMs = std::min(floorMs, floor);
    peakHeap = std::max(peakHeap, run.peakHeap);
  }
};

// One operation on one store and nothing else, for massif: the store is
// made by a child process, so the heap before the operation is only what
// any run holds (the same run with the operation "none" gives it), and
// the peak less that is the operation's own.
int HeapRun(const std::string& base, int rooms, const std::string& operation) {
  if (pid_t child = ::fork(); child == 0) {
    MakeStore(base, rooms);
    std::_Exit(0);
  } else if (child < 0 || ::waitpid(child, nullptr, 0) != child) {
    std::perror("fork"), std::exit(1);
  }
  int victim = rooms / 2;
  while (::access((base + "/RM" + std::to_string(victim) + ".VAK").c_str(), F_OK) != 0) ++victim;
  if (operation == "delete")
    TimeOperation(base, "yn", vak::DeleteRoom, rooms, victim);
  else if (operation == "compact")
    TimeOperation(base, "", vak::CompactRooms, rooms, 1);
  std::filesystem::remove_all(base);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string base =
      argc > 1 ? argv[1] : (std::filesystem::temp_directory_path() / "vakbench-maint").string();
  if (argc == 5 && std::string(argv[2]) == "--heap")
    return HeapRun(base, std::atoi(argv[3]), argv[4]);
  std::printf("%7s  %-10s %12s %10s %7s %14s\n", "rooms", "operation", "operation ms", "floor ms",
              "ratio", "peak heap B");
  // Sizes may be given after the folder: bench_maintenance DIR 1000 30000.
  std::vector<int> sizes = {1000, 10000, 30000};
  if (argc > 2) sizes.assign(argc - 2, 0);
  for (int i = 2; i < argc; ++i) sizes[i - 2] = std::atoi(argv[i]);
  for (int rooms : sizes) {
    Figures compaction, deletion;
    // The fastest of several runs: a small store's few fsyncs are what
    // other disk traffic of the machine delays most.
    int repeats = std::max(3, 10000 / rooms);
    for (int repeat = 0; repeat < repeats; ++repeat) {
      Store store = MakeStore(base, rooms);
      CompactionPlan plan = PlanCompaction(store);
      Run run = TimeOperation(base, "", vak::CompactRooms, rooms, 1);
      store = MakeStore(base, rooms);
      compaction.Take(run, TimeCompactionFloor(store, plan));

      int victim = rooms / 2;
      while (!store.exists[victim]) ++victim;
      store = MakeStore(base, rooms);
      run = TimeOperation(base, "yn", vak::DeleteRoom, rooms, victim);
      store = MakeStore(base, rooms);
      deletion.Take(run, TimeReadEveryRoom(store));
    }
    for (auto [name, figures] : {std::pair{"compaction", compaction}, {"delete", deletion}})
      std::printf("%7d  %-10s %12.1f %10.1f %7.2f %14zu\n", rooms, name, figures.operationMs,
                  figures.floorMs, figures.operationMs / figures.floorMs, figures.peakHeap);
  }
  std::filesystem::remove_all(base);
  return 0;
}
