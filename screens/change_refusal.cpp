/*
 * Shows a refused change's reason, padded with one blank on each side.
 */
#include "screens/change_refusal.h"

#include <string>

#include "console/own_message.h"

namespace vak {

void ShowChangeRefusal(Console& console, const ChangeOutcome& outcome) {
  ShowRefusal(console, " " + outcome.reason + " ");
}

}  // namespace vak
