// Drawing a room's body. A backtick and the character after it are markup
// and never shown; everything else goes out as glyphs, since callers wrote
// it and no byte of theirs may act on the screen.
#include "browser/page_body.h"

#include <string>

#include "browser/hot_keys.h"
#include "console/number_rule.h"
#include "store/body_markup.h"
#include "store/room_file.h"

namespace vak {

namespace {

// Lines drawn since the last pause; the header counts as the first five.
constexpr int kLinesBeforeBody = 5;
constexpr int kLinesPerPage = 24;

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

void ApplyMarkup(BodyWalk& walk, char code) {
  if (std::optional<int> colour = MarkupColour(code)) {
    walk.console.SetTextColour(*colour);
  } else if (code == 'O') {
    ShowOption(walk);
  } else if (code == 'N') {
    walk.console.WriteGlyphs(walk.state.sysopNames.firstName);
  } else if (code == 'L') {
    walk.console.WriteGlyphs(walk.state.sysopNames.lastName);
  }
}

// Writes one body line; plain stretches go out in one piece.
void WriteBodyLine(BodyWalk& walk, std::string_view line) {
  WalkBodyLine(
      line, [&](std::string_view text) { walk.console.WriteGlyphs(text); },
      [&](char code) { ApplyMarkup(walk, code); });
  walk.console.WriteLineEnd();
}

}  // namespace

ShownOption OptionFromLines(std::string label, std::string_view linkLine) {
  ShownOption option{std::move(label), 0, false};
  size_t start = 0;
  while (start < linkLine.size() && static_cast<unsigned char>(linkLine[start]) <= ' ') ++start;
  size_t end = start;
  while (end < linkLine.size() && static_cast<unsigned char>(linkLine[end]) > ' ') ++end;
  if (end == start) return option;
  std::optional<int16_t> link = ParseIntegerWord(linkLine.substr(start, end - start));
  if (link) {
    option.link = *link;
  } else {
    option.broken = true;
  }
  return option;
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
