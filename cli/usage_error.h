// A command line the sysop has to mend, said in one line in vakedit's own
// words: "vakedit: delete: ROOM must be a room number from 1 to 32767, not
// 'abc' (see vakedit help delete)".
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace vak {

// Thrown while the command line is read (an argument's own check, or a
// command's check of its options together); the command it belongs to is
// added where the line is refused.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The refusal of a command line: "vakedit: COMMAND: MESSAGE (see vakedit
// help COMMAND)", or with no command "vakedit: MESSAGE (see vakedit --help)".
std::string UsageLine(std::string_view command, std::string_view message);

}  // namespace vak
