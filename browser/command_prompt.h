// The browser's command prompt: the keys typed up to Enter, each echoed
// as it comes, with no editing.
#pragma once

#include <string>

#include "console/console.h"

namespace vak {

// What a command can hold; keys typed beyond this are echoed, not kept.
inline constexpr size_t kMaxCommandText = 255;

inline constexpr std::string_view kCommandPrompt = " Please choose an option : ";

// Writes the prompt, then reads keys up to Enter and returns them as typed
// (extended keys by their scan code, Alt+C as the character 0). Alt+K
// throws LeaveBrowser.
std::string ReadCommandText(Console& console);

}  // namespace vak
