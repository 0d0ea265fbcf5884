// The link rewrite of one room's bytes: delete passes over a room that
// cannot hold the link without splitting it, and must then give exactly
// what the full rewrite gives; and every option callers see follows its
// room through a deletion and compaction.
#include "maintenance/relink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "browser/room_browser.h"
#include "tests/maintenance/maintenance_fixture.h"

namespace vak::test {
namespace {

TEST(RelinkedBytesTest, ShortcutForDeleteGivesWhatTheFullRewriteGives) {
  LinkRewrite clearFive = [](std::string_view link) -> std::optional<std::string> {
    if (link == "5") return "0";
    return std::nullopt;
  };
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
    EXPECT_EQ(RelinkedBytes(c.bytes, clearFive, "5"), c.expected) << c.what;
  }
}

// The demo adventure with an option written inside a body line of room 2,
// "The Hall of a Hundred Clocks": it leads to room 5, "The Landing of
// Portraits", the room after it "The Journal of Master Hobb".
class DemoDoorTest : public MaintenanceTest {
 protected:
  void SetUp() override {
    for (const auto& file : std::filesystem::directory_iterator(VAK_DEMO_DOOR))
      door.Write(file.path().filename().string(), ReadFile(file.path()));
    std::vector<std::string> room2 = Lines("RM2.VAK");
    auto curtain =
        std::find(room2.begin(), room2.end(), "narrow stair behind a velvet curtain goes down.");
    ASSERT_NE(curtain, room2.end());
    room2.insert(curtain + 1,
                 {"A draught comes from the panelling. `O", "Slip through the hidden door", "5"});
    door.WriteLines("RM2.VAK", room2);
  }

  static std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(DemoDoorTest, AnOptionInsideALineFollowsItsRoomThroughDeleteAndCompaction) {
  // Jump to room 3, delete it and compact; then room 2's first option.
  io.Type(
      "j\r3\rd\ryy"
      "j\r2\r1\r");
  EXPECT_THROW(RoomBrowser(session), InputEnded);
  EXPECT_EQ(Row(1).rfind("Room # 4 ", 0), 0u) << Row(1);
  EXPECT_NE(Row(1).find("The Landing of Portraits"), std::string::npos) << Row(1);
  std::vector<std::string> room2 = Lines("RM2.VAK");
  auto label = std::find(room2.begin(), room2.end(), "Slip through the hidden door");
  ASSERT_NE(label, room2.end());
  EXPECT_EQ(*(label + 1), "4");
}

}  // namespace
}  // namespace vak::test
