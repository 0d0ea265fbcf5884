// Placeholder until the node table set-up lands: returns to the menu.
#include "shell/node_table_setup.h"

namespace vak {

void SetUpNodeTable(Session&) {}

}  // namespace vak
