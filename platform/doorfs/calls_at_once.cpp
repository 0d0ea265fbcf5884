/*
 * Splits numbered calls among a few threads and waits for them all. ThreadsForCalls settles how
 * many threads, RunShares runs one share on each, and MakeThrowingCallsAtOnce gives share s the
 * indexes s, s + threads and so on, keeping one exception that the calling thread rethrows after
 * the join.
 */
#include "platform/doorfs/calls_at_once.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace vak {

namespace {

constexpr size_t kMostThreads = 8;

}  // namespace

// 300 calls at 128 a thread give 2 threads; 100 give 0, raised to 1. leastPerThread must not be 0.
size_t ThreadsForCalls(size_t count, size_t leastPerThread) {
  return std::clamp<size_t>(count / leastPerThread, 1, kMostThreads);
}

void RunShares(size_t threads, const std::function<void(size_t)>& share) {
  std::vector<std::thread> helpers;
  helpers.reserve(threads);
  std::vector<size_t> notStarted;
  for (size_t t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back([&share, t] { share(t); });
    } catch (const std::system_error&) {
      notStarted.push_back(t);
    }
  }
  share(0);
  for (size_t t : notStarted) share(t);
  for (std::thread& helper : helpers) helper.join();
}

void MakeThrowingCallsAtOnce(size_t count, const std::function<void(size_t)>& call,
                             size_t leastPerThread) {
  std::mutex guard;
  std::atomic<size_t> lowestThrown{count};
  std::exception_ptr thrown;
  const size_t threads = ThreadsForCalls(count, leastPerThread);
  RunShares(threads, [&](size_t share) {
    // lowestThrown only falls, so every index below its final value is still called.
    for (size_t i = share; i < count && i <= lowestThrown.load(); i += threads) {
      try {
        call(i);
      } catch (...) {
        std::lock_guard<std::mutex> lock(guard);
        if (i < lowestThrown.load()) {
          lowestThrown = i;
          thrown = std::current_exception();
        }
      }
    }
  });
  if (thrown) std::rethrow_exception(thrown);
}

}  // namespace vak
