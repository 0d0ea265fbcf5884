// The terminal cannot be taken over (not a terminal, an unknown terminal
// type). Its message is meant for the sysop, on standard error.
#pragma once

#include <stdexcept>

namespace vak {

class TerminalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vak
