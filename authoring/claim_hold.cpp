#include "authoring/claim_hold.h"

#include "store/node_table.h"

namespace vak {

ClaimHold::~ClaimHold() {
  if (!held_) return;
  try {
    Release();
  } catch (...) {
    // Nothing more can be done for the claim while the program stops.
  }
}

void ClaimHold::Release() {
  // Marked free first, so that a failed release is not tried twice.
  held_ = false;
  ReleaseNodeEntry(door_, node_);
}

}  // namespace vak
