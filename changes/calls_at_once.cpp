// Each thread takes every n-th call and keeps the first of its failures;
// a share whose thread cannot be started is made by the calling one.
#include "changes/calls_at_once.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace vak {

namespace {

constexpr size_t kMostThreads = 8;
// Below this many calls per thread, starting one costs more than it saves.
constexpr size_t kLeastCallsPerThread = 128;

struct FirstFailure {
  size_t index = 0;
  std::optional<ImportStepFailed> failure;
};

FirstFailure MakeEveryNthCall(size_t first, size_t step, size_t count,
                              const std::function<std::optional<ImportStepFailed>(size_t)>& call) {
  FirstFailure found;
  for (size_t i = first; i < count; i += step) {
    std::optional<ImportStepFailed> failure = call(i);
    if (failure && !found.failure) found = {i, std::move(failure)};
  }
  return found;
}

}  // namespace

std::optional<ImportStepFailed> MakeCallsAtOnce(
    size_t count, const std::function<std::optional<ImportStepFailed>(size_t)>& call) {
  size_t threads = std::clamp<size_t>(count / kLeastCallsPerThread, 1, kMostThreads);
  std::vector<FirstFailure> found(threads);
  std::vector<std::thread> helpers;
  helpers.reserve(threads);
  std::vector<size_t> notStarted;  // shares this thread makes itself
  for (size_t t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back([&, t] { found[t] = MakeEveryNthCall(t, threads, count, call); });
    } catch (const std::system_error&) {
      notStarted.push_back(t);
    }
  }
  found[0] = MakeEveryNthCall(0, threads, count, call);
  for (size_t t : notStarted) found[t] = MakeEveryNthCall(t, threads, count, call);
  for (std::thread& helper : helpers) helper.join();
  FirstFailure first;
  for (FirstFailure& each : found)
    if (each.failure && (!first.failure || each.index < first.index)) first = std::move(each);
  return first.failure;
}

void MakeThrowingCallsAtOnce(size_t count, const std::function<void(size_t)>& call) {
  std::mutex guard;
  std::atomic<size_t> lowestThrown{count};
  std::exception_ptr thrown;
  MakeCallsAtOnce(count, [&](size_t i) -> std::optional<ImportStepFailed> {
    if (i > lowestThrown.load()) return std::nullopt;
    try {
      call(i);
    } catch (...) {
      std::lock_guard<std::mutex> lock(guard);
      if (i < lowestThrown.load()) {
        lowestThrown = i;
        thrown = std::current_exception();
      }
    }
    return std::nullopt;
  });
  if (thrown) std::rethrow_exception(thrown);
}

}  // namespace vak
