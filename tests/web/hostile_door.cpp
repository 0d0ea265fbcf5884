// Writes the door of the browser tests' hostile site: rooms whose text
// tries every way room text could become markup or script.
// Usage: hostile_door FOLDER.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void WriteLines(const fs::path& file, const std::vector<std::string>& lines) {
  std::ofstream out(file, std::ios::binary);
  for (const std::string& line : lines) out << line << "\r\n";
}

// Room 3, which no option reaches, is awkward rather than hostile: a
// blinking title too long for its row, an author's name and (in VAK.CFG)
// a door's name without a blank, a line of words longer than the screen,
// glyph art without a blank, every colour and many options.
std::vector<std::string> AwkwardRoom() {
  std::string words = "`7A";
  for (int i = 0; i < 50; ++i) words += " word";
  std::string art;
  for (int i = 0; i < 18; ++i) art += "\xDB\xB2\xB1\xB0\xDC\xDF\xC4\xCD\x01\x02\x03\x04\x05\x06";
  std::string colours = "Colours:";
  for (char code : std::string("0123456789ABCDEF")) colours += std::string(" `") + code + "colour";
  std::vector<std::string> room = {"a", std::string(79, 'L'), "", std::string(60, 'Q'),
                                   colours, "`7Dear `N `L.", words, art};
  for (int option = 1; option <= 12; ++option) {
    room.insert(room.end(), {"`O", "option " + std::to_string(option), "1"});
  }
  return room;
}

// Room 2's title, body and option label each try to run script.
void WriteHostileDoor(const fs::path& door) {
  fs::remove_all(door);
  fs::create_directories(door);
  WriteLines(door / "VAK.DAT", {"3", "0", "0", "0"});
  WriteLines(door / "VAK.CFG", {"SYSOPFIRST <script>window.ran=1</script>", "SYSOPLAST Lee",
                                "DOORTITLE " + std::string(70, 'H')});
  WriteLines(door / "RM1.VAK", {"E", "The Way In", "B", "Tester", "`O", "Go on", "2"});
  WriteLines(door / "RM2.VAK",
             {"E", "<script>window.ran=1</script>", "B", "\"><img src=x onerror=window.ran=1>",
              "</pre><script>window.ran=1</script>", "<img src=x onerror=\"window.ran=1\">",
              "`N & &amp; javascript:window.ran=1 \x01\x1B\x80\xFF",
              "<style>body{background:red}</style>", "`O", "<a href=\"javascript:window.ran=1\">x</a>",
              "1"});
  WriteLines(door / "RM3.VAK", AwkwardRoom());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: hostile_door FOLDER\n";
    return 2;
  }
  WriteHostileDoor(argv[1]);
  return 0;
}
