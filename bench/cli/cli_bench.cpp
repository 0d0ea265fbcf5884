// check on generated doors of 1,000, 10,000 and 30,000 rooms (the doors of
// the maintenance benchmark), timed against a floor measured in the same
// run that reads every room once, with the check's peak heap through the
// counting operator new. Run by hand, never by the tests:
//   bench_cli [DIR [SIZE...]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/generated_door.h"
#include "bench/support/heap_count.h"
#include "cli/door_check.h"
#include "platform/doorfs/door_dir.h"

namespace {

struct Run {
  double ms;
  size_t peakHeap;
  size_t findings;
};

Run TimeCheck(const std::string& dir) {
  vak::DoorDir door(dir);
  bench::HeapPeak heap;
  auto start = std::chrono::steady_clock::now();
  vak::DoorCheck check = vak::CheckDoor(door, [](long, long) {});
  auto end = std::chrono::steady_clock::now();
  return {std::chrono::duration<double, std::milli>(end - start).count(), heap.Bytes(),
          check.FindingCount()};
}

}  // namespace

int main(int argc, char** argv) {
  std::string base =
      argc > 1 ? argv[1] : (std::filesystem::temp_directory_path() / "vakbench-cli").string();
  std::vector<int> sizes = {1000, 10000, 30000};
  if (argc > 2) sizes.clear();
  for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  std::printf("%7s %10s %10s %7s %14s %12s %9s\n", "rooms", "check ms", "floor ms", "ratio",
              "peak heap B", "B per room", "findings");
  for (int rooms : sizes) {
    bench::Store store = bench::MakeStore(base, rooms);
    double checkMs = 1e300, floorMs = 1e300;
    size_t peak = 0, findings = 0;
    // The fastest of several runs of each, taken in turns, so that both see
    // the same warm cache and the same stalls of the disk.
    for (int repeat = 0; repeat < std::max(5, 30000 / rooms); ++repeat) {
      Run run = TimeCheck(base);
      checkMs = std::min(checkMs, run.ms);
      peak = std::max(peak, run.peakHeap);
      findings = run.findings;
      floorMs = std::min(floorMs, bench::TimeReadEveryRoom(store));
    }
    std::printf("%7d %10.1f %10.1f %7.2f %14zu %12.1f %9zu\n", rooms, checkMs, floorMs,
                checkMs / floorMs, peak, double(peak) / rooms, findings);
  }
  std::filesystem::remove_all(base);
  return 0;
}
