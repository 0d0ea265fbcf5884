/*
 * Asks for the four header answers in turn and appends each to the work file as soon as it is
 * usable, so the order of the questions is the order of the room's header lines. Once all four are
 * stored, the same values are drawn as the header above the body entry.
 */
#include "authoring/page_header_entry.h"

#include "console/page_header.h"
#include "console/pc_colours.h"
#include "store/room_file.h"

namespace vak {

namespace {

constexpr std::string_view kDefaultColour = "7";
constexpr std::string_view kAnonymous = "Anonymous";

bool IsColourCharacter(char c) {
  return (c >= '1' && c <= '9') || (c >= 'A' && c <= 'F');
}

std::string AskColour(Console& console, std::string_view prompt) {
  console.WriteText(prompt);
  return ColourAnswer(console.ReadTextLine());
}

// A title that is the option marker alone would read as an option to the
// room editor, which finds options by whole marker lines: asked again.
std::string AskTitle(Console& console) {
  for (;;) {
    console.WriteText(" Please enter a title : ");
    std::string title = console.ReadTextLine();
    if (!title.empty() && title != kOptionMarker) return title;
  }
}

// Unlike the title, an unusable answer is replaced, not asked for again.
std::string AskAuthor(Console& console) {
  console.WriteText(" Please enter an author name : ");
  std::string author = console.ReadTextLine();
  if (author.empty() || author == kOptionMarker) return std::string(kAnonymous);
  return author;
}

}  // namespace

std::string ColourAnswer(std::string_view answer) {
  std::string stored(answer);
  // Folding comes first so that its capital passes the test below: "blue" becomes "B", while
  // "Blue" and "12" stay whole, and "0", "green" or an empty answer gives "7".
  if (!stored.empty() && stored[0] >= 'a' && stored[0] <= 'f')
    stored = std::string(1, static_cast<char>(stored[0] - 'a' + 'A'));
  if (!stored.empty() && IsColourCharacter(stored[0])) return stored;
  return std::string(kDefaultColour);
}

void EnterPageHeader(Console& console, const PendingPage& page, WorkFile& work) {
  console.WriteLineEnd();
  std::string titleColour =
      AskColour(console, " What color would you like the title to appear in ((1-9) or (A-F)) : ");
  work.WriteLine(titleColour);
  std::string title = AskTitle(console);
  work.WriteLine(title);
  std::string authorColour =
      AskColour(console, " What color would you like the author to appear in ((1-9) or (A-F)) : ");
  work.WriteLine(authorColour);
  std::string author = AskAuthor(console);
  work.WriteLine(author);

  console.ClearScreen();
  console.SetTextColour(kTextColour);
  // The number shown is only the count at the claim plus one; the commit may settle on a higher
  // one if other rooms are added meanwhile.
  DrawPageHeader(console, page.prospectiveRoom, ColourFromLine(titleColour), title,
                 ColourFromLine(authorColour), author);
}

}  // namespace vak
