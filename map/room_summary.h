// What the map and the site need of one room: its title as the door shows
// it, without the colour pairs, and each option with the place its link
// leads, found by the same rule the page display numbers options by.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/room_file.h"

namespace vak {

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
