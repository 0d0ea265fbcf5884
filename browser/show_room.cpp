// Showing a room: choose and open it, draw its header and body from the
// file, and leave the prompt's colour.
#include "browser/show_room.h"

#include <string>

#include "browser/page_body.h"
#include "browser/room_choice.h"
#include "console/page_header.h"
#include "console/pc_colours.h"
#include "screens/renumbered_rooms.h"

namespace vak {

namespace {

constexpr int kPromptColour = kGreen;

// Takes four lines in file order: title colour, title, author colour, author. Each read moves the
// reader on, so it ends at the first body line, where DrawRoomBody starts.
void DrawHeaderFromFile(Console& console, RoomNumber room, TextFileReader& reader) {
  DrawRoomNumber(console, room);
  int titleColour = ColourFromLine(reader.ReadFileLine());
  DrawTitle(console, titleColour, reader.ReadFileLine());
  int authorColour = ColourFromLine(reader.ReadFileLine());
  DrawAuthor(console, authorColour, reader.ReadFileLine());
  DrawSeparator(console);
}

// With roomShown false, the E and D commands do nothing at the prompt that follows.
void ShowNoRoom(Console& console, BrowserState& state) {
  state.roomShown = false;
  state.roomFileName.clear();
  console.SetTextColour(kTextColour);
  console.WriteText(" There is no room to show: no room file of the door can be read.");
  console.WriteLineEnd();
}

}  // namespace

void ShowRoom(Session& session, BrowserState& state) {
  Console& console = session.console;
  console.ClearScreen();
  // Drawing the body appends options; without this the last room's would stay and shift the
  // numbers.
  state.shownOptions.clear();
  NoteChangeGeneration(session, state);
  // This may change state.currentRoom, so the file name and header are taken from it only
  // afterwards.
  std::optional<TextFileReader> reader = OpenRoomToShow(session.door, state);
  if (!reader) {
    ShowNoRoom(console, state);
  } else {
    state.roomShown = true;
    state.roomFileName = RoomFileName(state.currentRoom);
    DrawHeaderFromFile(console, state.currentRoom, *reader);
    DrawRoomBody(console, state, *reader);
  }
  // The body's markup can leave another colour set, so this comes last on both paths.
  console.SetTextColour(kPromptColour);
}

}  // namespace vak
