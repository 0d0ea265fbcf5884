// Keys as test failures print them: "Ext 0x48" or "'a'" / "0x1B".
#pragma once

#include <cstdio>
#include <ostream>

#include "console/console_io.h"

namespace vak {

inline void PrintTo(const Key& key, std::ostream* out) {
  char text[16];
  if (key.extended) {
    std::snprintf(text, sizeof text, "Ext 0x%02X", key.code);
  } else if (key.code > 32 && key.code < 127) {
    std::snprintf(text, sizeof text, "'%c'", key.code);
  } else {
    std::snprintf(text, sizeof text, "0x%02X", key.code);
  }
  *out << text;
}

}  // namespace vak
