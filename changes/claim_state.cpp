#include "changes/claim_state.h"

#include "changes/shown_options.h"
#include "store/page_lock.h"
#include "store/room_file.h"
#include "text/number_rule.h"

namespace vak {

ClaimJudgement JudgeClaim(const DoorDir& door, size_t node, const NodeEntry& entry) {
  const int16_t room = NodeLineNumber(entry.roomLine);
  const int16_t option = NodeLineNumber(entry.optionLine);
  if (room == 0 && option == 0) return {};
  const std::string fileName = RoomFileName(room);
  if (room <= 0 || !door.FileExists(fileName))
    return {ClaimState::kStale, "room " + FormatInteger(room) + " does not exist"};
  ShownOptionFinder finder;
  const std::vector<ShownOptionLink>& options = finder.Find(ReadRoomLines(door, fileName));
  if (option <= 0 || static_cast<size_t>(option) > options.size())
    return {ClaimState::kStale, "room " + FormatInteger(room) + " has no option " +
                                    FormatInteger(option)};
  const ShownOptionLink& shown = options[option - 1];
  if (shown.target.kind != LinkKind::kUnwritten)
    return {ClaimState::kStale, "option " + FormatInteger(option) + " of room " +
                                    FormatInteger(room) + " is no longer 0"};
  // A copy of vakedit holds its page lock for as long as its page lasts;
  // the lock of a copy that crashed went with it.
  if (node == kOwnNode && !PageLockHeldElsewhere(door, kOwnNode))
    return {ClaimState::kStale, "no copy of vakedit holds " + WorkLockName(kOwnNode)};
  return {ClaimState::kLive, ""};
}

}  // namespace vak
