#include "cli/diagnostic.h"

#include <cctype>
#include <cstring>

namespace vak {

namespace {

// The DOS meaning of a code, for a failure that names no file.
std::string_view DosCodeMeaning(int code) {
  switch (code) {
    case dos::kFileNotFound: return "file not found";
    case dos::kPathNotFound: return "path not found";
    case dos::kTooManyOpenFiles: return "too many open files";
    case dos::kAccessDenied: return "access denied";
    case dos::kDiskWriteError: return "disk full";
    case dos::kInvalidNumericFormat: return "not a number";
    case dos::kWriteProtected: return "write protected";
    case dos::kDriveNotReady: return "drive not ready";
    case dos::kWriteFault: return "write fault";
    case dos::kReadFault: return "read fault";
    default: return "general failure";
  }
}

}  // namespace

std::string DiagnosticLine(std::string_view message) {
  return "vakedit: " + std::string(message);
}

std::string FileDiagnosticLine(std::string_view file, std::string_view verb, int err) {
  std::string reason = std::strerror(err);
  if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
  return DiagnosticLine(std::string(file) + ": cannot " + std::string(verb) + ": " + reason);
}

// The error carries only its DOS code today; the line says that code in
// words, so a cron mail still tells the sysop what kind of failure it was.
std::string RunTimeErrorLine(const RunTimeError& error) {
  return DiagnosticLine("run-time error " + std::to_string(error.code()) + ": " +
                        std::string(DosCodeMeaning(error.code())));
}

}  // namespace vak
