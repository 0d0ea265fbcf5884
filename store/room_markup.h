// The markup of a room's body lines, read the one way the door's nodes
// read it: a backtick and the character after it are one code and are
// never shown; a backtick that ends the line has no code. The page display
// draws by this walk and every change to a room finds its options by it,
// so an option a caller can pick is always one the changes can find.
#pragma once

#include <cstddef>
#include <string_view>

namespace vak {

inline constexpr char kMarkupCharacter = '`';
// The code of an option: the two file lines after the line are its label
// and its link.
inline constexpr char kOptionCode = 'O';
// The line an option entry starts with: the markup and the option code.
inline constexpr char kOptionMarkerText[] = {kMarkupCharacter, kOptionCode};
inline constexpr std::string_view kOptionMarker{kOptionMarkerText, sizeof kOptionMarkerText};

// Walks one body line in order: onText(position, text) for each stretch of
// plain text (position is where it starts in the line), onCode(code) for
// each markup code.
template <typename OnText, typename OnCode>
void WalkBodyLine(std::string_view line, OnText&& onText, OnCode&& onCode) {
  size_t from = 0;
  while (from < line.size()) {
    size_t markup = line.find(kMarkupCharacter, from);
    if (markup == std::string_view::npos) markup = line.size();
    if (markup > from) onText(from, line.substr(from, markup - from));
    if (markup + 1 < line.size()) onCode(line[markup + 1]);
    from = markup + 2;
  }
}

}  // namespace vak
