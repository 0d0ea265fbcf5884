// The DOS code an operation stops the program with, for tests of failures.
#pragma once

#include "platform/doorfs/dos_error.h"

namespace vak::test {

// The code of the run-time error the operation throws, 0 when it ends.
template <typename Operation>
int RunTimeErrorCode(Operation&& operation) {
  try {
    operation();
  } catch (const RunTimeError& error) {
    return error.code();
  }
  return 0;
}

}  // namespace vak::test
