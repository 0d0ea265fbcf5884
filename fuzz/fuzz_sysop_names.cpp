// The sysop names reader on arbitrary vak.cfg bytes: never a failure, and
// no name longer than a line the program keeps.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/fuzz_door.h"
#include "store/sysop_names.h"
#include "text/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vak::fuzz::PutFile("VAK.CFG", std::string_view(reinterpret_cast<const char*>(data), size));
  vak::SysopNames names = vak::ReadSysopNames(vak::fuzz::FuzzDoor());
  if (names.firstName.size() > vak::kMaxTextLength) std::abort();
  if (names.lastName.size() > vak::kMaxTextLength) std::abort();
  return 0;
}
