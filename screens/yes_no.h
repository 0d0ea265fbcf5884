// The answer to every [Y/N] question: y or Y goes on, any other key
// (N, Enter, Esc) declines, so a sysop who presses a stray key changes
// nothing.
#pragma once

#include <cstdint>

namespace vak {

inline bool IsYes(uint8_t key) {
  return key == 'y' || key == 'Y';
}

}  // namespace vak
