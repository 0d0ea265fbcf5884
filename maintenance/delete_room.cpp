// The delete screen: after a yes, the deletion (DeleteRoomChange) with its
// file removed through DEL and Ctrl-Break held back until it has finished,
// then the offer to compact.
#include "maintenance/delete_room.h"

#include "changes/delete_change.h"
#include "console/own_message.h"
#include "maintenance/compact_rooms.h"
#include "maintenance/room_change_screen.h"
#include "screens/renumber_question.h"
#include "screens/yes_no.h"

namespace vak {

namespace {

bool AskYes(Console& console, std::string_view question) {
  console.WriteText(question);
  uint8_t answer = console.ReadKeyCode();
  console.WriteLineEnd();
  return IsYes(answer);
}

// The screen's view follows the count as the deletion left it.
bool DeleteAndRelink(Session& session, BrowserState& state, RoomNumber room) {
  DeleteRequest request{.rooms = {room}, .remove = [&](const std::string&) {
                          return DeleteByCommand(session, RoomFileName(room));
                        }};
  RoomDeletion deletion;
  ScreenProgress progress(session);
  if (!RunRoomChange(session.console, [&] {
        deletion = DeleteRoomChange(session.door, request, progress);
        return deletion.outcome;
      }))
    return false;
  state.roomCount = deletion.count.roomCount;
  state.carried = deletion.count.carried;
  return true;
}

// B must never lead to the deleted number, nor to whatever room takes it.
void ForgetRoom(RoomHistory& history, RoomNumber room) {
  std::deque<RoomNumber>& entries = history.Entries();
  entries.erase(std::remove(entries.begin(), entries.end(), room), entries.end());
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
}

}  // namespace

DosCode DeleteByCommand(Session& session, std::string_view fileName) {
  Console& console = session.console;
  return DeleteWithDel(session.door, fileName,
                [&console](std::string_view text) { WriteOwnMessage(console, text); });
}

void DeleteRoom(Session& session, BrowserState& state) {
  Console& console = session.console;
  console.WriteLineEnd();
  if (!AskYes(console, " Are you sure you want to DELETE this room? [Y/N] : ")) return;
  if (!MayRenumberRooms(session, LineStart::kAtLineStart)) return;
  RoomNumber room = state.currentRoom;
  if (!DeleteAndRelink(session, state, room)) return;
  ForgetRoom(state.history, room);
  state.currentRoom = 1;
  if (AskYes(console, " Would you like the rooms to be compacted to remove blank rooms? [Y/N] : "))
    CompactRoomsAfterDeletion(session, state);
}

}  // namespace vak
