// Where the fuzz targets keep the files they read back.
#include "fuzz/fuzz_door.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace vak::fuzz {

namespace {

std::string MakeDoorPath() {
  std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string pattern = base + "/vakfuzz.XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

const std::string& FuzzDoorPath() {
  static const std::string path = MakeDoorPath();
  return path;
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
