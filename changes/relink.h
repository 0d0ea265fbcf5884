// Rewriting the links of rooms, as delete and compaction do: only link
// lines of the options callers see (FindRoomOptions) are ever compared,
// and as text, so a link " 5" or "05" is not room 5 and a label "5" is no
// link.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "changes/room_directory.h"
#include "store/change_outcome.h"
#include "store/change_set.h"
#include "store/room_file.h"

namespace vak {

// What a link line becomes, or nothing when it stays as it is.
using LinkRewrite = std::function<std::optional<std::string>(std::string_view link)>;

// Offers the link line of every option the room shows to the rewrite; an
// option cut short by the end of the file has none. True when some link
// line changed.
bool RelinkLines(RoomLines& lines, const LinkRewrite& rewrite);

// The new bytes of a room whose links change or that is not already in the
// form WriteRoomLines writes; nothing when it stays as it is. When the one
// link text the rewrite changes is given, a room in that form without a
// line of that text is passed over without being split into lines.
std::optional<std::string> RelinkedBytes(std::string_view bytes, const LinkRewrite& rewrite,
                                         std::string_view onlyLink = {});

// Reads one room file once and stages its RelinkedBytes, if any. True when
// staged.
bool RelinkRoom(const DoorDir& door, const std::string& spelling, const LinkRewrite& rewrite,
                ChangeSet& changes, std::string_view onlyLink = {});

// Every existing room 1 to count but from itself (the room deleted), in
// ascending order: each link line that reads exactly from becomes to.
// Returns how many rooms were staged; progress hears of every room number.
size_t RelinkAllRooms(const DoorDir& door, const RoomDirectory& rooms, RoomNumber from,
                      RoomNumber to, int16_t count, ChangeSet& changes,
                      ChangeProgress& progress = NoProgress());

}  // namespace vak
