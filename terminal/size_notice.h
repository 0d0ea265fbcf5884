// The notice a terminal too small for the 80 x 25 screen shows instead of
// it, broken into the terminal's own lines.
#pragma once

#include <string>
#include <vector>

namespace vak {

// The notice for a terminal of width x height, as lines of at most width
// characters broken at blanks, a size ("60 x 20") never split, since a
// sysop must read the sizes whole to know how far to grow the window.
std::vector<std::string> SizeNoticeLines(int width, int height);

}  // namespace vak
