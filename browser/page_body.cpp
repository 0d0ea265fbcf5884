// Drawing a room's body. A backtick and the character after it are markup
// and never shown; everything else goes out as glyphs, since callers wrote
// it and no byte of theirs may act on the screen.
#include "browser/page_body.h"

#include <array>
#include <string>

#include "browser/more_pause.h"
#include "store/room_file.h"
#include "store/room_markup.h"
#include "text/number_rule.h"

namespace vak {

namespace {

// Lines drawn since the last pause; the header counts as the first five.
constexpr int kLinesBeforeBody = 5;
// A full line wrapped by the page entry can end in a blank here; showing
// it would leave an empty row, because the console wraps after column 80.
constexpr size_t kLastColumn = 80;

// Draws what the body walk shows, pausing at "<MORE>" when a page is full.
struct BodyDrawing {
  Console& console;
  BrowserState& state;
  MorePages pages{console, kLinesBeforeBody};

  void BodyLine() { pages.BeforeLine(); }
  // Writes a stretch of a body line's plain text, all but a blank that
  // stands in the last column.
  void Text(size_t position, std::string_view text) {
    const size_t last = kLastColumn - 1;  // its index in the line
    if (position <= last && last < position + text.size() && text[last - position] == ' ') {
      if (last > position) console.WriteGlyphs(text.substr(0, last - position));
      text.remove_prefix(last - position + 1);
    }
    if (!text.empty()) console.WriteGlyphs(text);
  }
  void Code(MarkupMeaning meaning) {
    if (meaning.action == MarkupAction::kColour) console.SetTextColour(meaning.colour);
    if (meaning.action == MarkupAction::kFirstName) console.WriteGlyphs(state.sysopNames.firstName);
    if (meaning.action == MarkupAction::kLastName) console.WriteGlyphs(state.sysopNames.lastName);
  }
  // The marker: the next two file lines are the option's label and link.
  void Option(std::string_view label, std::string_view linkLine) {
    state.shownOptions.push_back(OptionFromLines(std::string(label), linkLine));
    size_t number = state.shownOptions.size();
    console.WriteText(" ( " + FormatInteger(static_cast<long>(number)) + " ) ");
    console.WriteGlyphs(state.shownOptions.back().label);
  }
  void LineEnd() { console.WriteLineEnd(); }
};

}  // namespace

ShownOption OptionFromLines(std::string label, std::string_view linkLine) {
  return ShownOption{std::move(label), TargetOfLinkLine(linkLine)};
}

void DrawRoomBody(Console& console, BrowserState& state, TextFileReader& reader) {
  // The body line stays in hand while its option's label and link are read.
  std::array<std::string, 3> lines;
  WalkShownBody(
      [&](BodyLinePart part, std::string_view& line) {
        if (reader.AtEnd()) return false;
        std::string& held = lines[static_cast<size_t>(part)];
        held = reader.ReadFileLine();
        line = held;
        return true;
      },
      BodyDrawing{console, state});
}

}  // namespace vak
