// Many independent calls on the door's files, made a few at a time. The
// file system frees a replaced or removed room's blocks within the call
// that drops its last name, and on a disk that is told of every freed
// block (a discard) the call then waits for the disk: thirty thousand such
// waits one after another are most of an import, a compaction or a
// delete. Made a few at once, the waits overlap; no call depends on
// another, and each is whole or not made.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vak {

// Below this many calls per thread, starting one costs more than it saves
// for calls that each take a room's file work.
inline constexpr size_t kLeastCallsPerThread = 128;

// How many threads MakeCallsAtOnce takes for count calls: one until count
// is large enough to be worth more (leastPerThread calls a thread), at
// most eight.
size_t ThreadsForCalls(size_t count, size_t leastPerThread = kLeastCallsPerThread);

// Calls share(t) for every t below threads, share 0 on the calling thread
// and each other on a thread of its own, and waits for all; a share whose
// thread cannot be started is made by the calling thread. share must not
// throw.
void RunShares(size_t threads, const std::function<void(size_t)>& share);

// Calls call(i) for every i below count, on ThreadsForCalls threads (each
// takes every n-th call), and waits for all. Every call is made even when
// some fail; the failure of the lowest i that failed comes back. call must
// not throw.
template <typename Failure>
std::optional<Failure> MakeCallsAtOnce(size_t count,
                                       const std::function<std::optional<Failure>(size_t)>& call,
                                       size_t leastPerThread = kLeastCallsPerThread) {
  struct FirstFailure {
    size_t index = 0;
    std::optional<Failure> failure;
  };
  const size_t threads = ThreadsForCalls(count, leastPerThread);
  std::vector<FirstFailure> found(threads);
  RunShares(threads, [&](size_t t) {
    for (size_t i = t; i < count; i += threads) {
      std::optional<Failure> failure = call(i);
      if (failure && !found[t].failure) found[t] = {i, std::move(failure)};
    }
  });
  FirstFailure first;
  for (FirstFailure& each : found)
    if (each.failure && (!first.failure || each.index < first.index)) first = std::move(each);
  return std::move(first.failure);
}

// The same for calls that may throw. Once call(i) has thrown, no call above
// i is begun; when all are done, the exception of the lowest i that threw
// is rethrown: the one that the calls made in order would have met first.
void MakeThrowingCallsAtOnce(size_t count, const std::function<void(size_t)>& call,
                             size_t leastPerThread = kLeastCallsPerThread);

}  // namespace vak
