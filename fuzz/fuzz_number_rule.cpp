// The number rule on arbitrary text: never a crash, and what it accepts
// comes back the same when written and read again.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "text/number_rule.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (auto parsed : {vak::ParseInteger(text), vak::ParseIntegerWord(text)}) {
    if (!parsed) continue;
    std::string written = vak::FormatInteger(*parsed);
    auto again = vak::ParseInteger(written);
    if (!again || *again != *parsed) std::abort();
  }
  return 0;
}
