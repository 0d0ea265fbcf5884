#include "store/change_outcome.h"

namespace vak {

ChangeProgress& NoProgress() {
  static ChangeProgress none;
  return none;
}

ChangeOutcome RefusedOutcome(std::string_view reason) {
  // A refusal made for the screen carries its blanks; the outcome does not.
  const size_t first = reason.find_first_not_of(' ');
  if (first == std::string_view::npos) return {ChangeEnd::kRefused, "", false};
  reason = reason.substr(first, reason.find_last_not_of(' ') + 1 - first);
  return {ChangeEnd::kRefused, std::string(reason), false};
}

ChangeOutcome ClaimHeldOutcome() {
  return {ChangeEnd::kRefused, std::string(kRenumberingMayMisdirect) + "; nothing was changed.",
          true};
}

}  // namespace vak
