// Lays out the sites the browser tests open: the demo adventure as it
// ships, and a small door whose rooms try every way room text could
// become markup or script. Usage: web_sites DEMO_DOOR OUT_FOLDER.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "publish/publish_site.h"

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

bool Publish(const fs::path& door, const fs::path& site) {
  vak::DoorDir dir(door.string());
  vak::PublishResult result = vak::PublishSite(dir, site.string(), std::cerr);
  if (!result.refusal.empty()) std::cerr << "web_sites: " << result.refusal << "\n";
  return result.refusal.empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: web_sites DEMO_DOOR OUT_FOLDER\n";
    return 2;
  }
  fs::path out = argv[2];
  fs::create_directories(out);
  WriteHostileDoor(out / "hostile-door");
  bool ok = Publish(argv[1], out / "demo-site") && Publish(out / "hostile-door", out / "hostile-site");
  return ok ? 0 : 1;
}
