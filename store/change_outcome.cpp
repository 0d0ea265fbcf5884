#include "store/change_outcome.h"

namespace vak {

ChangeProgress& NoProgress() {
  static ChangeProgress none;
  return none;
}

std::string Refusal::Sentence() const {
  return file + " " + reason + "; nothing was changed.";
}

ChangeOutcome RefusedOutcome(const Refusal& refusal) {
  return {ChangeEnd::kRefused, refusal.Sentence(), false, refusal};
}

ChangeOutcome RefusedOutcome(std::string_view sentence) {
  return {ChangeEnd::kRefused, std::string(sentence), false};
}

ChangeOutcome ClaimHeldOutcome() {
  return {ChangeEnd::kRefused, std::string(kRenumberingMayMisdirect) + "; nothing was changed.",
          true};
}

}  // namespace vak
