// What a node table entry's claim amounts to: a node writing the page
// behind an option that still leads nowhere (live), or a claim left behind
// (stale): its room is gone, or its option already leads somewhere, as
// when a page was committed and its node never released the claim, or it
// is node 0's (every copy of vakedit is node 0) and no copy holds
// WORK0.LCK, as after a copy that crashed while its sysop typed a page.
#pragma once

#include <string>

#include "platform/doorfs/door_dir.h"
#include "store/node_table.h"

namespace vak {

enum class ClaimState { kFree, kLive, kStale };

struct ClaimJudgement {
  ClaimState state = ClaimState::kFree;
  std::string reason;  // for a stale claim: what is no longer so
};

ClaimJudgement JudgeClaim(const DoorDir& door, size_t node, const NodeEntry& entry);

}  // namespace vak
