#include <gtest/gtest.h>

#include "store/change_outcome.h"

namespace vak {
namespace {

// Each face words a refusal from its parts: the command line's statement
// follows "vakedit: ", a screen's sentence stands alone. A file's name
// keeps its spelling in both; only a reason that starts with a word of its
// own is capitalised, and only in the sentence.
TEST(RefusalTest, EachFaceWordsItsParts) {
  struct Case {
    Refusal refusal;
    const char* statement;
    const char* sentence;
  };
  const Case cases[] = {
      {{RefusalKind::kReadOnly, "rm9.vak", "is read-only"},
       "rm9.vak is read-only; nothing was changed",
       "rm9.vak is read-only; nothing was changed."},
      {{RefusalKind::kSameRoomTwice, "", "rm5.vak and RM5.VAK are one room spelled twice"},
       "rm5.vak and RM5.VAK are one room spelled twice; nothing was changed",
       "rm5.vak and RM5.VAK are one room spelled twice; nothing was changed."},
      {{RefusalKind::kLinkedRoom, "RM4.VAK", "is a symbolic link", "nothing was exported"},
       "RM4.VAK is a symbolic link; nothing was exported",
       "RM4.VAK is a symbolic link; nothing was exported."},
      {{RefusalKind::kNotPackable, "", "cannot export: too many files", "no pack was written"},
       "cannot export: too many files; no pack was written",
       "Cannot export: too many files; no pack was written."},
      {{RefusalKind::kCountOutOfRange, "", "the pack's room count, -1, is outside 0 to 32767"},
       "the pack's room count, -1, is outside 0 to 32767; nothing was changed",
       "The pack's room count, -1, is outside 0 to 32767; nothing was changed."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.refusal.Statement(), c.statement);
    EXPECT_EQ(c.refusal.Sentence(), c.sentence);
  }
}

}  // namespace
}  // namespace vak
