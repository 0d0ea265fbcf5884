// Following options, jumping and going back set the current room; the
// next display settles and records it. An option without its page yet
// goes to page authoring instead.
#include "browser/navigation.h"

#include "authoring/offer_new_page.h"
#include "browser/count_refresh.h"
#include "text/number_rule.h"

namespace vak {

void FollowOption(Session& session, BrowserState& state, std::string_view command) {
  int number = ParseInteger(command).value_or(0);
  if (number < 1 || static_cast<size_t>(number) > state.shownOptions.size()) return;
  const ShownOption& option = state.shownOptions[number - 1];
  switch (option.target.kind) {
    case LinkKind::kBroken:
      return;
    case LinkKind::kUnwritten:
      OfferNewPage(session, state, number);
      return;
    case LinkKind::kRoom:
      state.currentRoom = option.target.room;
      return;
  }
}

namespace {

int16_t AskJumpTarget(Console& console) {
  console.WriteText(" ");
  console.WriteLineEnd();
  console.WriteText("****[JUMP]****");
  console.WriteLineEnd();
  console.WriteText(" Enter Page Number to Jump to :  ");
  return console.ReadNumberLine();
}

}  // namespace

void JumpToRoom(Session& session, BrowserState& state) {
  for (;;) {
    int16_t room = AskJumpTarget(session.console);
    if (room > state.roomCount) RefreshRoomCount(session.door, state);
    if (room < 0 || room > state.roomCount) continue;
    if (room != 0) state.currentRoom = room;
    return;
  }
}

void GoBack(BrowserState& state) {
  state.currentRoom = state.history.Pop();
}

}  // namespace vak
