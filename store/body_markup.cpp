#include "store/body_markup.h"

namespace vak {

namespace {

constexpr char kMarkup = '`';
// A full line wrapped by the page entry can end in a blank here; showing
// it would leave an empty row, because the console wraps after column 80.
constexpr size_t kLastColumn = 80;

}  // namespace

void WalkBodyLine(std::string_view line, const std::function<void(std::string_view)>& plain,
                  const std::function<void(char code)>& markup) {
  size_t plainFrom = 0;
  auto writePlain = [&](size_t end) {
    if (end > plainFrom) plain(line.substr(plainFrom, end - plainFrom));
  };
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == kMarkup) {
      writePlain(i);
      if (i + 1 < line.size()) markup(line[i + 1]);
      i += 2;
      plainFrom = i;
    } else if (line[i] == ' ' && i + 1 == kLastColumn) {
      writePlain(i);
      plainFrom = ++i;
    } else {
      ++i;
    }
  }
  writePlain(line.size());
}

std::optional<int> MarkupColour(char code) {
  if (code >= 'A' && code <= 'F') return code - 'A' + 10;
  if (code >= '0' && code <= '9') return code - '0';
  return std::nullopt;
}

}  // namespace vak
