/*
 * Asks how many options the new page has, then for each one's label and link, and appends them to
 * the work file behind the body. A question is repeated until its answer is usable, so an option
 * is written only once both its parts are valid. Links are checked against the room count held in
 * the page, which may grow here and is handed on to the commit. The work file is closed last,
 * because the commit renames it next.
 */
#include "authoring/options_entry.h"

#include <algorithm>
#include <string>

#include "console/pc_colours.h"
#include "store/room_count.h"
#include "store/room_file.h"
#include "text/number_rule.h"

namespace vak {

namespace {

int AskOptionCount(Console& console) {
  for (;;) {
    console.WriteLineEnd();
    console.WriteText(" Enter number of options : ");
    int count = console.ReadNumberLine();
    if (count >= 1 && count <= kMaxNewPageOptions) return count;
  }
}

// A label that is the marker alone would read as one more option to the
// room editor: asked again like an empty one.
std::string AskLabel(Console& console, const std::string& number) {
  for (;;) {
    console.WriteText(" Option " + number + " Label : ");
    std::string label = console.ReadTextLine();
    if (!label.empty() && label != kOptionMarker) return label;
  }
}

// With a known count of 12, link 12 passes without a read, while link 13 reads the count file and
// passes only if that now gives 13 or more. Taking the larger value keeps a lower count read from
// the file from shrinking the known one.
bool IsExistingRoomOrZero(const DoorDir& door, PendingPage& page, RoomNumber link) {
  if (link < 0) return false;
  if (link > page.knownCount) page.knownCount = std::max(page.knownCount, ReadRoomCountLine(door));
  return link <= page.knownCount;
}

RoomNumber AskLink(Session& session, PendingPage& page, const std::string& number) {
  for (;;) {
    session.console.WriteText(" Option " + number + " Link Page Number : ");
    RoomNumber link = session.console.ReadNumberLine();
    session.console.WriteLineEnd();
    if (IsExistingRoomOrZero(session.door, page, link)) return link;
  }
}

}  // namespace

void EnterOptions(Session& session, PendingPage& page, WorkFile& work) {
  Console& console = session.console;
  console.SetTextColour(kTextColour);
  int count = AskOptionCount(console);
  for (int i = 1; i <= count; ++i) {
    std::string number = FormatInteger(i);
    RoomOption option;
    option.label = AskLabel(console, number);
    console.WriteText(" Enter an existing page number or 0 for a new page. ");
    console.WriteLineEnd();
    option.link = AskLink(session, page, number);
    for (const std::string& line : OptionEntryLines(option)) work.WriteLine(line);
  }
  work.Close();
}

}  // namespace vak
