#include "publish/room_page.h"

#include "console/console.h"
#include "console/page_header.h"
#include "console/pc_colours.h"
#include "map/room_summary.h"
#include "publish/page_text.h"
#include "publish/site_style.h"
#include "store/room_markup.h"
#include "text/number_rule.h"
#include "text/text_file.h"

namespace vak {

namespace {

constexpr size_t kLastColumn = 80;
constexpr int kHeaderRows = 3;

// The header is drawn on a console of its own: no key is ever read.
class NoKeys : public ConsoleIo {
 public:
  bool WaitForKeys(const Screen&, std::deque<Key>&) override { return false; }
};

std::string_view HeaderLine(const RoomLines& lines, size_t index) {
  if (index >= lines.size()) return {};
  return std::string_view(lines[index]).substr(0, kMaxTextLength);
}

// Rows 1 to 3 of the screen as the page display leaves them, so long
// titles and their overlaps come out as callers see them.
void WriteHeader(PageText& text, RoomNumber room, const RoomLines& lines) {
  NoKeys keys;
  Console console(keys);
  console.SetTextColour(kTextColour);
  DrawPageHeader(console, room, ColourFromLine(HeaderLine(lines, 0)), HeaderLine(lines, 1),
                 ColourFromLine(HeaderLine(lines, 2)), HeaderLine(lines, 3));
  const Screen& screen = console.screen();
  for (int row = 1; row <= kHeaderRows; ++row) {
    int last = Screen::kColumns;
    while (last > 0 && screen.At(last, row).glyph == ' ') --last;
    for (int column = 1; column <= last; ++column) {
      const Cell& cell = screen.At(column, row);
      text.SetColour(cell.Foreground() + (cell.Blinking() ? 16 : 0));
      char glyph = static_cast<char>(cell.glyph);
      text.WriteGlyphs(std::string_view(&glyph, 1));
    }
    if (last < Screen::kColumns) text.WriteLineEnd();
  }
  text.SetColour(7);
}

struct BodyWalk {
  PageText& text;
  const RoomLines& lines;
  const SysopNames& names;
  const SiteRooms& site;
  size_t next = kHeaderLines;
  long options = 0;

  std::string_view TakeLine() {
    if (next >= lines.size()) return {};
    return std::string_view(lines[next++]).substr(0, kMaxTextLength);
  }

  // An option that leads to a page: a room published, or a number above
  // the count, which the door takes to the entrance.
  bool LinksToPage(const OptionTarget& target) const {
    return target.kind == LinkKind::kRoom &&
           (target.room > site.roomCount || (target.room > 0 && site.published(target.room)));
  }

  // Where the door takes a caller who picks the option.
  void OpenOption(const OptionTarget& target) {
    if (target.kind == LinkKind::kUnwritten) return text.OpenMark("option unwritten");
    if (target.kind == LinkKind::kBroken) return text.OpenMark("option broken");
    if (!LinksToPage(target)) return text.OpenMark("option missing");
    text.OpenLink(RoomPageName(target.room > site.roomCount ? kEntrance : target.room), "option");
  }

  void CloseOption(const OptionTarget& target) {
    const bool link = LinksToPage(target);
    if (link) {
      text.CloseLink();
    } else {
      text.CloseMark();
    }
    if (target.kind == LinkKind::kUnwritten) text.WriteNote("  (not written yet)");
    if (target.kind == LinkKind::kBroken) text.WriteNote("  (broken link: not a room number)");
    if (target.kind == LinkKind::kRoom && target.room > site.roomCount)
      text.WriteNote("  (room " + FormatInteger(target.room) + " is above the count: the door shows room 1)");
    else if (!link && target.kind == LinkKind::kRoom)
      text.WriteNote("  (room " + FormatInteger(target.room) + " is missing)");
  }

  void ShowOption() {
    std::string_view label = TakeLine();
    OptionTarget target = TargetOfLinkLine(TakeLine());
    OpenOption(target);
    text.WriteGlyphs(" ( " + FormatInteger(++options) + " ) ");
    text.WriteGlyphs(label);
    CloseOption(target);
  }

  void ApplyMarkup(char code) {
    if (code >= 'A' && code <= 'F') {
      text.SetColour(code - 'A' + 10);
    } else if (code >= '0' && code <= '9') {
      text.SetColour(code - '0');
    } else if (code == kOptionCode) {
      ShowOption();
    } else if (code == 'N') {
      text.WriteGlyphs(names.firstName);
    } else if (code == 'L') {
      text.WriteGlyphs(names.lastName);
    }
  }

  // Plain text of a line, but for a blank in the last column: the page
  // entry leaves one on a full wrapped line, and the display drops it.
  void WritePlain(size_t position, std::string_view plain) {
    for (size_t i = 0; i < plain.size(); ++i) {
      if (plain[i] == ' ' && position + i + 1 == kLastColumn) {
        text.WriteGlyphs(plain.substr(0, i));
        plain.remove_prefix(i + 1);
        break;
      }
    }
    text.WriteGlyphs(plain);
  }

  void WriteLine(std::string_view line) {
    WalkBodyLine(
        line, [this](size_t position, std::string_view plain) { WritePlain(position, plain); },
        [this](char code) { ApplyMarkup(code); });
    text.WriteLineEnd();
  }
};

}  // namespace

std::string RoomPageName(RoomNumber room) {
  return "room" + FormatInteger(room) + ".html";
}

std::string PageHead(std::string_view utf8Title) {
  std::string head =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      // Nothing on the site runs: room text that slipped through as markup
      // still could not load or run a script.
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
      "style-src 'self'; img-src 'self'\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  AppendEscapedText(head, utf8Title);
  return head + "</title>\n<link rel=\"stylesheet\" href=\"" + std::string(kStyleSheetName) +
         "\">\n</head>\n<body>\n";
}

std::string RoomPageHtml(RoomNumber room, const RoomLines& lines, const SysopNames& names,
                         const SiteRooms& site) {
  PageText text;
  WriteHeader(text, room, lines);
  BodyWalk walk{text, lines, names, site};
  while (walk.next < lines.size()) walk.WriteLine(walk.TakeLine());
  std::string title = FormatInteger(room) + "  " + Utf8OfRoomText(WithoutMarkup(HeaderLine(lines, 1)));
  return PageHead(title) + "<pre class=\"screen\">" + text.Html() +
         "</pre>\n<p class=\"site\"><a href=\"index.html\">The adventure's map</a></p>\n" +
         std::string(kPageEnd);
}

}  // namespace vak
