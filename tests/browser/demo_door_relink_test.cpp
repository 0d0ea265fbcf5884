// Every option callers see follows its room through a deletion and
// compaction made from the browser, an option inside a body line too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "browser/room_browser.h"
#include "tests/maintenance/maintenance_fixture.h"

namespace vak::test {
namespace {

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
