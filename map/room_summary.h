// What the map and the site need of one room: its title as the door shows
// it, without the colour pairs, and each option with the place its link
// leads, found by the same rule the page display numbers options by.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/room_file.h"

namespace vak {

enum class LinkKind {
  kUnwritten,  // link 0: the page behind the option is not written yet
  kRoom,       // a room number (which may have no file)
  kBroken,     // a link line whose first word is no number
};

struct OptionTarget {
  LinkKind kind = LinkKind::kUnwritten;
  RoomNumber room = 0;
};

// A link line read as the page display reads it.
OptionTarget TargetOfLinkLine(std::string_view linkLine);

struct SummaryOption {
  std::string label;  // as shown: at most 255 characters
  OptionTarget target;
};

struct RoomSummary {
  std::string title;  // line 2 without markup pairs
  std::string author;
  std::vector<SummaryOption> options;
};

RoomSummary SummariseRoom(const RoomLines& lines);

// The text with every backtick and the character after it left out.
std::string WithoutMarkup(std::string_view text);

// Room text (code page 437 bytes) as UTF-8: every byte its PC glyph, the
// control bytes included, so no byte a caller wrote acts as a control.
std::string Utf8OfRoomText(std::string_view bytes);

}  // namespace vak
