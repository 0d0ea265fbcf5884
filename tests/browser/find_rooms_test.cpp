// F at the browser's prompt through the scripted console: the text asked
// on the line editor, the rooms found listed with the display's "<MORE>"
// paging, a listed room chosen and pushed onto the history.
#include "browser/find_rooms.h"

#include "browser/room_browser.h"
#include "tests/browser/browser_screen.h"
#include "tests/support/console_fixture.h"

namespace vak::test {
namespace {

bool Shows(const Screen& s, std::string_view text) {
  for (int row = 1; row <= 25; ++row)
    if ((test::Row(s, row) + " ").find(text) != std::string::npos) return true;
  return false;
}

class FindRoomsTest : public ConsoleTest {
 protected:
  std::vector<int> shown;  // the room at every fresh command prompt
  std::vector<std::string> atGoTo;   // the screen at each " Go to room" question
  std::vector<std::string> atMore;   // the screen at each "<MORE>" of the list
  std::vector<std::string> atNothing;

  void SetUp() override {
    door.WriteCount(40);
    door.WriteLines("VAK.CFG", {"SYSOPFIRST Ann", "SYSOPLAST Lee"});
    door.WriteRoom(1, "Entrance", {"Nothing to see."});
    io.onWait = [this](const Screen& s) {
      const std::string cursorRow = test::Row(s, s.CursorRow());
      if (s.CursorColumn() == 29 && cursorRow == kFreshPrompt) shown.push_back(RoomOnScreen(s));
      // The rows read back without their trailing blanks.
      if (cursorRow + " " == kGoToFoundRoomPrompt) atGoTo.push_back(test::ScreenText(s));
      if (cursorRow == "<MORE>") atMore.push_back(test::ScreenText(s));
      if (Shows(s, kNothingFound)) atNothing.push_back(test::ScreenText(s));
    };
  }

  void Browse(std::string_view keys) {
    io.Type(keys);
    RoomBrowser(session);
    EXPECT_EQ(io.KeysLeft(), 0u);
  }

  // Rooms 2 to 1 + count whose text holds the word, titled by number.
  void ManyMatching(int count) {
    for (int room = 2; room <= 1 + count; ++room)
      door.WriteRoom(room, "Room " + std::to_string(room), {"A clock ticks."});
  }
};

TEST_F(FindRoomsTest, ListsTheRoomsFoundAndGoesToTheOneChosenWithBackLeadingHome) {
  door.WriteRoom(5, "Tower", {"The lighthouse lamp."}, {}, "Ann");
  door.WriteRoom(9, "Keep", {"A li`Egh`Fthouse in the markup."});
  door.WriteRoom(12, "Shore", {"Only the sea."});
  Browse("f\rLIGHTHOUSE\r9\rb\rq\r");
  EXPECT_EQ(shown, (std::vector<int>{1, 9, 1}));
  ASSERT_EQ(atGoTo.size(), 1u);
  EXPECT_EQ(atGoTo[0],
            "  5  Tower   by Ann\n"
            "  9  Keep   by Tester\n" +
                std::string(kGoToFoundRoomPrompt.substr(0, kGoToFoundRoomPrompt.size() - 1)));
}

TEST_F(FindRoomsTest, ANumberNotListedAsksAgainAndEnterStays) {
  door.WriteRoom(5, "Tower", {"The lighthouse lamp."});
  door.WriteRoom(7, "Cellar", {"Dark."});
  struct Case {
    std::string answers;
    size_t questions;
    int room;
  };
  for (const Case& c : {Case{"7\r5\r", 2, 5}, Case{"1\r-5\rx\r", 3, 1}, Case{"\r", 1, 1}}) {
    shown.clear();
    atGoTo.clear();
    Browse("F\rlighthouse\r" + c.answers + "q\r");
    EXPECT_EQ(atGoTo.size(), c.questions) << c.answers;
    EXPECT_EQ(shown, (std::vector<int>{1, c.room})) << c.answers;
  }
}

TEST_F(FindRoomsTest, NoMatchOrNoTextSaysSoAndReturnsToTheRoom) {
  for (std::string typed : {"zebra", ""}) {
    shown.clear();
    atNothing.clear();
    Browse("f\r" + typed + "\rx" + "q\r");
    ASSERT_EQ(atNothing.size(), 1u) << typed;
    // The notice asks for the key itself, once.
    const std::string& screen = atNothing[0];
    EXPECT_EQ(screen.find("Press any key"), screen.rfind("Press any key")) << screen;
    EXPECT_TRUE(atGoTo.empty()) << typed;
    EXPECT_EQ(shown, (std::vector<int>{1, 1})) << typed;
  }
}

TEST_F(FindRoomsTest, ALongListPagesAtMoreAsTheDisplayDoes) {
  ManyMatching(30);
  Browse("f\rclock\r \r" "q\r");
  ASSERT_EQ(atMore.size(), 1u);
  // A full page: 22 rooms, then the pause on the row below them.
  std::vector<std::string> rows;
  const std::string text = atMore[0] + "\n";
  for (size_t at = 0, next; (next = text.find('\n', at)) != std::string::npos; at = next + 1)
    rows.push_back(text.substr(at, next - at));
  ASSERT_EQ(rows.size(), 23u);
  EXPECT_EQ(rows[0], "  2  Room 2   by Tester");
  EXPECT_EQ(rows[21], "  23  Room 23   by Tester");
  EXPECT_EQ(rows[22], "<MORE>");
  // Any other key goes on to the end of the list.
  ASSERT_EQ(atGoTo.size(), 1u);
  EXPECT_NE(atGoTo[0].find("  31  Room 31   by Tester\n Go to room (Enter stays here) :"),
            std::string::npos)
      << atGoTo[0];
}

TEST_F(FindRoomsTest, QOrEscAtMoreEndsTheListAndTheQuestionFollows) {
  ManyMatching(30);
  for (std::string key : {"q", "Q", "\x1b"}) {
    atGoTo.clear();
    shown.clear();
    Browse("f\rclock\r" + key + "31\rq\r");
    ASSERT_EQ(atGoTo.size(), 1u) << key;
    EXPECT_EQ(atGoTo[0].find("Room 24"), std::string::npos) << key;
    EXPECT_EQ(shown, (std::vector<int>{1, 31})) << key;
  }
}

TEST_F(FindRoomsTest, AltKAtItsMoreLeavesTheBrowser) {
  ManyMatching(30);
  Browse("f\rclock\r" + Ext(kAltK));
  EXPECT_EQ(atMore.size(), 1u);
  EXPECT_TRUE(atGoTo.empty());
  EXPECT_EQ(shown, (std::vector<int>{1}));
}

}  // namespace
}  // namespace vak::test
