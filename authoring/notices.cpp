/*
 * Writes the coloured messages of page authoring. A shared helper prints the message and the
 * request for a key but does not wait; each notice then picks its own wait, either the browser's
 * with its hot keys or the console's plain one. The page-full note skips both.
 */
#include "authoring/notices.h"

#include <string>

#include "console/own_message.h"
#include "console/pc_colours.h"
#include "screens/hot_keys.h"
#include "text/number_rule.h"

namespace vak {

namespace {

constexpr int kNoticeColour = kRed;
constexpr int kRequestColour = kBlue;

void WriteNotice(Console& console, std::string_view text) {
  console.WriteLineEnd();
  console.SetTextColour(kNoticeColour);
  WriteOwnMessage(console, text);
  console.WriteLineEnd();
  console.SetTextColour(kRequestColour);
  console.WriteText(kPressAnyKey);
  console.WriteLineEnd();
  // Set back before the caller waits, because Alt+K at the browser's wait leaves by exception and
  // would skip a later reset.
  console.SetTextColour(kTextColour);
}

}  // namespace

void ShowInProgressNotice(Console& console) {
  WriteNotice(console, " * Sorry, this room is currently in progress. * ");
  ReadBrowserKeystroke(console);
}

void ShowNoEntryNotice(Console& console) {
  WriteNotice(console,
              " * The node table has no entry for this program: set it up with S at the main "
              "menu. * ");
  ReadBrowserKeystroke(console);
}

void ShowKeptPageNotice(Console& console, std::string_view fileName) {
  WriteNotice(console, " * The page could not be added to the adventure: it is kept as " +
                           std::string(fileName) + ". * ");
  // The browser is not back yet: no hot key here, as in the page entry.
  console.ReadKeystroke();
}

// Runs once the last allowed body line is stored; the options follow at once, so no key is asked
// for.
void WritePageFullNote(Console& console, int bodyLines) {
  console.SetTextColour(kNoticeColour);
  WriteOwnMessage(console, " * The page is full: a new room holds " + FormatInteger(bodyLines) +
                               " lines of text. * ");
  console.WriteLineEnd();
  console.SetTextColour(kTextColour);
}

}  // namespace vak
