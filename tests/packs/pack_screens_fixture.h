// A door with numbered rooms for the pack screens' scenario tests, packs
// built for it byte by byte, and what is left of the room set afterwards.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/doorfs/dos_names.h"
#include "tests/platform/interpreter/archiver_test_support.h"
#include "tests/support/console_fixture.h"
#include "tests/support/zip_bytes.h"

namespace vak::test {

using Names = std::vector<std::string>;

// The text of room n in the test door, and of room n in a pack.
inline std::string DoorRoom(long n) {
  return CrLf(
      {"7", "Old room " + std::to_string(n), "7", "Tester", "Old text.", "`O", "Back", "1"});
}
inline std::string PackRoom(long n) {
  return RoomBytes("pack room " + std::to_string(n));
}

// A pack of rooms 1 to count and the header given ("" for none).
inline std::string PackOfRooms(long count, const std::string& info) {
  ZipBytes pack;
  if (!info.empty()) pack.Stored("RMINFO.VAK", info);
  for (long n = 1; n <= count; ++n) pack.Deflated("RM" + std::to_string(n) + ".VAK", PackRoom(n));
  return pack.Build();
}

// RM<first>.VAK to RM<last>.VAK and RMINFO.VAK, sorted by name as the
// door's listing is.
inline Names RoomsAndHeader(long first, long last) {
  Names names{"RMINFO.VAK"};
  for (long n = first; n <= last; ++n) names.push_back("RM" + std::to_string(n) + ".VAK");
  std::sort(names.begin(), names.end());
  return names;
}

class PackScreensTest : public ConsoleTest {
 protected:
  void SetUp() override { (void)door.dir().TryMakeDirectory("PACK"); }  // made again per case

  void WriteDoorRooms(long count) const {
    for (long n = 1; n <= count; ++n) door.Write("RM" + std::to_string(n) + ".VAK", DoorRoom(n));
  }
  // The files of the door directory that match RM*.VAK, sorted.
  Names RoomFiles() const {
    Names rooms;
    for (const std::string& name : door.Names())
      if (MatchesDosPattern(name, "RM*.VAK")) rooms.push_back(name);
    return rooms;
  }
  // Every room of 1 to count as the test door wrote it.
  void ExpectDoorRoomsIntact(long count) const {
    for (long n = 1; n <= count; ++n)
      EXPECT_EQ(door.Read("RM" + std::to_string(n) + ".VAK"), DoorRoom(n)) << n;
  }
  // The screen's text with each line end read as a blank, as a message
  // wrapped at blanks reads.
  std::string Flowed() const {
    std::string text = ScreenText();
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
  }
  // Nothing of an import left beside the rooms: no folder, no journal (the
  // lock file copies of vakedit share stays, as it must).
  void ExpectNoImportLeftovers() const {
    for (const std::string& name : door.Names())
      EXPECT_TRUE(name == "PACK" || name == "VAK.DAT" || name == "NODES.VAK" ||
                  name == "VAKEDIT.LCK" || MatchesDosPattern(name, "RM*.VAK"))
          << name << " left behind";
  }
};

}  // namespace vak::test
