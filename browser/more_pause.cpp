/*
 * Counts lines against the page length and holds a full page until a key comes.
 */
#include "browser/more_pause.h"

#include "screens/hot_keys.h"

namespace vak {

std::optional<Key> MorePages::BeforeLine() {
  if (++lines_ != kLinesPerPage) return std::nullopt;
  console_.WriteText("<MORE>");
  Key key = ReadBrowserKeystroke(console_);
  console_.PlaceCursor(1, 23);
  // The line written next is not counted, so this page holds 24 lines.
  lines_ = 0;
  return key;
}

}  // namespace vak
