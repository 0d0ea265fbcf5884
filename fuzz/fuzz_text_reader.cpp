// The text reader on arbitrary file bytes, in the three ways the program
// reads: whole lines, lines cut at 255, and numbers. A word that is no
// number is the program's error 106, not a fault.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/fuzz_door.h"
#include "platform/doorfs/dos_error.h"
#include "text/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  unsigned mode = data[0] % 3;
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  vak::fuzz::PutFile("TEXT.TXT", bytes);
  try {
    vak::TextFileReader reader(vak::fuzz::FuzzDoor(), "TEXT.TXT");
    // Each step takes at least one byte, so the loop ends within the file.
    for (size_t steps = 0; !reader.AtEnd(); ++steps) {
      if (steps > bytes.size() + 1) std::abort();
      if (mode == 0) {
        if (reader.ReadWholeLine().size() > bytes.size()) std::abort();
      } else if (mode == 1) {
        if (reader.ReadFileLine().size() > vak::kMaxTextLength) std::abort();
      } else {
        reader.ReadFileInteger();
      }
    }
  } catch (const vak::RunTimeError& error) {
    if (error.code() != 106) std::abort();
  }
  return 0;
}
