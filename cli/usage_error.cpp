/*
 * Joins command, message and help hint into one string for DiagnosticLine.
 */
#include "cli/usage_error.h"

#include "cli/diagnostic.h"

namespace vak {

std::string UsageLine(std::string_view command, std::string_view message) {
  // Without this branch, an empty command would yield ": MESSAGE (see vakedit help )".
  if (command.empty()) return DiagnosticLine(std::string(message) + " (see vakedit --help)");
  return DiagnosticLine(std::string(command) + ": " + std::string(message) +
                        " (see vakedit help " + std::string(command) + ")");
}

}  // namespace vak
