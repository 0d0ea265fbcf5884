#include "authoring/page_commit.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "authoring/notices.h"
#include "changes/parent_option.h"
#include "platform/doorfs/dos_error.h"
#include "screens/program_lock_screen.h"
#include "screens/renumbered_rooms.h"
#include "store/room_count.h"
#include "store/room_file.h"
#include "text/number_rule.h"

namespace vak {

namespace {

constexpr int kMaxKeptPages = 999;

// Raises the count file and renames the work file to the new room's file,
// taking the next number while a node has taken the one chosen. The count
// is never lowered: a count read as less than one already seen (a node
// rewriting the file this moment) is passed over.
std::optional<RoomNumber> PlaceNewRoom(const DoorDir& door, BrowserState& state,
                                       const PendingPage& page) {
  long highest = std::max(page.countAtClaim, page.knownCount);
  for (int attempt = 0; attempt < kMaxRoomNumberTries; ++attempt) {
    RoomCountFile count = ReadRoomCount(door);
    highest = std::max<long>(highest, count.roomCount);
    if (highest >= std::numeric_limits<RoomNumber>::max()) return std::nullopt;
    const RoomNumber room = static_cast<RoomNumber>(highest + 1);
    count.roomCount = room;
    WriteRoomCount(door, count);
    state.roomCount = std::max(state.roomCount, room);
    state.carried = count.carried;
    DosCode code = door.TryRenameNoReplace(WorkFileName(page.node), RoomFileName(room));
    if (!code) return room;
    // Only a room file that is there now is a number taken; any other
    // failure ends the program like every failed rename.
    if (!door.Resolve(RoomFileName(room))) throw RunTimeError(code);
    highest = room;
  }
  return std::nullopt;
}

// Sets the parent's link line. Read once more, so that a change a node
// made to the parent meanwhile is kept; if the option was taken in these
// moments, the parent stays as it is and the new room is reached by J.
// A parent read a moment ago that cannot be read now is a failing disk:
// the report says so rather than leaving the new room unlinked unseen (it
// stays in place, and J reaches it).
void LinkParent(const DoorDir& door, const PendingPage& page, RoomNumber room) {
  std::optional<EmptyParentOption> parent =
      EmptyParentOptionIn(ReadRoomLines(door, page.parentFileName), page);
  if (!parent) return;
  parent->lines[parent->where.linkLine] = FormatInteger(room);
  WriteRoomLines(door, page.parentFileName, parent->lines);
}

// Renames the work file to the first free "WORK0.nnn"; gives the name
// that holds the page afterwards.
std::string KeepWorkFile(const DoorDir& door, int16_t node) {
  for (int k = 1; k <= kMaxKeptPages; ++k) {
    std::string name = KeptPageName(node, k);
    if (!door.TryRenameNoReplace(WorkFileName(node), name)) return name;
    if (!door.Resolve(name)) break;
  }
  return WorkFileName(node);
}

// The page that cannot become a room kept under a name of its own, the
// claim released and the parent shown again with the notice.
void KeepPageAside(Session& session, BrowserState& state, const PendingPage& page,
                   ClaimHold& claim) {
  std::string kept = KeepWorkFile(session.door, page.node);
  claim.Release();
  state.currentRoom = page.parentRoom;
  ShowKeptPageNotice(session.console, kept);
}

// The room placed and the parent linked, or the page kept aside when the
// parent can no longer take it.
void CommitUnderLock(Session& session, BrowserState& state, const PendingPage& page,
                     ClaimHold& claim) {
  std::optional<RoomNumber> room;
  session.console.WithBreakHeld([&] {
    // A parent the sysop made read-only could not take the link: checked
    // before a room is made that nothing would lead to.
    if (!session.door.IsReadOnly(page.parentFileName) && ReadEmptyParentOption(session.door, page))
      room = PlaceNewRoom(session.door, state, page);
    if (!room) return;
    LinkParent(session.door, page, *room);
    state.currentRoom = *room;
    state.history.Push(*room);
    claim.Release();
  });
  if (!room) KeepPageAside(session, state, page, claim);
}

}  // namespace

// Waits while another copy of this program renumbers the rooms: the new
// room's number and the parent's link must be chosen after that, never in
// the middle of it. A compaction meanwhile may have lowered the count, so
// the counts read before the wait no longer bound the new number (keeping
// them would leave a missing room below the new one). When another copy
// renumbered the rooms since the parent was shown, its number may name
// another room now: the page is kept aside (and the history cleared), as
// it is when the lock file cannot be locked.
void CommitNewPage(Session& session, BrowserState& state, const PendingPage& pageAtClaim,
                   ClaimHold& claim) {
  bool waited = false;
  const bool ran = RunScreenWork(
      session, kCommitPageNeeds,
      [&] {
        if (RoomsRenumberedSinceShown(session, state)) {
          KeepPageAside(session, state, pageAtClaim, claim);
          return;
        }
        PendingPage page = pageAtClaim;
        if (waited) {
          page.countAtClaim = ReadRoomCountLine(session.door);
          page.knownCount = page.countAtClaim;
        }
        CommitUnderLock(session, state, page, claim);
      },
      &waited);
  if (!ran) KeepPageAside(session, state, pageAtClaim, claim);
}

void AbandonNewPage(BrowserState& state, const PendingPage& page, WorkFile& work,
                    ClaimHold& claim) {
  work.Close();
  // The display put the parent on top of the history when it showed it.
  state.currentRoom = page.parentRoom;
  claim.Release();
}

}  // namespace vak
