// PKUNZIP on arbitrary archive bytes: a damaged or hostile pack unpacks
// what it may and reports the rest; it never crashes, never writes outside
// the folder it was given and never runs away with the disk.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "fuzz/fuzz_door.h"
#include "platform/archive/archivers.h"
#include "platform/doorfs/dos_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  const fs::path door = vak::fuzz::FuzzDoorPath();
  fs::remove_all(door / "OUT");
  fs::create_directories(door / "OUT");
  fs::create_directories(door / "PACK");
  vak::fuzz::PutFile("PACK/FUZZ.PAK", std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    vak::RunPkunzip(vak::fuzz::FuzzDoor(), {"PACK\\FUZZ.PAK", "OUT"}, [](std::string_view) {});
  } catch (const vak::RunTimeError&) {
    // A guarded file operation failing is the program's report, not a fault.
  }
  // Only the pack, the folder and what was unpacked into it may be there.
  for (const auto& entry : fs::directory_iterator(door)) {
    std::string name = entry.path().filename().string();
    if (name != "OUT" && name != "PACK" && name != "TEXT.TXT" && name != "NODES.VAK" &&
        name != "NODES.LCK" && name != "VAK.CFG" && name != "RM1.VAK") {
      std::abort();
    }
  }
  return 0;
}
