// What every command of the command line shares: the door it works in,
// whether the sysop asked for quiet, and the streams results and
// diagnostics go to (standard output and error, or a test's strings).
#pragma once

#include <istream>
#include <ostream>
#include <string>

namespace vak {

struct CliContext {
  std::string doorPath = ".";
  bool quiet = false;
  // True when standard error is a terminal, the only place progress shows.
  bool errIsTerminal = false;
  // True when standard output is a terminal, where find marks its matches.
  bool outIsTerminal = false;
  std::ostream& out;
  std::ostream& err;
  // Standard input, for a command that reads its rooms there (delete -).
  std::istream& in;
};

}  // namespace vak
