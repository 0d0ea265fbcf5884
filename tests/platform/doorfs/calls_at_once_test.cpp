// Calls made several at once that may throw: the failure reported is the
// one the calls made in order would have met first, and every call before
// it is still made.
#include "platform/doorfs/calls_at_once.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace vak::test {
namespace {

TEST(CallsAtOnceTest, LowestThrowingCallIsReportedAfterEveryCallBeforeIt) {
  constexpr size_t kCalls = 5000;  // enough for every thread
  struct Case {
    const char* name;
    std::vector<size_t> throwing;
    const char* reported;
  };
  const Case kCases[] = {
      {"none", {}, ""},
      {"one", {2500}, "2500"},
      {"first of three", {4999, 1234, 4000}, "1234"},
      {"the very first", {0, 1}, "0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::atomic<bool>> made(kCalls);
    std::string reported;
    try {
      MakeThrowingCallsAtOnce(kCalls, [&](size_t i) {
        made[i] = true;
        for (size_t bad : c.throwing)
          if (i == bad) throw std::runtime_error(std::to_string(i));
      });
    } catch (const std::runtime_error& error) {
      reported = error.what();
    }
    EXPECT_EQ(reported, c.reported);
    size_t last = c.throwing.empty() ? kCalls : std::stoul(c.reported) + 1;
    size_t missed = 0;
    for (size_t i = 0; i < last; ++i) missed += !made[i];
    EXPECT_EQ(missed, 0u);
  }
}

}  // namespace
}  // namespace vak::test
