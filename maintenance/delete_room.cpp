// Delete: after a yes, every link to the room is cleared in every room of
// the count, its file goes through DEL, and the count drops when it was
// the last room. All of it is one journalled change, with Ctrl-Break held
// back until it has finished.
#include "maintenance/delete_room.h"

#include <algorithm>

#include "maintenance/change_guard.h"
#include "maintenance/compact_rooms.h"
#include "maintenance/relink.h"
#include "maintenance/room_directory.h"
#include "screens/renumber_question.h"
#include "screens/run_command.h"
#include "screens/yes_no.h"
#include "store/change_set.h"
#include "text/number_rule.h"

namespace vak {

namespace {

bool AskYes(Console& console, std::string_view question) {
  console.WriteText(question);
  uint8_t answer = console.ReadKeyCode();
  console.WriteLineEnd();
  return IsYes(answer);
}

// The count is read afresh, since the door's nodes may have added rooms
// since the browser opened: the links in those rooms are cleared too, and
// the count drops only while the deleted room is still the last one.
void DeleteAndRelink(Session& session, BrowserState& state, RoomNumber room) {
  const DoorDir& door = session.door;
  RoomCountFile count = ReadRoomCount(door);
  RoomDirectory rooms(door);
  for (long other = 1; other <= count.roomCount; ++other) CheckRoom(door, rooms, other, false);
  if (room > count.roomCount) CheckRoom(door, rooms, room, false);
  const bool lowersCount = count.roomCount == room;
  if (lowersCount) CheckCountFile(door);
  ChangeSet changes(door, "deletion of room " + FormatInteger(room));
  RelinkAllRooms(door, rooms, room, 0, count.roomCount, changes);
  if (rooms.Exists(room)) changes.Remove(rooms.Spelling(room));
  if (lowersCount) changes.SetRoomCount(room, static_cast<int16_t>(room - 1));
  AppliedChanges applied =
      changes.Commit([&](const std::string&) { DeleteByCommand(session, RoomFileName(room)); });
  if (applied.countRead) count = applied.count;
  state.roomCount = count.roomCount;
  state.carried = count.carried;
}

// B must never lead to the deleted number, nor to whatever room takes it.
void ForgetRoom(RoomHistory& history, RoomNumber room) {
  std::deque<RoomNumber>& entries = history.Entries();
  entries.erase(std::remove(entries.begin(), entries.end(), room), entries.end());
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
}

}  // namespace

void DeleteByCommand(Session& session, std::string_view fileName) {
  RunCommand(session, "/COMMAND.COM ", "/C DEL " + std::string(fileName));
}

void DeleteRoom(Session& session, BrowserState& state) {
  Console& console = session.console;
  console.WriteLineEnd();
  if (!AskYes(console, " Are you sure you want to DELETE this room? [Y/N] : ")) return;
  if (!MayRenumberRooms(session, LineStart::kAtLineStart)) return;
  RoomNumber room = state.currentRoom;
  if (!RunRoomChange(console, [&] { DeleteAndRelink(session, state, room); })) return;
  ForgetRoom(state.history, room);
  state.currentRoom = 1;
  if (AskYes(console, " Would you like the rooms to be compacted to remove blank rooms? [Y/N] : "))
    CompactRoomsAfterDeletion(session, state);
}

}  // namespace vak
