// The progress bar with a clock the test moves and a string for standard
// error: when it draws, how often, what the line says, and that it leaves
// a clean line behind.
#include "cli/progress_bar.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vak::test {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Tests the progress bar without real waiting: the bar asks a clock function for the time, and the
// test sets what that function answers. Drawing appends to a string stream, so growth of the
// string shows that an update drew. ProgressLine is checked separately for its exact text, and the
// last tests check what the bar's destructor leaves behind. The function holds a pointer to its
// FakeClock, so the clock must outlive the bar and stay where it is.
struct FakeClock {
  Clock::time_point now{};
  ProgressBar::Clock function() {
    return [this] { return now; };
  }
};

TEST(ProgressBarTest, DrawsOnlyOnATerminalAfterOneSecondAtMostTenTimesASecond) {
  struct Step {
    int atMs;
    long done;
    bool draws;
  };
  struct Case {
    const char* name;
    bool shown;
    std::vector<Step> steps;
  };
  // The limits are inclusive: 999 ms is too early and 1000 ms draws; after that drawing, 1099 ms
  // is too soon and 1100 ms draws again.
  const Case cases[] = {
      {"quiet in the first second", true, {{0, 1, false}, {500, 50, false}, {999, 99, false}}},
      {"drawn from the first second", true, {{999, 1, false}, {1000, 2, true}}},
      {"no more than ten times a second",
       true,
       {{1000, 1, true}, {1050, 2, false}, {1099, 3, false}, {1100, 4, true}, {1150, 5, false}}},
      {"never when not shown", false, {{1000, 1, false}, {5000, 2, false}}},
  };
  for (const Case& c : cases) {
    FakeClock clock;
    std::ostringstream err;
    ProgressBar bar(err, c.shown, "rooms", clock.function());
    for (const Step& step : c.steps) {
      clock.now = Clock::time_point{} + milliseconds(step.atMs);
      const size_t before = err.str().size();
      bar.Update(step.done, 100);
      EXPECT_EQ(err.str().size() > before, step.draws) << c.name << " at " << step.atMs;
    }
  }
}

TEST(ProgressBarTest, TheLineSaysDoneOfTotalTheRateAndTheTimeLeft) {
  // 500 in 2 s is 250/s, and the 1500 left take 6 s; a quarter done fills 5 of 20 marks.
  EXPECT_EQ(ProgressLine(500, 2000, "rooms", std::chrono::seconds(2)),
            "[#####...............] 500/2000 rooms  250/s  0:06 left");
  EXPECT_EQ(ProgressLine(2000, 2000, "rooms", std::chrono::seconds(4)),
            "[####################] 2000/2000 rooms  500/s");
  // 29999 rooms at 1/s are 29999 s, or 8:19:59; so small a share fills no mark.
  EXPECT_EQ(ProgressLine(1, 30000, "rooms", std::chrono::seconds(1)),
            "[....................] 1/30000 rooms  1/s  8:19:59 left");
}

TEST(ProgressBarTest, RedrawsInPlaceAndBlanksTheLineAtTheEnd) {
  FakeClock clock;
  std::ostringstream err;
  {
    ProgressBar bar(err, true, "rooms", clock.function());
    clock.now += milliseconds(1000);
    bar.Update(1, 30000);
    clock.now += milliseconds(100);
    bar.Update(30000, 30000);
    const std::string text = err.str();
    // Each drawing starts at the line's start; the shorter second line
    // blanks what the first left standing.
    ASSERT_EQ(text.front(), '\r');
    const size_t second = text.find('\r', 1);
    ASSERT_NE(second, std::string::npos);
    // Equal distances mean the second drawing, padding included, is exactly as wide as the first.
    EXPECT_EQ(text.size() - second, second);
    EXPECT_EQ(text.find('\n'), std::string::npos);
  }
  const std::string text = err.str();
  // The first drawing lies between the two carriage returns, so its width is the second one's
  // position less one.
  const size_t width = text.find('\r', 1) - 1;
  EXPECT_EQ(text.substr(text.size() - width - 2), "\r" + std::string(width, ' ') + "\r");
}

TEST(ProgressBarTest, NothingDrawnLeavesNothingBehind) {
  FakeClock clock;
  // The inner braces destroy the bar before the check, so a blanking line written at the end would
  // be seen.
  std::ostringstream err;
  { ProgressBar bar(err, true, "rooms", clock.function()); }
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace vak::test
