// A room's web page: the text callers see, every byte of it as text and
// none as markup, in the door's colours and columns, and options that
// link where the door would lead.
#include "publish/room_page.h"

#include <gtest/gtest.h>

#include <regex>

namespace vak::test {
namespace {

const SiteRooms kSite{5, [](RoomNumber room) { return room == 1 || room == 2 || room == 5; },
                      "The Door", false};
const SysopNames kNames{"Ann", "Lee"};

// Builds a room's lines in their fixed order: title colour, title, author colour, author, then the
// body.
RoomLines Room(std::vector<std::string> body, std::string title = "The Cellar",
               std::string titleColour = "E", std::string authorColour = "B") {
  RoomLines lines{titleColour, title, authorColour, "Tester"};
  lines.insert(lines.end(), body.begin(), body.end());
  return lines;
}

// The screen's blocks: the header's rows, the text, the options' list.
std::string ScreenPart(const std::string& html) {
  const std::string open = "<div class=\"screen\">\n";
  size_t start = html.find(open);
  size_t end = html.rfind("</div>");
  EXPECT_NE(start, std::string::npos);
  return html.substr(start + open.size(), end - start - open.size());
}

// The text a reader sees, a row a line: the site's own tags left out,
// references decoded. Fails the test on any tag that is not one of the
// site's own.
std::string VisibleText(std::string screen) {
  // The blocks that hold rows of their own start with a line break.
  for (const char* opening : {"<pre class=\"body\">\n", "<ol class=\"options\">\n", "</pre>\n", "</ol>\n"}) {
    for (size_t at; (at = screen.find(opening)) != std::string::npos;)
      screen.erase(at, std::string_view(opening).size());
  }
  static const std::regex kTag("<[^>]*>");
  static const std::regex kOwnTag(
      "</?(span|a|h1|p|li)( class=\"[a-z0-9 ]+\"( href=\"room[0-9]+\\.html\")?)?>");
  std::string text;
  std::sregex_iterator it(screen.begin(), screen.end(), kTag), end;
  size_t last = 0;
  for (; it != end; ++it) {
    EXPECT_TRUE(std::regex_match(it->str(), kOwnTag)) << it->str();
    text += screen.substr(last, static_cast<size_t>(it->position()) - last);
    last = static_cast<size_t>(it->position() + it->length());
  }
  text += screen.substr(last);
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    bool replaced = false;
    for (auto [reference, character] : {std::pair{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'},
                                        {"&#39;", '\''}, {"&amp;", '&'}}) {
      if (text.compare(i, std::string_view(reference).size(), reference) == 0) {
        decoded += character;
        i += std::string_view(reference).size() - 1;
        replaced = true;
        break;
      }
    }
    if (!replaced) decoded += text[i];
  }
  return decoded;
}

// Only rows ended by a newline are returned; text after the last newline is left out. An empty
// line between two newlines counts as a row.
std::vector<std::string> Rows(const std::string& text) {
  std::vector<std::string> rows;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    rows.push_back(text.substr(start, end - start));
  return rows;
}

// Each text is used both as title and as body line. The control bytes include 0x0A, which must be
// drawn as its glyph and not start a new row.
TEST(RoomPageTest, EveryByteOfRoomTextIsShownAsText) {
  struct Case {
    const char* name;
    std::string line;
    std::string shown;
  };
  const Case kCases[] = {
      {"script", "<script>alert(1)</script>", "<script>alert(1)</script>"},
      {"end of the block", "</pre><img src=x onerror=alert(1)>", "</pre><img src=x onerror=alert(1)>"},
      {"quotes", "say \"hi\" & 'bye'", "say \"hi\" & 'bye'"},
      {"reference", "&amp; &lt;b&gt;", "&amp; &lt;b&gt;"},
      {"url", "javascript:alert(1)", "javascript:alert(1)"},
      {"control bytes", std::string("a\x01\x07\x08\x0A\x1B\x7Fz"), "a\u263A\u2022\u25D8\u25D9\u2190\u2302z"},
      {"nul", std::string("a\0b", 3), "a b"},
      {"high bytes", "\x80\x9B\xB0\xC9\xDB\xE1\xFE\xFF", "\u00C7\u00A2\u2591\u2554\u2588\u00DF\u25A0\u00A0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string html = RoomPageHtml(3, Room({c.line}, c.line), kNames, kSite);
    std::vector<std::string> rows = Rows(VisibleText(ScreenPart(html)));
    // Title, author, the rule and one body line; the body thus starts at index 3.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3], c.shown);
    EXPECT_NE(rows[0].find(c.shown), std::string::npos) << rows[0];
    // Nothing outside the screen block is taken from the room but the title.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("<img"), std::string::npos);
  }
  // An option label is room text too, and never a link's address.
  std::string html =
      RoomPageHtml(3, Room({"`O", "\"><script>x</script>", "2"}), kNames, kSite);
  // The label tries to close an attribute and its tag. It is the door's first option, so it gets
  // number 1.
  EXPECT_EQ(Rows(VisibleText(ScreenPart(html)))[3], " ( 1 ) \"><script>x</script>");
}

// Rows are 80 columns wide. 85 y wrap into 80 and 5. 79 x and a space lose the space, and z
// follows on the next row, while 80 w fill the row and leave an empty one before the next line.
// The title starts after 34 columns, 8 for the room number and 26 spaces, with the author right
// below it. A lone backtick at the end of a line vanishes.
TEST(RoomPageTest, HeaderAndBodyStandWhereTheDisplayPutsThem) {
  std::string long80(79, 'x');
  long80 += ' ';
  std::string html = RoomPageHtml(
      3,
      Room({"Hello `N `L!", std::string(85, 'y'), long80, "z", std::string(80, 'w'), "end`"},
           "The Cellar"),
      kNames, kSite);
  std::vector<std::string> rows = Rows(VisibleText(ScreenPart(html)));
  const std::vector<std::string> expected{
      "Room # 3" + std::string(26, ' ') + "The Cellar",
      std::string(34, ' ') + "by Tester",
      "-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=-=",
      "Hello Ann Lee!",
      std::string(80, 'y'),
      "yyyyy",
      std::string(79, 'x'),
      "z",
      std::string(80, 'w'),
      "",
      "end",
  };
  EXPECT_EQ(rows, expected);
}

TEST(RoomPageTest, ColoursComeFromTheHeaderAndTheMarkup) {
  std::string screen = ScreenPart(
      RoomPageHtml(3, Room({"plain `4red", "still red `Abright", "`O", "Go", "2"}, "T", "E", "b"),
                   kNames, kSite));
  for (const char* span : {"<span class=\"c14 title\">T</span>", "<span class=\"c11 blink author\">by Tester",
                           "<span class=\"c9\">-=-=", "<span class=\"c7\">plain </span>",
                           "<span class=\"c4\">red\nstill red </span>",
                           "<span class=\"c10\">bright\n</span></pre>",
                           "<a class=\"option\" href=\"room2.html\"><span class=\"c10\"> ( 1 ) Go"}) {
    EXPECT_NE(screen.find(span), std::string::npos) << span << "\n" << screen;
  }
}

// The notes of an option that leads nowhere; the sysop's site alone says
// where a link above the count goes, callers are simply taken to room 1.
TEST(RoomPageTest, OptionsLeadWhereTheDoorLeads) {
  struct Case {
    const char* link;
    const char* opening;
    const char* note;
    bool sysopOnly;
  };
  const Case kCases[] = {
      {"2", "<a class=\"option\" href=\"room2.html\">", "", false},
      {"0", "<span class=\"option unwritten\">", "(not written yet)", false},
      {"4", "<span class=\"option missing\">", "(room 4 is missing)", false},
      {"-3", "<span class=\"option missing\">", "(room -3 is missing)", false},
      {"40", "<a class=\"option\" href=\"room1.html\">",
       "(room 40 is above the count: the door shows room 1)", true},
      {"abc", "<span class=\"option broken\">", "(broken link: not a room number)", false},
  };
  for (bool sysop : {false, true}) {
    SiteRooms site = kSite;
    site.sysopMarks = sysop;
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.link) + (sysop ? " for the sysop" : " for callers"));
      std::string screen = ScreenPart(RoomPageHtml(3, Room({"`O", "Go", c.link}), kNames, site));
      EXPECT_NE(screen.find(std::string(c.opening) + "<span class=\"c7\"> ( 1 ) Go</span>"),
                std::string::npos)
          << screen;
      const bool noted = *c.note != 0 && (sysop || !c.sysopOnly);
      EXPECT_EQ(screen.find("<span class=\"note\">") != std::string::npos, noted);
      EXPECT_EQ(screen.find(c.note) != std::string::npos, noted || *c.note == 0);
    }
  }
}

// Options each on a row of their own at the end of the room are a list of
// links; options among the text stay where their markers stand.
TEST(RoomPageTest, OptionsStandingTogetherAfterTheTextAreAList) {
  struct Case {
    const char* name;
    std::vector<std::string> body;
    size_t listed;      // options in the list
    std::string text;   // what stays in the text block, or "" for none
  };
  const Case kCases[] = {
      {"text then options", {"Hi", "`O", "A", "2", "`O", "B", "0"}, 2, "Hi\n"},
      {"colour codes beside the marker", {"Hi", "`E", "`E`O", "A", "2"}, 1, "Hi\n\n"},
      {"options alone", {"`O", "A", "2"}, 1, ""},
      {"an option among the text", {"Pick `O", "A", "2", "or wait."}, 0, "Pick  ( 1 ) A\nor wait.\n"},
      {"text after the options", {"`O", "A", "2", "The end."}, 0, " ( 1 ) A\nThe end.\n"},
      {"only the options after the last text", {"`O", "A", "2", "Or:", "`O", "B", "2"}, 1,
       " ( 1 ) A\nOr:\n"},
      {"two options on one row", {"`O", "A", "2", "`O`O", "B", "2", "C", "2"}, 0,
       " ( 1 ) A\n ( 2 ) B ( 3 ) C\n"},
      {"no options", {"Just text."}, 0, "Just text.\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string screen = ScreenPart(RoomPageHtml(3, Room(c.body), kNames, kSite));
    size_t items = 0;
    for (size_t at = 0; (at = screen.find("<li>", at)) != std::string::npos; ++at) ++items;
    EXPECT_EQ(items, c.listed) << screen;
    EXPECT_EQ(screen.find("<ol class=\"options\">") != std::string::npos, c.listed > 0);
    size_t pre = screen.find("<pre class=\"body\">\n");
    ASSERT_EQ(pre != std::string::npos, !c.text.empty()) << screen;
    if (pre != std::string::npos) {
      size_t start = pre + std::string_view("<pre class=\"body\">\n").size();
      std::string block = screen.substr(start, screen.find("</pre>") - start);
      EXPECT_EQ(VisibleText(block), c.text);
    }
  }
  std::string screen = ScreenPart(RoomPageHtml(3, Room({"`O", "A", "2"}), kNames, kSite));
  EXPECT_NE(screen.find("<li><a class=\"option\" href=\"room2.html\"><span class=\"c7\"> ( 1 ) A"
                        "</span></a></li>"),
            std::string::npos)
      << screen;
}

// The heading holds the room number and the title. Where the title and
// the author stand apart from the rest, the blanks before them are marked
// for a narrow screen to leave out; where the title runs into the room
// number or past the row, the rows stand as the screen shows them.
TEST(RoomPageTest, HeaderMarksTheBlanksBeforeCentredText) {
  struct Case {
    const char* name;
    std::string title;
    std::string author;
    bool titleApart;
    bool authorApart;
  };
  const Case kCases[] = {
      {"short title", "The Cellar", "Tester", true, true},
      {"title that meets the number", std::string(64, 't'), "Tester", false, true},
      {"title past the row", std::string(90, 't'), "Tester", false, false},
      {"no title", "", "Tester", false, true},
      {"long author", "The Cellar", std::string(78, 'a'), true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    RoomLines lines{"E", c.title, "B", c.author, "Body."};
    std::string screen = ScreenPart(RoomPageHtml(3, lines, kNames, kSite));
    std::string heading = screen.substr(0, screen.find("</h1>"));
    EXPECT_EQ(heading.rfind("<h1>", 0), 0u) << screen;
    EXPECT_EQ(heading.find("<span class=\"c7 number\">Room # 3</span><span class=\"c7 pad\"> ") !=
                  std::string::npos,
              c.titleApart)
        << heading;
    EXPECT_EQ(heading.find("<span class=\"c14 title\">") != std::string::npos, c.titleApart);
    EXPECT_EQ(screen.find("<p class=\"byline\"><span class=\"c7 pad\"> ") != std::string::npos,
              c.authorApart)
        << screen;
  }
}

TEST(RoomPageTest, PageIsTitledByTheRoomAndTheDoor) {
  struct Case {
    std::string title;
    const char* shown;
  };
  const Case kCases[] = {
      {"The `4Cellar", "<title>Room 3, The Cellar - The Door</title>"},
      {"", "<title>Room 3 - The Door</title>"},
      {"<b>&", "<title>Room 3, &lt;b&gt;&amp; - The Door</title>"},
  };
  for (const Case& c : kCases) {
    std::string html = RoomPageHtml(3, Room({}, c.title), kNames, kSite);
    EXPECT_NE(html.find(c.shown), std::string::npos) << html;
    EXPECT_NE(html.find("<html lang=\"en\">"), std::string::npos);
    EXPECT_NE(html.find("<main>\n<div class=\"screen\">"), std::string::npos);
  }
}

}  // namespace
}  // namespace vak::test
