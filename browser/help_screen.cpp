// The help lines below the prompt.
#include "browser/help_screen.h"

namespace vak {

void ShowHelp(Console& console) {
  console.WriteLineEnd();
  console.WriteLineEnd();
  for (std::string_view line : {"   Q : Quit    C : Compact Rooms", "   J : Jump    B : Go Back",
                                "   E: Edit Room  D: Delete Room"}) {
    console.WriteText(line);
    console.WriteLineEnd();
  }
  console.WriteLineEnd();
  // The key's value is dropped; the browser's loop then shows the room again, and its clearing of
  // the screen takes the help away.
  console.ReadKeystroke();
}

}  // namespace vak
