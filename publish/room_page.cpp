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
// A title or "by author" this long no longer fits beside the room number
// or on its own row; the header then stands as the screen shows it.
constexpr size_t kCentredLength = 79;

// The header is drawn on a console of its own: no key is ever read.
class NoKeys : public ConsoleIo {
 public:
  bool WaitForKeys(const Screen&, std::deque<Key>&) override { return false; }
};

std::string_view HeaderLine(const RoomLines& lines, size_t index) {
  if (index >= lines.size()) return {};
  return std::string_view(lines[index]).substr(0, kMaxTextLength);
}

// The cells `from` to `to` of a row of the screen, in their colours.
void WriteCells(PageText& text, const Screen& screen, int row, int from, int to) {
  for (int column = from; column <= to; ++column) {
    const Cell& cell = screen.At(column, row);
    text.SetColour(cell.Foreground() + (cell.Blinking() ? 16 : 0));
    char glyph = static_cast<char>(cell.glyph);
    text.WriteGlyphs(std::string_view(&glyph, 1));
  }
}

int LastNonBlank(const Screen& screen, int row) {
  int last = Screen::kColumns;
  while (last > 0 && screen.At(last, row).glyph == ' ') --last;
  return last;
}

// Cells of a row whose spans carry the class of their part of the header.
void WritePart(PageText& text, const Screen& screen, int row, int from, int to,
               std::string_view part) {
  text.SetPart(part);
  WriteCells(text, screen, row, from, to);
  text.SetPart("");
}

// Rows 1 to 3 of the screen as the page display leaves them, so long
// titles and their overlaps come out as callers see them. Where the title
// and the author stand apart, the blanks before them are marked, so that a
// narrow screen can leave them out and centre the text instead. The title
// and the author are each drawn in one colour, so each is one span.
void WriteHeader(PageText& text, RoomNumber room, const RoomLines& lines) {
  NoKeys keys;
  Console console(keys);
  console.SetTextColour(kTextColour);
  std::string_view title = HeaderLine(lines, 1);
  std::string_view author = HeaderLine(lines, 3);
  DrawPageHeader(console, room, ColourFromLine(HeaderLine(lines, 0)), title,
                 ColourFromLine(HeaderLine(lines, 2)), author);
  const Screen& screen = console.screen();

  text.WriteBlockBreak("<h1>");
  const int numberEnd = static_cast<int>(("Room # " + FormatInteger(room)).size());
  const int titleStart = CentredColumn(title.size());
  const int titleEnd = LastNonBlank(screen, 1);
  const bool titleApart = title.size() < kCentredLength && titleStart > numberEnd + 1;
  if (titleApart && titleEnd >= titleStart) {
    WritePart(text, screen, 1, 1, numberEnd, "number");
    WritePart(text, screen, 1, numberEnd + 1, titleStart - 1, "pad");
    WritePart(text, screen, 1, titleStart, titleEnd, "title");
  } else {
    WriteCells(text, screen, 1, 1, titleEnd);
  }
  const int authorStart = CentredColumn(author.size() + 3);
  const int authorEnd = LastNonBlank(screen, 2);
  if (title.size() < kCentredLength && author.size() + 3 < kCentredLength && authorStart > 1) {
    text.WriteBlockBreak("</h1>\n<p class=\"byline\">");
    WritePart(text, screen, 2, 1, authorStart - 1, "pad");
    WritePart(text, screen, 2, authorStart, authorEnd, "author");
  } else {
    text.WriteBlockBreak("</h1>\n<p>");
    WriteCells(text, screen, 2, 1, authorEnd);
  }
  text.WriteBlockBreak("</p>\n<p>");
  WriteCells(text, screen, 3, 1, LastNonBlank(screen, 3));
  text.WriteBlockBreak("</p>\n");
  text.SetColour(kTextColour);
}

// What one body line shows: plain text, and how many options it holds.
struct LineShape {
  bool text = false;
  size_t options = 0;
};

LineShape ShapeOf(std::string_view line) {
  LineShape shape;
  WalkBodyLine(
      line, [&shape](size_t, std::string_view) { shape.text = true; },
      [&shape](char code) { shape.options += code == kOptionCode; });
  return shape;
}

// Where the options standing together at the end of the body begin: each
// on a row of its own, nothing but colour codes beside it. lines.size()
// when the body does not end so.
size_t OptionListStart(const RoomLines& lines) {
  size_t start = lines.size();
  for (size_t line = kHeaderLines; line < lines.size();) {
    LineShape shape = ShapeOf(std::string_view(lines[line]).substr(0, kMaxTextLength));
    const bool optionRow = !shape.text && shape.options == 1;
    if (!optionRow) {
      start = lines.size();
    } else if (start == lines.size()) {
      start = line;
    }
    // Each option's label and link are the two lines after its own.
    line += 1 + 2 * shape.options;
  }
  return start;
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
    if (target.kind == LinkKind::kRoom && target.room > site.roomCount) {
      // Callers are simply taken to the entrance, as the door takes them.
      if (site.sysopMarks)
        text.WriteNote("  (room " + FormatInteger(target.room) +
                       " is above the count: the door shows room 1)");
    } else if (!link && target.kind == LinkKind::kRoom) {
      text.WriteNote("  (room " + FormatInteger(target.room) + " is missing)");
    }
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

  // The line's row, without the line end.
  void WriteRow(std::string_view line) {
    WalkBodyLine(
        line, [this](size_t position, std::string_view plain) { WritePlain(position, plain); },
        [this](char code) { ApplyMarkup(code); });
  }

  // The body up to the options standing together at its end, as the rows
  // of a preformatted block (its first line break is the parser's).
  void WriteText(size_t end) {
    if (next >= end) return;
    text.WriteBlockBreak("<pre class=\"body\">\n");
    while (next < end) {
      WriteRow(TakeLine());
      text.WriteLineEnd();
    }
    text.WriteBlockBreak("</pre>\n");
  }

  // The options at the end, one list item each.
  void WriteOptionList() {
    if (next >= lines.size()) return;
    text.WriteBlockBreak("<ol class=\"options\">\n");
    while (next < lines.size()) {
      text.WriteBlockBreak("<li>");
      WriteRow(TakeLine());
      text.WriteBlockBreak("</li>\n");
    }
    text.WriteBlockBreak("</ol>\n");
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

std::string_view PageEnd() {
  // The map opens at the entrance's box (its id in the inline map): a large
  // map's top left corner may hold nothing at all.
  return "<nav class=\"site\"><a href=\"index.html\">Contents</a> "
         "<a href=\"map.html#room1\">Map</a> <a href=\"authors.html\">Authors</a></nav>\n"
         "</body>\n</html>\n";
}

std::string RoomPageHtml(RoomNumber room, const RoomLines& lines, const SysopNames& names,
                         const SiteRooms& site) {
  PageText text;
  WriteHeader(text, room, lines);
  BodyWalk walk{text, lines, names, site};
  walk.WriteText(OptionListStart(lines));
  walk.WriteOptionList();
  std::string title = "Room " + FormatInteger(room);
  std::string shownTitle = Utf8OfRoomText(WithoutMarkup(HeaderLine(lines, 1)));
  if (!shownTitle.empty()) title += ", " + shownTitle;
  std::string page = PageHead(title + " - " + site.doorName);
  const std::string& screen = text.Html();
  page.reserve(page.size() + screen.size() + 256);
  page += "<main>\n<div class=\"screen\">\n";
  page += screen;
  page += "</div>\n</main>\n";
  page += PageEnd();
  return page;
}

}  // namespace vak
