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

// Room 2's title, body and option label each try to run script.
void WriteHostileDoor(const fs::path& door) {
  fs::remove_all(door);
  fs::create_directories(door);
  WriteLines(door / "VAK.DAT", {"2", "0", "0", "0"});
  WriteLines(door / "VAK.CFG", {"SYSOPFIRST <script>window.ran=1</script>", "SYSOPLAST Lee"});
  WriteLines(door / "RM1.VAK", {"E", "The Way In", "B", "Tester", "`O", "Go on", "2"});
  WriteLines(door / "RM2.VAK",
             {"E", "<script>window.ran=1</script>", "B", "\"><img src=x onerror=window.ran=1>",
              "</pre><script>window.ran=1</script>", "<img src=x onerror=\"window.ran=1\">",
              "`N & &amp; javascript:window.ran=1 \x01\x1B\x80\xFF",
              "<style>body{background:red}</style>", "`O", "<a href=\"javascript:window.ran=1\">x</a>",
              "1"});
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
