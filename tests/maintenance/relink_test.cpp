// The link rewrite of one room's bytes: delete passes over a room that
// cannot hold the link without splitting it, and must then give exactly
// what the full rewrite gives.
#include "changes/relink.h"

#include <gtest/gtest.h>

#include "tests/maintenance/maintenance_fixture.h"

namespace vak::test {
namespace {

// Runs each room through RelinkedBytes twice, once with the rewrite alone and once with the link
// text "5" added, and holds both calls to one expected result.
TEST(RelinkedBytesTest, ShortcutForDeleteGivesWhatTheFullRewriteGives) {
  // The whole text of a link is compared, so "5" becomes "0" while a link of "3" gets nullopt and
  // stays.
  LinkRewrite clearFive = [](std::string_view link) -> std::optional<std::string> {
    if (link == "5") return "0";
    return std::nullopt;
  };
  struct Case {
    const char* what;
    std::string bytes;
    // nullopt means that the room's bytes would come out unchanged; a lone CR or a missing last
    // line end yields new bytes even where no link is cleared.
    std::optional<std::string> expected;
  } cases[] = {
      {"no link to 5", "7\r\nT\r\n7\r\nA\r\n`O\r\nGo\r\n3\r\n", std::nullopt},
      {"a link to 5", "7\r\nT\r\n7\r\nA\r\n`O\r\nGo\r\n5\r\n",
       "7\r\nT\r\n7\r\nA\r\n`O\r\nGo\r\n0\r\n"},
      {"a label and a body line 5", "7\r\nT\r\n7\r\nA\r\n5\r\n`O\r\n5\r\n3\r\n", std::nullopt},
      {"a lone LF stays in its line", "7\r\nT\nx\r\n7\r\nA\r\n`O\r\nGo\r\n3\r\n", std::nullopt},
      {"a lone CR", "7\rT\r\n7\r\nA\r\n", "7\r\nT\r\n7\r\nA\r\n"},
      {"no last line end", "7\r\nT\r\n7\r\nA", "7\r\nT\r\n7\r\nA\r\n"},
      {"a Ctrl-Z",
       "7\r\nT\r\n\x1a"
       "junk\r\n",
       "7\r\nT\r\n"},
      {"empty", "", "\r\n"},
      {"a link 5 cut short", "7\r\nT\r\n7\r\nA\r\n`O\r\nGo\r\n5",
       "7\r\nT\r\n7\r\nA\r\n`O\r\nGo\r\n0\r\n"},
      {"a marker at the end of a body line", "7\r\nT\r\n7\r\nA\r\nA draught. `O\r\nSlip\r\n5\r\n",
       "7\r\nT\r\n7\r\nA\r\nA draught. `O\r\nSlip\r\n0\r\n"},
      {"two markers in one line", "7\r\nT\r\n7\r\nA\r\n`O`O\r\nA\r\n3\r\nB\r\n5\r\n",
       "7\r\nT\r\n7\r\nA\r\n`O`O\r\nA\r\n3\r\nB\r\n0\r\n"},
      {"a marker in the header is no option", "7\r\nT\r\n`O\r\nGo\r\n5\r\n", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RelinkedBytes(c.bytes, clearFive), c.expected) << c.what;
    // The absence of a 5 is not enough to pass over a room: the empty one holds none, yet must
    // come back as one CR LF.
    EXPECT_EQ(RelinkedBytes(c.bytes, clearFive, "5"), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace vak::test
