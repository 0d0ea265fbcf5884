// The offer and the claim. The work file belongs to one copy of this
// program at a time: its lock is taken before the in-progress test and
// held until the claim is released, and a second copy that finds it held
// is told the page is in progress and touches no file.
#include "authoring/offer_new_page.h"

#include "authoring/claim_hold.h"
#include "authoring/line_entry.h"
#include "authoring/notices.h"
#include "authoring/options_entry.h"
#include "authoring/page_commit.h"
#include "authoring/page_header_entry.h"
#include "changes/parent_option.h"
#include "changes/pending_page.h"
#include "console/own_message.h"
#include "console/pc_colours.h"
#include "platform/doorfs/file_lock.h"
#include "screens/hot_keys.h"
#include "screens/program_lock_screen.h"
#include "screens/yes_no.h"
#include "store/node_table.h"
#include "store/page_lock.h"
#include "store/room_count.h"
#include "store/work_file.h"

namespace vak {

namespace {

constexpr int kQuestionColour = kGreen;

// The question; true for y or Y. Alt+C ends the line and asks again, other
// extended keys ask again at once, Alt+K leaves the browser.
bool AskToCreatePage(Console& console) {
  console.WriteLineEnd();
  console.SetTextColour(kQuestionColour);
  for (;;) {
    console.WriteText(" This option has not yet been selected.");
    console.WriteLineEnd();
    console.WriteText("Would you like to create a new page? [Y/N]");
    Key key = console.ReadKeystroke();
    if (!key.extended) {
      console.SetTextColour(kTextColour);
      return IsYes(key.code);
    }
    if (key.code == kAltKScanCode) throw LeaveBrowser();
    if (key.code == kAltCScanCode) console.WriteLineEnd();
  }
}

PendingPage PageFromState(const BrowserState& state, int option) {
  PendingPage page;
  page.parentRoom = state.currentRoom;
  page.parentFileName = state.roomFileName;
  page.option = static_cast<int16_t>(option);
  page.shownLabel = state.shownOptions[option - 1].label;
  page.node = state.ownNode;
  return page;
}

// From the claim to the end: header, body, then options and commit, or
// the abandon.
void WriteNewPage(Session& session, BrowserState& state, PendingPage& page, ClaimHold& claim) {
  WorkFile work(session.door, page.node);
  EnterPageHeader(session.console, page, work);
  if (EnterPageLines(session.console, work) == PageEnd::kAbandon) {
    AbandonNewPage(state, page, work, claim);
    return;
  }
  EnterOptions(session, page, work);
  CommitNewPage(session, state, page, claim);
}

}  // namespace

void OfferNewPage(Session& session, BrowserState& state, int option) {
  if (option < 1 || static_cast<size_t>(option) > state.shownOptions.size()) return;
  Console& console = session.console;
  const DoorDir& door = session.door;
  if (!AskToCreatePage(console)) return;

  PendingPage page = PageFromState(state, option);
  // WORK0.LCK or NODES.LCK that cannot be locked: without them two copies
  // could write one page, so none is begun.
  std::optional<PageLock> workLock;
  NodeClaim result;
  try {
    workLock.emplace(door, page.node);
    if (!workLock->IsHeld() || IsOptionInProgress(door, page.parentRoom, page.option)) {
      ShowInProgressNotice(console);
      return;
    }
    result = ClaimNodeEntry(door, page.node, page.parentRoom, page.option);
  } catch (const LockFileUnusable& unusable) {
    ShowRefusal(console, LockRefusalLine(unusable.statement()));
    return;
  }
  if (result.inProgress) {
    ShowInProgressNotice(console);
    return;
  }
  if (!result.hasEntry) {
    ShowNoEntryNotice(console);
    return;
  }

  ClaimHold claim(door, page.node);
  // A node may have written this page between the display and the claim.
  if (!ReadEmptyParentOption(door, page)) {
    claim.Release();
    ShowInProgressNotice(console);
    return;
  }
  page.countAtClaim = ReadRoomCountLine(door);
  page.knownCount = page.countAtClaim;
  page.prospectiveRoom = static_cast<long>(page.countAtClaim) + 1;
  state.roomCount = page.countAtClaim;
  WriteNewPage(session, state, page, claim);
}

}  // namespace vak
