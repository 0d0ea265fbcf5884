// Choosing the room to show. Where the room asked for has no file, the
// fallback goes on past every room that has none either, so that a deleted
// room 1 or a deleted room in the history never locks the sysop out.
#include "browser/room_choice.h"

#include "browser/count_refresh.h"
#include "platform/doorfs/dos_names.h"

namespace vak {

namespace {

std::optional<InputFile> TryOpenRoom(const DoorDir& door, RoomNumber room) {
  InputFile file;
  if (door.TryOpenForReading(RoomFileName(room), file)) return std::nullopt;
  return file;
}

// The lowest room number above `above` whose file the directory holds,
// within the count; 0 when there is none.
RoomNumber LowestRoomFileAbove(const DoorDir& door, RoomNumber above, int16_t roomCount) {
  RoomNumber lowest = 0;
  door.ForEachEntry("", [&](std::string_view name) {
    RoomNumber room = RoomNumberOfFileName(name).value_or(0);
    if (room > above && room <= roomCount && (lowest == 0 || room < lowest)) lowest = room;
  });
  return lowest;
}

// The rooms tried when the current one has no file: the top of the history
// (popping past rooms whose files are gone), then room 1, then the lowest
// room that has a file.
std::optional<InputFile> OpenFallbackRoom(const DoorDir& door, BrowserState& state) {
  while (state.history.Size() > 0) {
    state.currentRoom = state.history.Top();
    if (auto file = TryOpenRoom(door, state.currentRoom)) return file;
    state.history.Pop();
  }
  state.currentRoom = 1;
  if (auto file = TryOpenRoom(door, 1)) return file;
  for (RoomNumber room = LowestRoomFileAbove(door, 1, state.roomCount); room != 0;
       room = LowestRoomFileAbove(door, room, state.roomCount)) {
    state.currentRoom = room;
    if (auto file = TryOpenRoom(door, room)) return file;
  }
  state.currentRoom = 1;
  return std::nullopt;
}

}  // namespace

std::optional<TextFileReader> OpenRoomToShow(const DoorDir& door, BrowserState& state) {
  if (state.currentRoom > state.roomCount) RefreshRoomCount(door, state);
  if (state.currentRoom == 0 || state.currentRoom > state.roomCount) state.currentRoom = 1;
  std::optional<InputFile> file = TryOpenRoom(door, state.currentRoom);
  if (!file) file = OpenFallbackRoom(door, state);
  if (!file) return std::nullopt;
  if (state.history.Top() != state.currentRoom) state.history.Push(state.currentRoom);
  return std::optional<TextFileReader>(std::in_place, std::move(*file));
}

}  // namespace vak
