/*
 * Looks up a finding's stable name by its kind in kFindingNames.
 */
#include "cli/finding.h"

namespace vak {

std::string_view FindingName(FindingKind kind) {
  for (const auto& [each, name] : kFindingNames)
    if (each == kind) return name;
  return "";
}

}  // namespace vak
