// Diagnostics of the commands on standard error, one line each, in the
// form "vakedit: RM12.VAK: cannot write: permission denied".
#pragma once

#include <string>
#include <string_view>

#include "platform/doorfs/dos_error.h"

namespace vak {

// "vakedit: " and the message.
std::string DiagnosticLine(std::string_view message);
// "vakedit: FILE: cannot VERB: REASON", the reason the system's words
// for the errno, in lower case.
std::string FileDiagnosticLine(std::string_view file, std::string_view verb, Errno err);
// Text from the door's files for the sysop's terminal: callers and hostile
// files choose these bytes, so control characters show as '?' and none
// acts on the terminal.
std::string Printable(std::string_view text);

// The line for a file operation that stopped a job.
std::string RunTimeErrorLine(const RunTimeError& error);

}  // namespace vak
