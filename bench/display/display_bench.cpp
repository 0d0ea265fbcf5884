// How much heap the page display uses, and how soon a page is on screen,
// for a room of ten lines against one of 100,000: the display streams the
// room, so both figures must not grow with the room. Heap is counted by
// replacing operator new; run by hand, never by the tests. A room that
// pauses at "<MORE>" more than 256 times also counts the keyboard
// queue moving on to its next block of keys.
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/support/heap_count.h"
#include "browser/show_room.h"
#include "console/console.h"
#include "platform/doorfs/door_dir.h"
#include "screens/browser_state.h"
#include "screens/session.h"

namespace {

using Clock = std::chrono::steady_clock;

// A keyboard that answers every "<MORE>" at once and notes when the first
// page stood complete on the screen.
class PagingIo : public vak::ConsoleIo {
 public:
  Clock::time_point firstWait{};
  int waits = 0;

  bool WaitForKeys(const vak::Screen&, std::deque<vak::Key>& keys) override {
    if (waits++ == 0) firstWait = Clock::now();
    keys.push_back(vak::NormalKey(' '));
    return true;
  }
};

void WriteRoom(const std::string& path, int bodyLines) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // Lines alike in every room, so only their number differs.
  out << "E\r\nA long room\r\n3\r\nBench\r\n";
  for (int i = 1; i <= bodyLines; ++i)
    out << "`" << (i % 10) << "A line of a long and winding page, written by `N `L.\r\n";
  out << "`O\r\nBack\r\n1\r\n";
}

struct Measure {
  size_t peakHeap;
  double firstPageMs;
  double wholeRoomMs;
  int pauses;
};

Measure ShowOnce(const vak::DoorDir& door) {
  PagingIo io;
  vak::Console console(io);
  vak::Session session{console, door};
  vak::BrowserState state;
  state.roomCount = 1;
  state.sysopNames = {"Ann", "Lee"};
  bench::HeapPeak heap;
  Clock::time_point start = Clock::now();
  vak::ShowRoom(session, state);
  Clock::time_point end = Clock::now();
  Clock::time_point firstPage = io.waits > 0 ? io.firstWait : end;
  return {heap.Bytes(), std::chrono::duration<double, std::milli>(firstPage - start).count(),
          std::chrono::duration<double, std::milli>(end - start).count(), io.waits};
}

}  // namespace

int main() {
  std::string dir = (std::filesystem::temp_directory_path() / "vakbench-XXXXXX").string();
  if (!::mkdtemp(dir.data())) return 1;
  {
    vak::DoorDir door(dir);
    std::printf("%-14s %12s %14s %14s %8s\n", "room", "peak heap B", "first page ms",
                "whole room ms", "pauses");
    for (int lines : {10, 19, 1000, 10000, 100000}) {
      WriteRoom(dir + "/RM1.VAK", lines);
      ShowOnce(door);  // warm the page cache
      Measure m = ShowOnce(door);
      std::printf("%7d lines %12zu %14.3f %14.1f %8d\n", lines, m.peakHeap, m.firstPageMs,
                  m.wholeRoomMs, m.pauses);
    }
  }
  std::filesystem::remove_all(dir);
  return 0;
}
