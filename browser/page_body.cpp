// Drawing a room's body. A backtick and the character after it are markup
// and never shown; everything else goes out as glyphs, since callers wrote
// it and no byte of theirs may act on the screen.
#include "browser/page_body.h"

#include <string>

#include "screens/hot_keys.h"
#include "store/room_file.h"
#include "store/room_markup.h"
#include "text/number_rule.h"

namespace vak {

namespace {

// Lines drawn since the last pause; the header counts as the first five.
constexpr int kLinesBeforeBody = 5;
constexpr int kLinesPerPage = 24;
// A full line wrapped by the page entry can end in a blank here; showing
// it would leave an empty row, because the console wraps after column 80.
constexpr size_t kLastColumn = 80;

struct BodyWalk {
  Console& console;
  BrowserState& state;
  TextFileReader& reader;
  int linesThisPage = kLinesBeforeBody;
};

void PauseForMore(BodyWalk& walk) {
  walk.console.WriteText("<MORE>");
  ReadBrowserKeystroke(walk.console);
  walk.console.PlaceCursor(1, 23);
  walk.linesThisPage = 0;
}

// The marker: the next two file lines are the option's label and link.
void ShowOption(BodyWalk& walk) {
  std::string label = walk.reader.ReadFileLine();
  std::string linkLine = walk.reader.ReadFileLine();
  walk.state.shownOptions.push_back(OptionFromLines(std::move(label), linkLine));
  size_t number = walk.state.shownOptions.size();
  walk.console.WriteText(" ( " + FormatInteger(static_cast<long>(number)) + " ) ");
  walk.console.WriteGlyphs(walk.state.shownOptions.back().label);
}

void ApplyMarkup(BodyWalk& walk, char codeCharacter) {
  int code = FirstCharCode(std::string_view(&codeCharacter, 1));
  if (code >= 'A' && code <= 'F') {
    walk.console.SetTextColour(code - 55);
  } else if (code >= '0' && code <= '9') {
    walk.console.SetTextColour(code - 48);
  } else if (code == kOptionCode) {
    ShowOption(walk);
  } else if (code == 'N') {
    walk.console.WriteGlyphs(walk.state.sysopNames.firstName);
  } else if (code == 'L') {
    walk.console.WriteGlyphs(walk.state.sysopNames.lastName);
  }
}

// Writes a stretch of a body line's plain text, all but a blank that
// stands in the last column.
void WritePlain(BodyWalk& walk, size_t position, std::string_view text) {
  const size_t last = kLastColumn - 1;  // its index in the line
  if (position <= last && last < position + text.size() && text[last - position] == ' ') {
    if (last > position) walk.console.WriteGlyphs(text.substr(0, last - position));
    text.remove_prefix(last - position + 1);
  }
  if (!text.empty()) walk.console.WriteGlyphs(text);
}

// Writes one body line; plain stretches go out in one piece.
void WriteBodyLine(BodyWalk& walk, std::string_view line) {
  WalkBodyLine(
      line, [&](size_t position, std::string_view text) { WritePlain(walk, position, text); },
      [&](char code) { ApplyMarkup(walk, code); });
  walk.console.WriteLineEnd();
}

}  // namespace

ShownOption OptionFromLines(std::string label, std::string_view linkLine) {
  return ShownOption{std::move(label), TargetOfLinkLine(linkLine)};
}

void DrawRoomBody(Console& console, BrowserState& state, TextFileReader& reader) {
  BodyWalk walk{console, state, reader};
  while (!reader.AtEnd()) {
    std::string line = reader.ReadFileLine();
    if (++walk.linesThisPage == kLinesPerPage) PauseForMore(walk);
    WriteBodyLine(walk, line);
  }
}

}  // namespace vak
