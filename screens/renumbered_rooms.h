// The browser's guard against another copy of vakedit renumbering the
// rooms under the sysop's eyes: the room on screen was drawn at one change
// generation, and a change made by its number (D, E, a page's commit)
// goes ahead only while the generation is still that one.
#pragma once

#include <string_view>

#include "screens/browser_state.h"
#include "screens/session.h"

namespace vak {

inline constexpr std::string_view kRoomsRenumbered =
    " Another copy of vakedit renumbered the rooms; nothing was changed. ";

// Notes the generation before the room on screen is read from its file.
void NoteChangeGeneration(const Session& session, BrowserState& state);

// True when the rooms may bear other numbers than when the room on screen
// was drawn; called holding the program lock. The history is cleared
// then, since its numbers may now name other rooms.
bool RoomsRenumberedSinceShown(const Session& session, BrowserState& state);

// The same, told to the sysop: the line above, " Press any key to
// continue. " on the next, one key. The caller changes nothing and the
// browser shows the room that bears the number now.
bool ShowIfRoomsRenumbered(Session& session, BrowserState& state);

}  // namespace vak
