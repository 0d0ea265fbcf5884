// Checking a typed pack name, and the two messages the pack screens share.
#include "packs/pack_name.h"

#include "console/pc_colours.h"

namespace vak {

namespace {

// A name may hold only letters, digits, underscore, hyphen and dot, so one that passes
// IsValidPackName cannot bring a backslash or colon into PackPath, which checks nothing itself.
bool IsPackNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '.';
}

}  // namespace

bool IsValidPackName(std::string_view name) {
  // The empty test must stay first, because front() on an empty view is undefined. The leading-dot
  // test refuses .. while A.B passes.
  if (name.empty() || name.size() > kMaxPackNameLength || name.front() == '.') return false;
  for (char c : name)
    if (!IsPackNameCharacter(c)) return false;
  return true;
}

std::string PackPath(std::string_view name) {
  return "PACK\\" + std::string(name) + ".PAK";
}

void ShowInvalidPackName(Console& console) {
  console.SetTextColour(kRed);
  console.WriteLineEnd();
  console.WriteText(" INVALID PACK NAME! ");
  console.WriteLineEnd();
  console.WriteLineEnd();
  console.SetTextColour(kLightBlue);
  console.ReadKeyCode();
}

void ShowArchiverFailure(Console& console) {
  console.SetTextColour(kLightBlue);
  console.WriteText(" FILE NOT FOUND OR DOS ERROR!! ");
  console.WriteLineEnd();
  console.ReadKeyCode();
}

}  // namespace vak
