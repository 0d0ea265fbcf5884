// The manifest's step lines: each kind of step reads back as it was
// written, and a line that is no step (cut short, a word too many, a
// number that is none) is never taken for one, so a damaged journal is
// found instead of applied.
#include "store/journal.h"

#include <gtest/gtest.h>

namespace vak::test {
namespace {

TEST(JournalStepsTest, ManifestLinesReadBack) {
  for (const JournalStep& step : {JournalStep{StepKind::kReplace, "R12", "rm3.vak", 0, 0, 412,
                                              0x0123456789abcdefull},
                                  JournalStep{StepKind::kMove, "Rm9.Vak", "RM8.VAK"},
                                  JournalStep{StepKind::kRemove, "RM5.VAK", ""},
                                  JournalStep{StepKind::kCount, "", "", -2, 32767}}) {
    std::optional<JournalStep> back = ParseStepLine(StepLine(step));
    ASSERT_TRUE(back) << StepLine(step);
    EXPECT_EQ(StepLine(*back), StepLine(step));
  }
  for (std::string_view line :
       {"MOVE\tRM4.VAK", "REMOVE\t", "COUNT\t1\tx", "COPY\ta\tb", "", "END",
        "REPLACE\tR1\tRM1.VAK", "REPLACE\tR1\tRM1.VAK\t12\tx", "REPLACE\tR1\tRM1.VAK\t-1\t0"})
    EXPECT_FALSE(ParseStepLine(line)) << line;
}

}  // namespace
}  // namespace vak::test
