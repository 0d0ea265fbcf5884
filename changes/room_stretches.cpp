/*
 * Divides the room numbers into consecutive stretches holding about equal numbers of existing
 * rooms, then runs one piece of work per stretch on threads. SplitRoomNumbers takes its worker
 * count from WorkersFor; RunStretches hands out stretch indexes from one shared counter. Stretches
 * may finish in any order, so a caller that needs room order must keep its results by index.
 */
#include "changes/room_stretches.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace vak {

size_t WorkersFor(long total, StretchLimits limits) {
  // 10000 rooms at 4096 a stretch are worth two workers; the lower bound of 1 also covers
  // hardware_concurrency returning 0.
  return std::clamp<size_t>(
      std::min<size_t>(std::thread::hardware_concurrency(), size_t(total / limits.leastStretch)),
      1, limits.mostWorkers);
}

std::vector<RoomStretchBounds> SplitRoomNumbers(const RoomDirectory& rooms, RoomNumber highest,
                                                long total, StretchLimits limits) {
  // No more stretches than rooms: each holds one at least.
  const size_t workers = std::clamp<size_t>(
      WorkersFor(total, limits) * std::max<size_t>(limits.stretchesPerWorker, 1), 1,
      std::max<size_t>(size_t(std::max(total, 0L)), 1));
  std::vector<RoomStretchBounds> stretches(workers);
  long first = 1;
  for (size_t i = 0; i < workers; ++i) {
    long last = highest;
    if (i + 1 < workers) {
      // With 10 rooms in 4 stretches the shares are 2, 5 and 7, so the stretches hold 2, 3, 2 and
      // 3 rooms.
      last = first;
      const long share = total * long(i + 1) / long(workers);
      while (last < highest && rooms.Rank(last) < share) ++last;
    }
    stretches[i] = {first, last};
    first = last + 1;
  }
  return stretches;
}

void RunStretches(size_t count, size_t workerCount, const std::function<void(size_t)>& work,
                  const std::function<void()>& whileWaiting) {
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  auto worker = [&] {
    for (size_t i; !failed && (i = next.fetch_add(1)) < count;) {
      try {
        work(i);
      } catch (...) {
        // Stops the others from taking new stretches; the rethrow stores the exception in this
        // worker's future.
        failed = true;
        throw;
      }
    }
  };
  std::vector<std::future<void>> workers;
  for (size_t i = 0; i < std::min(count, workerCount); ++i)
    workers.push_back(std::async(std::launch::async, worker));
  for (std::future<void>& worker : workers) {
    while (worker.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
      whileWaiting();
  }
  for (std::future<void>& worker : workers) worker.get();
}

}  // namespace vak
