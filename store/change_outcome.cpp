#include "store/change_outcome.h"

#include <cctype>

namespace vak {

ChangeProgress& NoProgress() {
  static ChangeProgress none;
  return none;
}

namespace {

// What both a refusal and a failure are told as: the file and what of it
// stops the change, then what the sysop is told became of it.
std::string Stated(const std::string& file, const std::string& reason,
                   const std::string& consequence) {
  return (file.empty() ? reason : file + " " + reason) + "; " + consequence;
}

}  // namespace

std::string Refusal::Statement() const {
  return Stated(file, reason, consequence);
}

std::string ChangeFailure::Statement() const {
  return Stated(file, reason, consequence);
}

std::string Refusal::Sentence() const {
  std::string sentence = Statement() + ".";
  // A file's name keeps its spelling, which the sysop looks for; only a
  // reason that starts with a word of its own begins with a capital.
  const bool startsWithWord = kind == RefusalKind::kCountOutOfRange ||
                              kind == RefusalKind::kNotPackable;
  if (startsWithWord && !sentence.empty())
    sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
  return sentence;
}

ChangeOutcome RefusedOutcome(const Refusal& refusal) {
  return {.end = ChangeEnd::kRefused, .refusal = refusal};
}

ChangeOutcome FailedOutcome(const ChangeFailure& failure) {
  return {.end = ChangeEnd::kFailed, .failure = failure};
}

ChangeOutcome ClaimHeldOutcome() {
  ChangeOutcome outcome =
      RefusedOutcome(Refusal{RefusalKind::kNodeWriting, "", std::string(kRenumberingMayMisdirect)});
  outcome.claimHeld = true;
  return outcome;
}

}  // namespace vak
