// Placeholder archivers until the zip engine lands: they say so, as an
// interpreter says of a command it cannot find.
#include "platform/archive/archivers.h"

namespace vak {

void RunPkzip(const DoorDir&, const std::vector<std::string>&, const CommandOutput& output) {
  output("Bad command or file name\r\n");
}

void RunPkunzip(const DoorDir&, const std::vector<std::string>&, const CommandOutput& output) {
  output("Bad command or file name\r\n");
}

}  // namespace vak
