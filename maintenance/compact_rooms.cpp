// The compaction screen: "Working." and a dot for every number without a
// room while CompactRoomsChange runs, then the browser's view follows the
// rooms to their new numbers.
#include "maintenance/compact_rooms.h"

#include "changes/compact_change.h"
#include "maintenance/room_change_screen.h"
#include "screens/renumber_question.h"

namespace vak {

namespace {

class Dots : public ScreenProgress {
 public:
  explicit Dots(Session& session) : ScreenProgress(session), console_(session.console) {}
  void Gap() override { console_.WriteText("."); }

 private:
  Console& console_;
};

// The history follows its rooms to their new numbers, and numbers without
// a room leave it, so B never leads to whatever room took a number.
void RenumberHistory(RoomHistory& history, const RoomCompaction& compaction) {
  std::deque<RoomNumber>& entries = history.Entries();
  std::deque<RoomNumber> renumbered;
  for (RoomNumber room : entries) {
    std::optional<RoomNumber> now = compaction.NewNumber(room);
    if (now && (renumbered.empty() || renumbered.back() != *now)) renumbered.push_back(*now);
  }
  entries.swap(renumbered);
}

void RunCompaction(Session& session, BrowserState& state) {
  Console& console = session.console;
  console.WriteLineEnd();
  console.WriteText("Working.");
  Dots dots(session);
  RoomCompaction result;
  // The sysop was asked already, when a node was writing.
  if (!RunRoomChange(console, [&] {
        result = CompactRoomsChange(session.door, true, dots);
        return result.outcome;
      }))
    return;
  RenumberHistory(state.history, result);
  state.roomCount = result.count.roomCount;
  state.carried = result.count.carried;
  if (!result.keepCurrentRoom) state.currentRoom = 1;
  console.ClearScreen();
}

}  // namespace

void CompactRooms(Session& session, BrowserState& state) {
  if (!MayRenumberRooms(session, LineStart::kEndLineFirst)) return;
  RunCompaction(session, state);
}

void CompactRoomsAfterDeletion(Session& session, BrowserState& state) {
  RunCompaction(session, state);
}

}  // namespace vak
