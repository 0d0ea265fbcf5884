// The link rewrite of one room's bytes: delete passes over a room that
// cannot hold the link without splitting it, and must then give exactly
// what the full rewrite gives; renumbering follows each room to its rank.
#include "store/room_relink.h"

#include <gtest/gtest.h>

namespace vak::test {
namespace {

TEST(RelinkedBytesTest, ShortcutForDeleteGivesWhatTheFullRewriteGives) {
  const Relink clearFive{{5}};
  // The same rewrite by a relink the shortcut never takes.
  const Relink clearFiveAndNone{{5, 32000}};
  struct Case {
    const char* what;
    std::string bytes;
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
    EXPECT_EQ(RelinkedBytes(c.bytes, clearFiveAndNone), c.expected) << c.what;
  }
}

TEST(RelinkTest, RenumberingGivesEachRoomItsRankAndClearsGaps) {
  // Rooms 1 to 9 with gaps at 3 and 6.
  const Relink relink{{}, 9, {3, 6}};
  struct Case {
    RoomNumber link;
    std::optional<RoomNumber> becomes;
  } cases[] = {{1, std::nullopt}, {2, std::nullopt}, {3, 0}, {4, 3}, {5, 4},
               {6, 0},            {7, 5},            {9, 7}, {10, std::nullopt}};
  for (const Case& c : cases) {
    std::optional<RoomNumber> number = relink.NewNumber(c.link);
    // A number that keeps its value is no change either.
    if (number == c.link) number.reset();
    EXPECT_EQ(number, c.becomes) << c.link;
  }
  EXPECT_EQ(RelinkedBytes("7\r\nT\r\n7\r\nA\r\n`O\r\nGo\r\n7\r\n`O\r\nUp\r\n 7\r\n", relink),
            "7\r\nT\r\n7\r\nA\r\n`O\r\nGo\r\n5\r\n`O\r\nUp\r\n 7\r\n");
}

}  // namespace
}  // namespace vak::test
