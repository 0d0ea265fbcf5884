// A room's web page: the text callers see, every byte of it as text and
// none as markup, in the door's colours and columns, and options that
// link where the door would lead.
#include "publish/room_page.h"

#include <gtest/gtest.h>

#include <regex>

namespace vak::test {
namespace {

// Five rooms by count, of which 1, 2 and 5 exist. The tests draw room 3 from lines they pass in
// themselves, so it need not exist here; 4 serves as the missing room.
const SiteRooms kSite{5, [](RoomNumber room) { return room == 1 || room == 2 || room == 5; }};
const SysopNames kNames{"Ann", "Lee"};

// Builds a room's lines in their fixed order: title colour, title, author colour, author, then the
// body.
RoomLines Room(std::vector<std::string> body, std::string title = "The Cellar",
               std::string titleColour = "E", std::string authorColour = "B") {
  RoomLines lines{titleColour, title, authorColour, "Tester"};
  lines.insert(lines.end(), body.begin(), body.end());
  return lines;
}

std::string ScreenPart(const std::string& html) {
  size_t start = html.find("<pre class=\"screen\">");
  // The last closing pre tag and not the first: if room text got one through unescaped, it stays
  // inside the part and VisibleText fails on it.
  size_t end = html.rfind("</pre>");
  EXPECT_NE(start, std::string::npos);
  start += std::string_view("<pre class=\"screen\">").size();
  return html.substr(start, end - start);
}

// The text a reader sees: the site's own tags left out, references decoded.
// Fails the test on any tag that is not one of the site's own.
std::string VisibleText(const std::string& screen) {
  // Tags are removed before references are decoded. The other way round, a script tag shown as
  // text would turn into a tag and be cut out.
  static const std::regex kTag("<[^>]*>");
  // A span or a link, with a class at most and after it an address of the form room2.html. Any
  // other attribute or target fails the test.
  static const std::regex kOwnTag(
      "</?(span|a)( class=\"[a-z0-9 ]+\"( href=\"room[0-9]+\\.html\")?)?>");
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
  // A single pass that never looks again at what it has decoded: an escaped ampersand followed by
  // lt; yields the reference as text, not a less-than sign.
  for (size_t i = 0; i < text.size(); ++i) {
    bool replaced = false;
    for (auto [reference, character] : {std::pair{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'},
                                        {"&#39;", '\''}, {"&amp;", '&'}}) {
      if (text.compare(i, std::string_view(reference).size(), reference) == 0) {
        decoded += character;
        // One less than the length, as the loop's own step adds the last one.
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

// Colour letters are hex digits: E gives class c14, and a lower-case b gives c11 with blinking. A
// colour set in the text holds across line ends until the next one, so red covers the start of the
// second line and bright green reaches into the option.
TEST(RoomPageTest, ColoursComeFromTheHeaderAndTheMarkup) {
  std::string screen = ScreenPart(
      RoomPageHtml(3, Room({"plain `4red", "still red `Abright", "`O", "Go", "2"}, "T", "E", "b"),
                   kNames, kSite));
  for (const char* span : {"<span class=\"c14\">T\n", "<span class=\"c11 blink\">by Tester",
                           "<span class=\"c9\">-=-=", "<span class=\"c7\">plain </span>",
                           "<span class=\"c4\">red\nstill red </span>",
                           "<span class=\"c10\">bright\n",
                           "<a class=\"option\" href=\"room2.html\"><span class=\"c10\"> ( 1 ) Go"}) {
    EXPECT_NE(screen.find(span), std::string::npos) << span << "\n" << screen;
  }
}

// With a count of 5, room 4 is within it but missing, while 40 is above it and leads to room 1. 0
// stands for an option not written yet, and only links that lead to a page become anchors.
TEST(RoomPageTest, OptionsLeadWhereTheDoorLeads) {
  struct Case {
    const char* link;
    const char* opening;
    const char* note;
  };
  const Case kCases[] = {
      {"2", "<a class=\"option\" href=\"room2.html\">", ""},
      {"0", "<span class=\"option unwritten\">", "(not written yet)"},
      {"4", "<span class=\"option missing\">", "(room 4 is missing)"},
      {"-3", "<span class=\"option missing\">", "(room -3 is missing)"},
      {"40", "<a class=\"option\" href=\"room1.html\">", "(room 40 is above the count: the door shows room 1)"},
      {"abc", "<span class=\"option broken\">", "(broken link: not a room number)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.link);
    std::string screen = ScreenPart(RoomPageHtml(3, Room({"`O", "Go", c.link}), kNames, kSite));
    // The label's colour span sits directly inside the option's element, in the default colour 7
    // as no markup precedes it.
    EXPECT_NE(screen.find(std::string(c.opening) + "<span class=\"c7\"> ( 1 ) Go</span>"),
              std::string::npos)
        << screen;
    // Decides the case of link 2, which must carry no note: searching for an empty note succeeds
    // in any text.
    EXPECT_EQ(screen.find("<span class=\"note\">") != std::string::npos, *c.note != 0);
    EXPECT_NE(screen.find(c.note), std::string::npos);
  }
}

}  // namespace
}  // namespace vak::test
