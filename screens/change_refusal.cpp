#include "screens/change_refusal.h"

#include <string>

#include "console/own_message.h"

namespace vak {

void ShowChangeRefusal(Console& console, const ChangeOutcome& outcome) {
  // A screen's line stands one blank in from its edges.
  const std::string sentence = outcome.refusal ? outcome.refusal->Sentence() : outcome.reason;
  ShowRefusal(console, " " + sentence + " ");
}

}  // namespace vak
