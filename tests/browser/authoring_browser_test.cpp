// Page authoring as the browser runs it: an option that leads nowhere, the
// new page written behind it, the browser showing the new room, Go Back
// leading to the parent, and the parent's option now leading to the page.
#include <gtest/gtest.h>

#include "browser/room_browser.h"
#include "tests/authoring/authoring_fixture.h"

namespace vak::test {
namespace {

class AuthoringBrowserTest : public AuthoringTest {
 protected:
  AuthoringBrowserTest() {
    door.WriteLines("VAK.CFG", {"SYSOPFIRST Rosalind", "SYSOPLAST Quimby"});
    // The first row whenever the browser's prompt waits for its first key.
    io.onWait = [this](const Screen& s) {
      if (test::Row(s, s.CursorRow()).starts_with(" Please choose an option :") &&
          s.CursorColumn() == 29)
        roomsAtPrompt.push_back(test::Row(s, 1).substr(0, 9));
    };
  }
  std::vector<std::string> roomsAtPrompt;
};

TEST_F(AuthoringBrowserTest, NewRoomIsShownAndGoBackLeadsToTheParent) {
  io.Type("2\r" + PageKeys() + "b\r2\rq\r");
  RoomBrowser(session);
  EXPECT_EQ(roomsAtPrompt,
            (std::vector<std::string>{"Room # 1 ", "Room # 13", "Room # 1 ", "Room # 13"}));
  EXPECT_EQ(io.KeysLeft(), 0u);
  EXPECT_EQ(NodeTable(), CrLf(kFreeTable));
}

TEST_F(AuthoringBrowserTest, AbandonShowsTheParentAgain) {
  io.Type("2\ry7\rT\r7\rA\r/a\rq\r");
  RoomBrowser(session);
  EXPECT_EQ(roomsAtPrompt, (std::vector<std::string>{"Room # 1 ", "Room # 1 "}));
  EXPECT_EQ(NodeTable(), CrLf(kFreeTable));
}

TEST_F(AuthoringBrowserTest, AltKAtTheQuestionLeavesTheBrowser) {
  io.Type("2\r" + Ext(kAltK));
  RoomBrowser(session);
  EXPECT_EQ(io.KeysLeft(), 0u);
  EXPECT_EQ(NodeTable(), CrLf(kFreeTable));
}

}  // namespace
}  // namespace vak::test
