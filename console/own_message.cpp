#include "console/own_message.h"

#include <string>

namespace vak {

namespace {

// Where the word starting at `start` ends (the next blank or the end).
size_t WordEnd(std::string_view text, size_t start) {
  size_t end = text.find(' ', start);
  return end == std::string_view::npos ? text.size() : end;
}

}  // namespace

void WriteOwnMessage(Console& console, std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      // A blank that would end the line is the break itself.
      if (console.screen().CursorColumn() == Screen::kColumns) {
        console.WriteLineEnd();
      } else {
        console.WriteText(" ");
      }
      ++at;
      continue;
    }
    size_t end = WordEnd(text, at);
    size_t length = end - at;
    int column = console.screen().CursorColumn();
    // The last column stays free, as the door's screens leave it, so the
    // screen never wraps on its own in the middle of a word.
    size_t room = static_cast<size_t>(Screen::kColumns - column);
    if (length > room && column > 1 && length < Screen::kColumns) console.WriteLineEnd();
    console.WriteText(text.substr(at, length));
    at = end;
  }
}

void ShowRefusal(Console& console, std::string_view message) {
  if (console.screen().CursorColumn() != 1) console.WriteLineEnd();
  WriteOwnMessage(console, message);
  console.WriteLineEnd();
  console.ReadKeyCode();
}

}  // namespace vak
