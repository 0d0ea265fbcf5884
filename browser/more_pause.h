// The display's "<MORE>" pause: lines are counted as they are written,
// and when a page is full "<MORE>" waits for one key (the browser's hot
// keys acting first: Alt+K throws LeaveBrowser) before the next line. The
// page display and the list of rooms found page by this one rule.
#pragma once

#include <optional>

#include "console/console.h"

namespace vak {

class MorePages {
 public:
  // linesBefore: the lines already on the page that count towards it.
  MorePages(Console& console, int linesBefore) : console_(console), lines_(linesBefore) {}

  // Called before each line: the key the pause took, or nothing when the
  // page had room for the line.
  std::optional<Key> BeforeLine();

 private:
  static constexpr int kLinesPerPage = 24;
  Console& console_;
  int lines_;
};

}  // namespace vak
