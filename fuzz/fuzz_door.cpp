// Where the fuzz targets keep the files they read back.
#include "fuzz/fuzz_door.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace vak::fuzz {

namespace {

// The folder, removed again when the process ends normally: every CI run
// starts a dozen fuzz processes, and /dev/shm is memory until reboot.
struct ScratchFolder {
  std::string path;
  ScratchFolder() {
    std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path = base + "/vakfuzz.XXXXXX";
    if (::mkdtemp(path.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

const std::string& FuzzDoorPath() {
  static const ScratchFolder folder;
  return folder.path;
}

const DoorDir& FuzzDoor() {
  static const DoorDir door(FuzzDoorPath());
  return door;
}

void PutFile(std::string_view name, std::string_view bytes) {
  std::ofstream file(FuzzDoorPath() + "/" + std::string(name), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace vak::fuzz
