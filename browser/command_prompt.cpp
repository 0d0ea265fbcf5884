// The command prompt: keys echoed as they come and kept up to Enter, with
// the hot keys acting first.
#include "browser/command_prompt.h"

#include "screens/hot_keys.h"

namespace vak {

std::string ReadCommandText(Console& console) {
  console.WriteText(kCommandPrompt);
  // One blank cell between the prompt and what is typed.
  console.WriteText(std::string_view("\0", 1));
  std::string command;
  for (;;) {
    Key key = ReadBrowserKeystroke(console);
    if (!key.extended && key.code == kEnter) return command;
    char typed = static_cast<char>(key.code);
    // Echoed by the console's own rules: a backspace steps back a column.
    console.WriteText(std::string_view(&typed, 1));
    if (command.size() < kMaxCommandText) command += typed;
  }
}

}  // namespace vak
