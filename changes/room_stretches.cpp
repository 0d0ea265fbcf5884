#include "changes/room_stretches.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

namespace vak {

std::vector<RoomStretchBounds> SplitRoomNumbers(const RoomDirectory& rooms, RoomNumber highest,
                                                long total, StretchLimits limits) {
  const size_t workers = std::clamp<size_t>(
      std::min<size_t>(std::thread::hardware_concurrency(), size_t(total / limits.leastStretch)),
      1, limits.mostWorkers);
  std::vector<RoomStretchBounds> stretches(workers);
  long first = 1;
  for (size_t i = 0; i < workers; ++i) {
    long last = highest;
    if (i + 1 < workers) {
      last = first;
      const long share = total * long(i + 1) / long(workers);
      while (last < highest && rooms.Rank(last) < share) ++last;
    }
    stretches[i] = {first, last};
    first = last + 1;
  }
  return stretches;
}

void RunStretches(size_t count, const std::function<void(size_t)>& work,
                  const std::function<void()>& whileWaiting) {
  std::vector<std::future<void>> workers;
  for (size_t i = 0; i < count; ++i)
    workers.push_back(std::async(std::launch::async, [&work, i] { work(i); }));
  for (std::future<void>& worker : workers) {
    while (worker.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
      whileWaiting();
  }
  for (std::future<void>& worker : workers) worker.get();
}

}  // namespace vak
