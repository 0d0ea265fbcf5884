// Reading every room of a large door side by side: the room numbers split
// into stretches of about equal numbers of rooms, each read in number
// order on a thread of its own, so that joining the stretches in order
// gives the rooms in order with nothing sorted.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "changes/room_directory.h"

namespace vak {

struct RoomStretchBounds {
  long first = 0;
  long last = 0;
};

// How many threads, and how small a stretch each may take: a small door is
// read before a thread would have started.
struct StretchLimits {
  size_t mostWorkers = 4;
  long leastStretch = 4096;
  // More stretches than workers, each worker taking the next stretch
  // nobody has taken: a worker the machine holds back then holds back
  // only the stretch in its hands.
  size_t stretchesPerWorker = 1;
};

// Calls visit(room) for each room from first to last that has a file, in
// number order: the one walk of a stretch, so that every pass over the
// stretches sees the same rooms in the same order.
template <typename Visit>
void ForEachRoomIn(long first, long last, const RoomDirectory& rooms, Visit visit) {
  for (long number = first; number <= last; ++number) {
    const auto room = static_cast<RoomNumber>(number);
    if (rooms.Exists(room)) visit(room);
  }
}

// How many workers the door's rooms are worth.
size_t WorkersFor(long total, StretchLimits limits);

// Splits 1..highest (holding total rooms) into stretches for the workers.
std::vector<RoomStretchBounds> SplitRoomNumbers(const RoomDirectory& rooms, RoomNumber highest,
                                                long total, StretchLimits limits);

// Runs work(i) for each of count stretches on workers threads (each
// taking the next stretch not yet taken), calling whileWaiting about ten
// times a second until all are done; a worker's exception is thrown again
// here once every worker has stopped, and the stretches not yet taken are
// left.
void RunStretches(size_t count, size_t workers, const std::function<void(size_t)>& work,
                  const std::function<void()>& whileWaiting);

}  // namespace vak
