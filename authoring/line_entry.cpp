#include "authoring/line_entry.h"

#include "authoring/notices.h"
#include "store/room_markup.h"

namespace vak {

namespace {

constexpr uint8_t kDelete = 127;

// Control codes would reach the room file and the callers' terminals: a
// Ctrl-Z ends the file for every reader, ESC, BEL and XOFF act on the
// terminal. Only Backspace and Enter act; the kind of key is not looked at.
bool IsIgnoredCode(uint8_t code) {
  if (code == kBackspace || code == kEnter) return false;
  return code < 32 || code == kDelete;
}

// A capital O right after a backtick would form the option marker, which
// the display honours anywhere in a body line.
bool WouldFormMarker(uint8_t code, std::string_view carried, std::string_view typed) {
  if (code != kOptionCode) return false;
  std::string_view before = typed.empty() ? carried : typed;
  return !before.empty() && before.back() == kMarkupCharacter;
}

uint8_t ReadAcceptedKey(Console& console, std::string_view carried, std::string_view typed) {
  for (;;) {
    uint8_t code = console.ReadKeystroke().code;
    if (!IsIgnoredCode(code) && !WouldFormMarker(code, carried, typed)) return code;
  }
}

void WriteCharacter(Console& console, uint8_t code) {
  char c = static_cast<char>(code);
  console.WriteText(std::string_view(&c, 1));
}

// The words are the whole line, carried word included, without blanks.
bool IsWord(std::string_view line, std::string_view lower, std::string_view upper) {
  return line == lower || line == upper;
}

// The last line of a full page is not wrapped: no line follows that could
// take the carried word, so the line is kept whole, and its last character,
// which the delayed echo never wrote, is shown with it.
void ShowWholeLastLine(Console& console, const std::string& line) {
  if (line.size() == kPageWidth) console.WriteText(std::string_view(line).substr(kPageWidth - 1));
}

}  // namespace

std::string ReadPageLine(Console& console, std::string_view carried) {
  console.WriteText(carried);
  const size_t capacity = kPageWidth - carried.size();
  std::string typed;
  uint8_t unshown = 0;  // the key accepted last, written when the next one is awaited
  for (;;) {
    const size_t position = typed.size() + 1;
    if (position != 1) WriteCharacter(console, unshown);
    uint8_t code = ReadAcceptedKey(console, carried, typed);
    if (code == kBackspace) {
      if (position == 2) {
        console.WriteText("\b \b");
        typed.clear();
      } else if (position > 2) {
        // The backspace echoed at the next position puts the cursor back
        // onto this blank.
        console.WriteText("\b ");
        typed.pop_back();
        unshown = kBackspace;
      }
      continue;
    }
    if (code == kEnter) {
      console.WriteLineEnd();
      break;
    }
    typed += static_cast<char>(code);
    if (position == capacity) break;  // the key that fills the line is not shown
    unshown = code;
  }
  return std::string(carried) + typed;
}

std::string WrapPageLine(Console& console, std::string& line) {
  if (line.size() != kPageWidth) return {};
  size_t blank = line.rfind(' ');
  if (blank == std::string::npos) return {};
  size_t kept = blank + 1;
  // Back to column 1 of the row, the kept part, then blanks that clear the
  // rest and take the cursor to the next row.
  console.WriteText("\r");
  console.WriteText(std::string_view(line).substr(0, kept));
  console.WriteText(std::string(kPageWidth - kept, ' '));
  std::string carried = line.substr(kept);
  line.resize(kept);
  return carried;
}

PageEnd EnterPageLines(Console& console, WorkFile& work) {
  std::string carried;
  for (int bodyLines = 0; bodyLines < kMaxNewPageBodyLines;) {
    std::string line = ReadPageLine(console, carried);
    if (bodyLines + 1 < kMaxNewPageBodyLines) {
      carried = WrapPageLine(console, line);
    } else {
      ShowWholeLastLine(console, line);
    }
    if (IsWord(line, "/a", "/A")) return PageEnd::kAbandon;
    if (IsWord(line, "/q", "/Q")) return PageEnd::kOptions;
    work.WriteLine(line);
    ++bodyLines;
  }
  WritePageFullNote(console, kMaxNewPageBodyLines);
  return PageEnd::kOptions;
}

}  // namespace vak
