#include "cli/diagnostic.h"


namespace vak {

std::string DiagnosticLine(std::string_view message) {
  return "vakedit: " + std::string(message);
}

std::string FileDiagnosticLine(std::string_view file, std::string_view verb, int err) {
  return DiagnosticLine(std::string(file) + ": cannot " + std::string(verb) + ": " + ReasonText(err));
}

std::string Printable(std::string_view text) {
  std::string shown(text);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < ' ' || c == '\x7f') c = '?';
  return shown;
}

// The file, what failed and the system's reason where the error knows
// them; else the DOS code in words, so a cron mail still tells the sysop
// what kind of failure it was.
std::string RunTimeErrorLine(const RunTimeError& error) {
  if (std::string line = vak::DiagnosticLine(error); !line.empty()) return line;
  return DiagnosticLine("run-time error " + std::to_string(error.code()) + ": " +
                        DosCodeMeaning(error.dosCode()));
}

}  // namespace vak
