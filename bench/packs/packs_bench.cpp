// Export and import of room packs on generated doors of 1,000 and 30,000
// rooms, timed in the same run against Info-ZIP on the same files, each
// paying for the same durability: the export against "zip -q" making a new
// archive of RM*.VAK, then "sync -f" of it (the export syncs its pack
// before it replaces the old one); the import against "unzip -q -o" of the
// same pack over a door holding the same rooms, then "sync -f" of that
// folder (the import syncs its staged rooms before its commit record). The
// writeback is flushed before every timing, the two runs of a pair take
// turns, and each figure is the median of five. Targets: both no slower
// than the plain tool. Run by hand, never by the tests:
// bench_packs [WORKDIR [ROOMS...]].
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/bench_files.h"
#include "console/console.h"
#include "packs/export_room_pack.h"
#include "packs/import_room_pack.h"
#include "platform/doorfs/door_dir.h"
#include "screens/session.h"
#include "tests/support/scripted_io.h"

namespace {

using bench::Median;
using bench::WriteFile;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kRuns = 5;

// A room as callers write them: a header, ten lines of varied words and
// three options.
std::string RoomBytes(int room, std::mt19937& random) {
  static const char* const kWords[] = {"the", "lantern", "cold",  "stair", "door", "of",  "iron",
                                       "a",   "whisper", "north", "dust",  "and",  "old", "map"};
  std::uniform_int_distribution<int> word(0, 13), link(0, 30000);
  std::string bytes = "E\r\nRoom " + std::to_string(room) + "\r\n3\r\nBench\r\n";
  for (int line = 0; line < 10; ++line) {
    bytes += "`" + std::to_string(line % 10);
    for (int w = 0; w < 9; ++w) bytes += std::string(" ") + kWords[word(random)];
    bytes += ".\r\n";
  }
  for (int option = 1; option <= 3; ++option)
    bytes +=
        "`O\r\nOption " + std::to_string(option) + "\r\n" + std::to_string(link(random)) + "\r\n";
  return bytes;
}

void MakeDoor(const fs::path& dir, int rooms) {
  fs::remove_all(dir);
  fs::create_directories(dir / "PACK");
  std::mt19937 random(12345);
  for (int room = 1; room <= rooms; ++room)
    WriteFile((dir / ("RM" + std::to_string(room) + ".VAK")).string(), RoomBytes(room, random));
  WriteFile((dir / "VAK.DAT").string(), std::to_string(rooms) + "\r\n0\r\n0\r\n0\r\n");
  WriteFile((dir / "RMINFO.VAK").string(), std::to_string(rooms) + "\r\n");
}

void Shell(const std::string& command) {
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", command.c_str());
    std::exit(1);
  }
}

struct Timed {
  std::function<void()> prepare;
  std::function<void()> work;
};

double TimeOnce(const Timed& timed) {
  if (timed.prepare) timed.prepare();
  ::sync();
  Clock::time_point start = Clock::now();
  timed.work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}


// The medians of the peer's runs and ours, taking turns run by run, so that
// a slow minute of the disk falls on both alike.
std::pair<double, double> MediansOf(const Timed& peer, const Timed& ours) {
  std::vector<double> peerTimes, ourTimes;
  for (int run = 0; run < kRuns; ++run) {
    peerTimes.push_back(TimeOnce(peer));
    ourTimes.push_back(TimeOnce(ours));
  }
  return {Median(peerTimes), Median(ourTimes)};
}

void RunScreen(const fs::path& dir, const std::string& keys,
               const std::function<void(vak::Session&)>& screen) {
  vak::DoorDir door(dir.string());
  vak::test::ScriptedIo io(keys);
  vak::Console console(io);
  vak::Session session{console, door};
  screen(session);
}

std::string Quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

void Bench(const fs::path& work, int rooms) {
  fs::path door = work / "door", reference = work / "reference";
  MakeDoor(door, rooms);
  MakeDoor(reference, rooms);
  fs::path zipped = work / "reference.zip";
  auto [zipMs, exportMs] = MediansOf(
      {[&] { fs::remove(zipped); },
       [&] {
         Shell("cd " + Quoted(reference) + " && zip -q " + Quoted(zipped) + " RM*.VAK && sync -f " +
               Quoted(zipped));
       }},
      {{}, [&] {
         RunScreen(door, "BENCH\r", [](vak::Session& session) { vak::ExportRoomPack(session); });
       }});
  fs::path pack = door / "PACK" / "BENCH.PAK";
  if (!fs::exists(pack)) std::fprintf(stderr, "no pack was written\n"), std::exit(1);
  auto [unzipMs, importMs] = MediansOf(
      {{},
       [&] {
         Shell("cd " + Quoted(reference) + " && unzip -q -o " + Quoted(pack) + " && sync -f .");
       }},
      {{}, [&] {
         RunScreen(door, "yBENCH\r", [](vak::Session& session) {
           if (vak::ImportRoomPack(session) != vak::AfterImport::kPackMenu) std::exit(1);
         });
       }});
  if (!fs::exists(door / "RM1.VAK") || fs::file_size(door / "RM1.VAK") == 0 ||
      fs::exists(door / "~VAKIMP.JNL"))
    std::fprintf(stderr, "the import did not complete\n"), std::exit(1);
  std::printf(
      "%6d rooms  export %8.1f ms  zip -q + sync -f %8.1f ms  ratio %.2f (target <= 1.00)\n", rooms,
      exportMs, zipMs, exportMs / zipMs);
  std::printf(
      "%6d rooms  import %8.1f ms  unzip -q -o + sync -f %8.1f ms  ratio %.2f (target <= 1.00)\n",
      rooms, importMs, unzipMs, importMs / unzipMs);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "vak-bench-packs";
  std::vector<int> sizes;
  for (int i = 2; i < argc; ++i) sizes.push_back(std::atoi(argv[i]));
  if (sizes.empty()) sizes = {1000, 30000};
  fs::create_directories(work);
  for (int rooms : sizes) Bench(work, rooms);
  fs::remove_all(work);
  return 0;
}
