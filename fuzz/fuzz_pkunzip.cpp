// PKUNZIP on arbitrary archive bytes: a damaged or hostile pack unpacks
// what it may and reports the rest; it never crashes, never writes outside
// the folder it was given, never leaves its scratch folder behind and
// never runs away with the disk. Each input is unpacked twice: into a
// folder that exists, and into one that does not, as the import does.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/fuzz_door.h"
#include "platform/archive/archivers.h"
#include "platform/archive/entry_rules.h"
#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/dos_names.h"

namespace {

namespace fs = std::filesystem;

void Unpack(std::string folder) {
  try {
    vak::RunPkunzip(vak::fuzz::FuzzDoor(), {"PACK\\FUZZ.PAK", folder}, [](std::string_view) {});
  } catch (const vak::RunTimeError&) {
    // A guarded file operation failing is the program's report, not a fault.
  }
}

// Only plain room files, none larger than a room may be, came out.
void CheckUnpacked(const fs::path& folder) {
  if (!fs::exists(folder)) return;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || !vak::MatchesDosPattern(name, vak::kUnpackedFilePattern) ||
        entry.file_size() > vak::kMaxRoomFileBytes)
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path door = vak::fuzz::FuzzDoorPath();
  fs::remove_all(door / "OUT");
  fs::remove_all(door / "NEW");
  fs::create_directories(door / "OUT");
  fs::create_directories(door / "PACK");
  vak::fuzz::PutFile("PACK/FUZZ.PAK", std::string_view(reinterpret_cast<const char*>(data), size));
  Unpack("OUT");
  Unpack("NEW");
  CheckUnpacked(door / "OUT");
  CheckUnpacked(door / "NEW");
  // Only the pack, the folders and what was unpacked into them may be there.
  for (const auto& entry : fs::directory_iterator(door)) {
    std::string name = entry.path().filename().string();
    if (name != "OUT" && name != "NEW" && name != "PACK" && name != "TEXT.TXT" &&
        name != "NODES.VAK" && name != "NODES.LCK" && name != "VAK.CFG" && name != "RM1.VAK") {
      std::abort();
    }
  }
  return 0;
}
