// The too-small notice, broken into the terminal's lines: every size read
// whole on one line, no line wider than the terminal.
#include "terminal/size_notice.h"

#include <gtest/gtest.h>

namespace vak::test {
namespace {

TEST(SizeNoticeTest, BreaksAtBlanksAndNeverInsideASize) {
  // Each pair is columns, then rows. The last two miss the minimum by a single column and by a
  // single row.
  const std::pair<int, int> kSizes[] = {{60, 20}, {70, 20}, {40, 10}, {25, 5}, {79, 25}, {80, 24}};
  for (const auto& [columns, rows] : kSizes) {
    const std::vector<std::string> lines = SizeNoticeLines(columns, rows);
    std::string joined;
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), size_t(columns)) << columns << ": " << line;
      EXPECT_FALSE(line.starts_with(" ") || line.ends_with(" ")) << columns << ": '" << line << "'";
      // A break replaces the blank it falls on, so putting one blank back between lines must
      // rebuild the sentence exactly, with nothing lost or doubled.
      joined += (joined.empty() ? "" : " ") + line;
    }
    const std::string size = std::to_string(columns) + " x " + std::to_string(rows);
    EXPECT_EQ(joined, "vakedit needs a terminal of at least 80 x 25; this one is " + size +
                          ". Keys are ignored until it is at least 80 x 25.");
    for (const std::string& whole : {std::string("80 x 25"), size}) {
      size_t onOneLine = 0;
      // The comparison adds 1 for a line that holds the size unbroken and 0 for any other.
      for (const std::string& line : lines) onOneLine += line.find(whole) != std::string::npos;
      EXPECT_GE(onOneLine, 1u) << columns << ": " << whole << " split";
    }
  }
}

// The first line has 57 characters, so a blank and the number 60 would just fit in 60 columns.
// Breaking at any blank would part 60 from x 20; the whole size moves down instead.
TEST(SizeNoticeTest, SixtyColumnsKeepsTheSizeOnTheFirstLines) {
  EXPECT_EQ(SizeNoticeLines(60, 20),
            (std::vector<std::string>{"vakedit needs a terminal of at least 80 x 25; this one is",
                                      "60 x 20. Keys are ignored until it is at least 80 x 25."}));
}

}  // namespace
}  // namespace vak::test
