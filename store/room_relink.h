// What a change to many rooms does to their links, and the rewrite of one
// room's bytes by it: only link lines of the options callers see
// (FindRoomOptions) are ever compared, and as text, so a link " 5" or "05"
// is not room 5 and a label "5" is no link. The change journal keeps the
// relink beside its staged rooms, so that a room a node rewrote after it
// was read is relinked again from the bytes it holds then.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/room_file.h"

namespace vak {

struct Relink {
  // Links reading exactly one of these numbers become "0" (a deleted room,
  // a missing one repaired).
  std::vector<RoomNumber> cleared = {};
  // Renumbering (compaction): every link to a room 1 to renumberUpTo takes
  // the room's rank among the rooms there; a link to a gap becomes "0".
  // Links above renumberUpTo stay.
  int16_t renumberUpTo = 0;
  std::vector<RoomNumber> gaps = {};  // ascending

  bool empty() const { return cleared.empty() && renumberUpTo == 0; }
  // The number a link to room takes, or nothing when the link stays.
  std::optional<RoomNumber> NewNumber(RoomNumber room) const;
  // What a link line becomes, or nothing when it stays as it is.
  std::optional<std::string> NewLink(std::string_view link) const;
};

// Offers the link line of every option the room shows to the relink; an
// option cut short by the end of the file has none. True when some link
// line changed.
bool RelinkLines(RoomLines& lines, const Relink& relink);

// The new bytes of a room whose links change or that is not already in the
// form WriteRoomLines writes; nothing when it stays as it is. A relink that
// clears one number passes over a room in that form without a line of
// that text, without splitting it into lines.
std::optional<std::string> RelinkedBytes(std::string_view bytes, const Relink& relink);

}  // namespace vak
