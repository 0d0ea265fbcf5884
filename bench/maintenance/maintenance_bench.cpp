// Compaction and delete on generated stores of 1,000, 10,000 and 30,000
// rooms (ten body lines and three options each, links to random rooms,
// one number in ten missing), each timed against its reader-safe floor in
// the same run: one thread doing the least file work a change that no
// reader ever sees half made must do, and one sync at its end.
// Compaction's floor reads every room once, reads each changed room again
// before its rename, writes each changed room to a temporary and renames
// it over, renames each moved room and rewrites the count file; delete's
// reads every room once, reads the changed ones again, writes them to
// temporaries and renames them over, and removes the room. Writeback is
// flushed before every timing, the floor and the operation take turns,
// and each figure is the median of five. The peak heap of each operation
// is counted by replacing operator new; "--heap" runs one operation alone
// for massif, which sees the C library's allocations too; "--make" only
// generates a store (for strace -c of the command line on it). Run by
// hand, never by the tests:
//   bench_maintenance [DIR [SIZE...]]
//   bench_maintenance DIR --make 30000
//   valgrind --tool=massif --soname-synonyms=somalloc=nouserintercepts
//       bench_maintenance DIR --heap 30000 compact|delete|none
#include <fcntl.h>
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
using bench::Median;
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

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string RoomPath(const Store& store, int room) {
  return store.dir + "/RM" + std::to_string(room) + ".VAK";
}

// A changed room as a reader-safe change must at least replace it: the
// new bytes in a temporary, the room read again, the temporary renamed over.
void ReplaceRoom(const Store& store, int room, const std::string& bytes) {
  const std::string temporary = store.dir + "/~VAK00000000.TMP";
  WriteFile(temporary, bytes);
  if (ReadFile(RoomPath(store, room)).empty()) std::exit(1);
  if (std::rename(temporary.c_str(), RoomPath(store, room).c_str()) != 0) std::exit(1);
}

void SyncStore(const Store& store) {
  int fd = ::open(store.dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0 || ::syncfs(fd) != 0) std::exit(1);
  ::close(fd);
}

double TimeCompactionFloor(const Store& store, const CompactionPlan& plan) {
  Clock::time_point start = Clock::now();
  for (int room = 1; room <= store.rooms; ++room) {
    if (!store.exists[room]) continue;
    if (ReadFile(RoomPath(store, room)).empty()) std::exit(1);
    if (!plan.newBytes[room].empty()) ReplaceRoom(store, room, plan.newBytes[room]);
    if (plan.newNumber[room] != room &&
        std::rename(RoomPath(store, room).c_str(), RoomPath(store, plan.newNumber[room]).c_str()))
      std::exit(1);
  }
  const std::string temporary = store.dir + "/~VAK00000000.TMP";
  WriteFile(temporary, std::to_string(plan.newNumber[store.rooms]) + "\r\n0\r\n0\r\n0\r\n");
  if (std::rename(temporary.c_str(), (store.dir + "/VAK.DAT").c_str()) != 0) std::exit(1);
  SyncStore(store);
  return MsSince(start);
}

// The rooms that link to the victim, with their new bytes.
std::vector<std::pair<int, std::string>> PlanDeletion(const Store& store, int victim) {
  std::vector<std::pair<int, std::string>> changed;
  for (int room = 1; room <= store.rooms; ++room) {
    if (!store.exists[room] || room == victim) continue;
    std::vector<int> links = store.links[room];
    std::replace(links.begin(), links.end(), victim, 0);
    if (links != store.links[room]) changed.emplace_back(room, RoomBytes(room, links));
  }
  return changed;
}

double TimeDeletionFloor(const Store& store, int victim,
                         const std::vector<std::pair<int, std::string>>& changed) {
  Clock::time_point start = Clock::now();
  for (int room = 1; room <= store.rooms; ++room)
    if (store.exists[room] && ReadFile(RoomPath(store, room)).empty()) std::exit(1);
  for (const auto& [room, bytes] : changed) ReplaceRoom(store, room, bytes);
  if (::unlink(RoomPath(store, victim).c_str()) != 0) std::exit(1);
  SyncStore(store);
  return MsSince(start);
}

struct Figures {
  std::vector<double> operationMs, floorMs;
  size_t peakHeap = 0;
  void Take(const Run& run, double floor) {
    operationMs.push_back(run.ms);
    floorMs.push_back(floor);
    peakHeap = std::max(peakHeap, run.peakHeap);
  }
};

constexpr int kRuns = 5;

int Victim(const Store& store) {
  int victim = store.rooms / 2;
  while (!store.exists[victim]) ++victim;
  return victim;
}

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
  if (argc == 4 && std::string(argv[2]) == "--make") {
    std::printf("room to delete: %d\n", Victim(MakeStore(base, std::atoi(argv[3]))));
    return 0;
  }
  std::printf("%7s  %-10s %12s %10s %7s %18s %14s\n", "rooms", "operation", "operation ms",
              "floor ms", "ratio", "ratio spread", "peak heap B");
  // Sizes may be given after the folder: bench_maintenance DIR 1000 30000.
  std::vector<int> sizes = {1000, 10000, 30000};
  if (argc > 2) sizes.assign(argc - 2, 0);
  for (int i = 2; i < argc; ++i) sizes[i - 2] = std::atoi(argv[i]);
  for (int rooms : sizes) {
    Figures compaction, deletion;
    // Each timing starts from a store made afresh and its writeback
    // flushed (MakeStore syncs), the floor and the operation in turn.
    for (int run = 0; run < kRuns; ++run) {
      Store store = MakeStore(base, rooms);
      CompactionPlan plan = PlanCompaction(store);
      double floor = TimeCompactionFloor(store, plan);
      MakeStore(base, rooms);
      compaction.Take(TimeOperation(base, "", vak::CompactRooms, rooms, 1), floor);

      const int victim = Victim(store);
      store = MakeStore(base, rooms);
      floor = TimeDeletionFloor(store, victim, PlanDeletion(store, victim));
      MakeStore(base, rooms);
      deletion.Take(TimeOperation(base, "yn", vak::DeleteRoom, rooms, victim), floor);
    }
    for (auto [name, figures] : {std::pair{"compaction", compaction}, {"delete", deletion}}) {
      std::vector<double> ratios;
      for (int run = 0; run < kRuns; ++run)
        ratios.push_back(figures.operationMs[run] / figures.floorMs[run]);
      double operationMs = Median(figures.operationMs), floorMs = Median(figures.floorMs);
      std::printf("%7d  %-10s %12.1f %10.1f %7.2f %8.2f - %-7.2f %14zu\n", rooms, name,
                  operationMs, floorMs, operationMs / floorMs,
                  *std::min_element(ratios.begin(), ratios.end()),
                  *std::max_element(ratios.begin(), ratios.end()), figures.peakHeap);
    }
    std::fflush(stdout);
  }
  std::filesystem::remove_all(base);
  return 0;
}
