#include "screens/change_refusal.h"

#include <string>

#include "console/own_message.h"

namespace vak {

void ShowChangeRefusal(Console& console, const Refusal& refusal) {
  // A screen's line stands one blank in from its edges.
  ShowRefusal(console, " " + refusal.Sentence() + " ");
}

}  // namespace vak
