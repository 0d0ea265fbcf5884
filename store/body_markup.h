// A body line as the page display reads it: stretches of plain text and
// markup codes (the character after a backtick). The blank in column 80
// that the page entry leaves on a wrapped line is not text.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace vak {

// Calls `plain` for each stretch of text and `markup` for each code, in
// order. A backtick that ends the line has no code and gives nothing.
void WalkBodyLine(std::string_view line, const std::function<void(std::string_view)>& plain,
                  const std::function<void(char code)>& markup);

// The colour a markup code sets: '0'-'9' colours 0 to 9, 'A'-'F' (capitals
// only) 10 to 15; nothing for any other code.
std::optional<int> MarkupColour(char code);

}  // namespace vak
