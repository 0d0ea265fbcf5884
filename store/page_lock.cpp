// A lock held in this process is another open of the same file, so the
// probe cannot tell it from another copy's: the locks held here are
// remembered instead.
#include "store/page_lock.h"

#include <algorithm>
#include <vector>

#include "text/number_rule.h"

namespace vak {

namespace {

std::vector<int16_t>& NodesLockedHere() {
  static std::vector<int16_t> nodes;
  return nodes;
}

}  // namespace

std::string WorkLockName(int16_t node) {
  return "WORK" + FormatInteger(node) + ".LCK";
}

PageLock::PageLock(const DoorDir& door, int16_t node)
    : lock_(door, WorkLockName(node), LockWait::kGiveUp), node_(node) {
  if (IsHeld()) NodesLockedHere().push_back(node_);
}

PageLock::~PageLock() {
  if (!IsHeld()) return;
  std::vector<int16_t>& nodes = NodesLockedHere();
  nodes.erase(std::find(nodes.begin(), nodes.end(), node_));
}

bool PageLockHeldElsewhere(const DoorDir& door, int16_t node) {
  const std::vector<int16_t>& nodes = NodesLockedHere();
  if (std::find(nodes.begin(), nodes.end(), node) != nodes.end()) return false;
  return IsLockFileHeld(door, WorkLockName(node));
}

}  // namespace vak
