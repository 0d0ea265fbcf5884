#include "console/own_message.h"

#include <algorithm>
#include <string>

namespace vak {

namespace {

// The text with a line end put in wherever a word would reach the last
// column, written from the given column on. A blank at a break is
// dropped; the text's own line ends go through (a CR returns to column 1,
// an LF keeps the column, as the screen does).
std::string Wrapped(std::string_view text, int column) {
  std::string wrapped;
  auto lineEnd = [&] {
    wrapped += "\r\n";
    column = 1;
  };
  auto advance = [&](size_t count) {
    column = static_cast<int>((static_cast<size_t>(column) - 1 + count) % Screen::kColumns) + 1;
  };
  size_t at = 0;
  while (at < text.size()) {
    char c = text[at];
    if (c == '\r' || c == '\n') {
      wrapped += c;
      if (c == '\r') column = 1;
      ++at;
      continue;
    }
    if (c == ' ') {
      // A blank that would end the line is the break itself.
      if (column == Screen::kColumns) {
        lineEnd();
      } else {
        wrapped += ' ';
        advance(1);
      }
      ++at;
      continue;
    }
    size_t end = std::min(text.find_first_of(" \r\n", at), text.size());
    size_t length = end - at;
    // The last column stays free, as the door's screens leave it, so the
    // screen never wraps on its own in the middle of a word; a word longer
    // than a line is cut, as nothing else can be done.
    size_t room = static_cast<size_t>(Screen::kColumns - column);
    if (length > room && column > 1 && length < Screen::kColumns) lineEnd();
    wrapped += text.substr(at, length);
    advance(length);
    at = end;
  }
  return wrapped;
}

}  // namespace

// One write, so that the message reaches the screen whole.
void WriteOwnMessage(Console& console, std::string_view text) {
  console.WriteText(Wrapped(text, console.screen().CursorColumn()));
}

void StartFreshLine(Console& console) {
  if (console.screen().CursorColumn() != 1) console.WriteLineEnd();
}

void WriteOwnLine(Console& console, std::string_view message) {
  StartFreshLine(console);
  WriteOwnMessage(console, message);
  console.WriteLineEnd();
}

void ShowRefusal(Console& console, std::string_view message) {
  WriteOwnLine(console, message);
  console.WriteText(kPressAnyKey);
  console.ReadKeyCode();
}

}  // namespace vak
