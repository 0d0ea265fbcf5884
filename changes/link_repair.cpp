/*
 * Finds links to missing rooms and stale node claims, then repairs both in a second pass.
 * PlanRepair only reads: it collects the claimed options first, because the walk over the rooms
 * leaves their links out of the plan. ApplyRepair takes that plan, stages one rewritten file per
 * room, commits them as one change and then releases the claims; a refused link change returns
 * before any release. Both passes count progress in the same units, so a plan made as kWholeRepair
 * leads on into the repair.
 */
#include "changes/link_repair.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "changes/change_guard.h"
#include "changes/claim_state.h"
#include "changes/parent_option.h"
#include "changes/room_directory.h"
#include "platform/doorfs/dos_error.h"
#include "platform/doorfs/exact_files.h"
#include "store/change_set.h"
#include "store/page_lock.h"
#include "store/room_bytes.h"
#include "store/room_count.h"

namespace vak {

namespace {

[[noreturn]] void RefuseChangedRoom(const std::string& spelling) {
  // ApplyRepair catches this and hands it back as the refusal of the whole link change.
  throw ChangeRefused(RefusalKind::kChangedWhileRead, spelling, "changed while it was read");
}

using ClaimedOptions = std::set<std::pair<RoomNumber, int>>;

// The links of one room that lead to a missing room within the count, by
// the exact text a renumbering would touch, and that no entry claims.
void PlanRoom(const DoorDir& door, const RoomDirectory& rooms, int16_t count,
              const ClaimedOptions& claimed, RoomNumber room, RepairPlan& plan) {
  const std::string spelling = rooms.Spelling(room);
  std::string bytes;
  ReadExactFile(door, spelling, bytes);
  std::vector<std::pair<size_t, size_t>> spans;
  ForEachRoomLine(bytes, [&](size_t start, size_t length) { spans.emplace_back(start, length); });
  RoomLines lines;
  // One line per span, so an index into lines also finds that line's byte offset in spans.
  for (const auto& [start, length] : spans) lines.emplace_back(bytes.substr(start, length));
  std::vector<OptionLines> options;
  FindShownOptions(lines, options);
  for (size_t index = 0; index < options.size(); ++index) {
    const size_t linkLine = options[index].linkLine;
    const int option = static_cast<int>(index + 1);
    std::optional<RoomNumber> target = ExactRoomNumberText(lines[linkLine]);
    // With a count of 40 and no room 12, a link "12" is planned, while "45" lies above the count
    // and is left alone.
    if (!target || *target > count || rooms.Exists(*target)) continue;
    if (claimed.contains({room, option})) continue;
    plan.links.push_back({room, option, spelling, lines[linkLine], spans[linkLine].first});
  }
}

ClaimedOptions PlanClaims(const DoorDir& door, RepairPlan& plan) {
  ClaimedOptions claimed;
  if (!door.FileExists(kNodeTableFileName)) return claimed;
  const NodeTable table = ReadNodeTable(door);
  for (size_t node = 0; node < table.entries.size(); ++node) {
    const NodeEntry& entry = table.entries[node];
    const RoomNumber room = NodeLineNumber(entry.roomLine);
    const int16_t option = NodeLineNumber(entry.optionLine);
    // Entered before the claim is judged, so even a stale claim keeps its link out of this plan.
    // An entry with either number 0 names no option.
    if (room != 0 && option != 0) claimed.insert({room, option});
    const auto number = static_cast<int16_t>(node);
    ClaimJudgement judgement = JudgeClaim(door, node, entry);
    if (judgement.state == ClaimState::kStale)
      plan.staleClaims.push_back({number, entry, judgement.reason});
    else if (judgement.state == ClaimState::kLive)
      plan.liveClaims.push_back(number);
  }
  return claimed;
}

}  // namespace

RepairPlan PlanRepair(const DoorDir& door, ChangeProgress& progress, RepairCount count) {
  RepairPlan plan;
  const ClaimedOptions claimed = PlanClaims(door, plan);
  const int16_t roomCount = ReadRoomCount(door).roomCount;
  RoomDirectory rooms(door);
  // The walk ends at the highest number the directory gives, not at roomCount, which only limits
  // the link targets.
  const auto highest = static_cast<size_t>(rooms.HighestUpTo(kHighestRoom));
  auto tell = [&](size_t read) {
    // Each room to fix counts twice, once for staging and once for its journal step. With 50 rooms
    // read, 3 to fix and 2 stale claims the total ends at 50 + 6 + 2 = 58; it grows as finds are
    // made.
    const size_t ahead =
        count == RepairCount::kWholeRepair ? 2 * plan.roomsToFix + plan.staleClaims.size() : 0;
    progress.Step(read, highest + ahead);
  };
  for (size_t room = 1; room <= highest; ++room) {
    tell(room - 1);
    const size_t links = plan.links.size();
    if (rooms.Exists(static_cast<long>(room)))
      PlanRoom(door, rooms, roomCount, claimed, static_cast<RoomNumber>(room), plan);
    // Several links in one room count once, since they share one new file.
    if (plan.links.size() > links) ++plan.roomsToFix;
  }
  plan.roomsRead = highest;
  tell(highest);
  return plan;
}

namespace {

// Every link fix of the plan staged, one new file per room, each room's
// other bytes as they were; progress hears of the rooms staged.
void StageLinkFixes(const DoorDir& door, const RepairPlan& plan, ChangeSet& changes,
                    ChangeProgress& progress) {
  // Keyed by spelling, so RM10.VAK is staged before RM9.VAK. The pointers lead into plan.links,
  // which must outlive the map, and keep the plan's option order within a room.
  std::map<std::string, std::vector<const LinkFix*>> byRoom;
  for (const LinkFix& fix : plan.links) byRoom[fix.spelling].push_back(&fix);
  RoomDirectory rooms(door);
  size_t staged = 0;
  for (const auto& [spelling, fixes] : byRoom) {
    CheckRoom(door, rooms, fixes.front()->room, false);
    std::string asRead;
    ReadExactFile(door, spelling, asRead);
    // The edits go into a copy because the mark passed to Replace is taken from the bytes before
    // them.
    std::string bytes = asRead;
    // From the last line back, so that each start still stands where it was.
    for (auto fix = fixes.rbegin(); fix != fixes.rend(); ++fix) {
      // Only the link's own text is compared with the plan; other bytes come from this fresh read
      // and are carried over as they now stand.
      if (bytes.compare((*fix)->linkStart, (*fix)->link.size(), (*fix)->link) != 0)
        RefuseChangedRoom(spelling);
      // A link "123" becomes "0" and the file two bytes shorter, which moves all that follows it.
      bytes.replace((*fix)->linkStart, (*fix)->link.size(), 1, '0');
    }
    std::optional<mode_t> mode = ExactFileMode(door, spelling);
    // Not a ChangeRefused, so it passes ApplyRepair's handler and reaches the caller as an error.
    if (!mode) throw RunTimeError(dos::kFileNotFound);
    changes.Replace(spelling, *mode, bytes, MarkOf(asRead));
    progress.Step(++staged, byRoom.size());
  }
}

}  // namespace

std::optional<Refusal> RepairRefusal(const DoorDir& door, const RepairPlan& plan) {
  RoomDirectory rooms(door);
  try {
    // The same check StageLinkFixes makes before it reads a room. Link texts are not compared
    // here, so a room changed since the plan shows up only in ApplyRepair.
    for (const LinkFix& fix : plan.links) CheckRoom(door, rooms, fix.room, false);
  } catch (const ChangeRefused& refused) {
    return refused.refusal();
  }
  return std::nullopt;
}

RepairDone ApplyRepair(const DoorDir& door, const RepairPlan& plan, ChangeProgress& progress) {
  RepairDone done;
  const size_t claims = plan.staleClaims.size();
  size_t counted = plan.roomsRead;  // the units of the repair before the releases
  if (!plan.links.empty()) {
    try {
      // A room a node rewrote meanwhile has these links cleared afresh.
      Relink relink;
      for (const LinkFix& fix : plan.links)
        if (std::optional<RoomNumber> target = ExactRoomNumberText(fix.link))
          relink.cleared.push_back(*target);
      // Several links may lead to one missing room: targets 12, 7, 12 become 7, 12.
      std::sort(relink.cleared.begin(), relink.cleared.end());
      relink.cleared.erase(std::unique(relink.cleared.begin(), relink.cleared.end()),
                           relink.cleared.end());
      ChangeSet changes(door, "repair of the links", std::move(relink));
      // The rooms read, then those to fix read again and staged, then the
      // journal's steps, then the releases.
      JobPartProgress staging(progress, plan.roomsRead, plan.roomsToFix + claims);
      StageLinkFixes(door, plan, changes, staging);
      JobPartProgress journal(progress, 0, claims);
      WholeChangeProgress whole(journal, changes);
      whole.Step(staging.Through(), staging.Through());
      changes.Commit({}, whole.Probe());
      whole.Finished();
      // The releases count on from where the journal's part ended; without links they start at
      // roomsRead.
      counted = journal.Through();
    } catch (const ChangeRefused& refusal) {
      done.refusal = refusal.refusal();
      return done;
    }
  }
  for (size_t i = 0; i < claims; ++i) {
    const ClaimToRelease& claim = plan.staleClaims[i];
    // The entry goes along as planned, so that a node that has claimed anew keeps its claim; such
    // a node is not listed as released.
    if (ReleaseNodeEntryHolding(door, claim.node, claim.entry)) done.released.push_back(claim.node);
    // Steps whether or not the claim was released, so the bar reaches its end: with counted at 56
    // and 2 claims, 57 and then 58 of 58.
    progress.Step(counted + i + 1, counted + claims);
  }
  return done;
}

}  // namespace vak
