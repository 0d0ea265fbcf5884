#include "terminal/size_notice.h"

#include "console/screen.h"

namespace vak {

namespace {

// Joins the parts of a size so that no break falls between them.
constexpr char kGlue = '\x01';

std::string Size(int width, int height) {
  return std::to_string(width) + kGlue + 'x' + kGlue + std::to_string(height);
}

// Lines of at most width characters, broken at the last blank that fits;
// a word longer than a line is cut, as nothing else can be done.
std::vector<std::string> Broken(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start + width;
    if (end >= text.size()) {
      end = text.size();
    } else if (text[end] != ' ') {
      const size_t blank = text.rfind(' ', end);
      if (blank != std::string::npos && blank > start) end = blank;
    }
    std::string line = text.substr(start, end - start);
    for (char& c : line)
      if (c == kGlue) c = ' ';
    lines.push_back(line);
    start = end;
    while (start < text.size() && text[start] == ' ') ++start;
  }
  return lines;
}

}  // namespace

std::vector<std::string> SizeNoticeLines(int width, int height) {
  const std::string needed = Size(Screen::kColumns, Screen::kRows);
  const std::string notice = "vakedit needs a terminal of at least " + needed + "; this one is " +
                             Size(width, height) + ". Keys are ignored until it is at least " +
                             needed + ".";
  return Broken(notice, static_cast<size_t>(width > 0 ? width : 1));
}

}  // namespace vak
