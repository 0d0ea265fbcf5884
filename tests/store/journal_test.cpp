// The manifest's step lines: each kind of step reads back as it was
// written, and a line that is no step (cut short, a word too many, a
// number that is none) is never taken for one, so a damaged journal is
// found instead of applied.
#include "store/journal.h"

#include <gtest/gtest.h>

namespace vak::test {
namespace {

TEST(JournalStepsTest, ManifestLinesReadBack) {
  JournalStep asRead{StepKind::kReplace, "R3", "RM3.VAK", 0, 0, 9, 0x1ull, 7, 0xfedcull};
  for (const JournalStep& step : {JournalStep{StepKind::kReplace, "R12", "rm3.vak", 0, 0, 412,
                                              0x0123456789abcdefull},
                                  asRead,
                                  JournalStep{StepKind::kMove, "Rm9.Vak", "RM8.VAK"},
                                  JournalStep{StepKind::kRemove, "RM5.VAK", ""},
                                  JournalStep{StepKind::kCount, "", "", -2, 32767}}) {
    std::optional<JournalStep> back = ParseStepLine(StepLine(step));
    ASSERT_TRUE(back) << StepLine(step);
    EXPECT_EQ(StepLine(*back), StepLine(step));
  }
  for (std::string_view line :
       {"MOVE\tRM4.VAK", "REMOVE\t", "COUNT\t1\tx", "COPY\ta\tb", "", "END",
        "REPLACE\tR1\tRM1.VAK", "REPLACE\tR1\tRM1.VAK\t12\tx", "REPLACE\tR1\tRM1.VAK\t-1\t0",
        "REPLACE\tR1\tRM1.VAK\t1\t0\t2", "REPLACE\tR1\tRM1.VAK\t1\t0\t2\tx"})
    EXPECT_FALSE(ParseStepLine(line)) << line;
}

TEST(JournalStepsTest, RelinkLinesReadBack) {
  const Relink relink{{7, 9}, 30, {3, 12}};
  Relink back;
  std::string lines = RelinkManifestLines(relink);
  for (size_t start = 0, end; (end = lines.find("\r\n", start)) != std::string::npos; start = end + 2)
    EXPECT_TRUE(ParseRelinkLine(std::string_view(lines).substr(start, end - start), back));
  EXPECT_EQ(back.cleared, relink.cleared);
  EXPECT_EQ(back.renumberUpTo, relink.renumberUpTo);
  EXPECT_EQ(back.gaps, relink.gaps);
  // Gaps out of order or a number that is none are no relink.
  Relink gaps{{}, 30, {12}};
  for (std::string_view line : {"GAP\t3", "GAP\t12", "CLEAR\t0", "CLEAR\tx", "RENUMBER", "MOVE\t3"})
    EXPECT_FALSE(ParseRelinkLine(line, gaps)) << line;
}

}  // namespace
}  // namespace vak::test
