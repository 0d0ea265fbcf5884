// The node table set-up behind the main menu's S: asks how many nodes the
// board runs and writes the table anew with a free entry for each, which
// also clears any claim a node left behind; a claim that may be live is
// freed only after the sysop agrees.
#include "shell/node_table_setup.h"

#include <optional>
#include <string>

#include "console/own_message.h"
#include "console/pc_colours.h"
#include "screens/program_lock_screen.h"
#include "screens/yes_no.h"
#include "platform/doorfs/file_lock.h"
#include "store/node_table.h"
#include "text/number_rule.h"

namespace vak {

namespace {

// Asks until the answer is a number; an empty answer is the default 1. A
// rejected answer gets the question again on the row below it.
int16_t AskNodeCount(Console& console, std::string_view question) {
  for (;;) {
    console.WriteText(question);
    std::string answer = console.ReadTextLine();
    if (answer.empty()) answer = "1";
    if (std::optional<int16_t> count = ParseInteger(answer)) return *count;
  }
}

// A new table frees every claim: a node writing a page now would find its
// option free to another writer. One key; y or Y goes on.
bool ConfirmFreeingClaims(Console& console) {
  console.WriteText(
      " A node may be writing a page; a new table frees its claim. Continue? [Y/N] : ");
  return IsYes(console.ReadKeyCode());
}

}  // namespace

void SetUpNodeTable(Session& session) {
  Console& console = session.console;
  console.ClearScreen();
  // The line keeps the colour the main menu left set.
  console.PlaceCursor(1, 2);
  console.WriteText(" " + std::string(55, kHorizontalLine));
  console.SetTextColour(kLightBlue);
  console.PlaceCursor(1, 5);
  int16_t nonLocal =
      AskNodeCount(console, " How many non-local nodes are you running? (DEFAULT 1) : ");
  int16_t local = AskNodeCount(console, " How many local nodes are you running? (DEFAULT 1) : ");
  // The door adds the two as 16-bit numbers; a total that wraps below 1
  // gives a table without entries, as the nodes would compute it.
  auto total = static_cast<int16_t>(static_cast<uint16_t>(nonLocal) + static_cast<uint16_t>(local));
  if (AnotherNodeIsWriting(session.door) && !ConfirmFreeingClaims(console)) return;
  try {
    WriteFreeNodeTable(session.door, total);
  } catch (const LockFileUnusable& unusable) {
    // Rewritten without NODES.LCK, the table could lose a claim another
    // copy of vakedit writes this moment.
    ShowRefusal(console, LockRefusalLine(unusable.statement()));
  }
}

}  // namespace vak
