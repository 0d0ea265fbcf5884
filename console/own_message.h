// Messages that are vakedit's own, not the door's screens: they wrap at
// blanks, so no word is ever cut at column 80, and a refusal always looks
// the same (one line naming what stopped the job, one key, back).
#pragma once

#include <string_view>

#include "console/console.h"

namespace vak {

// Writes the text from the cursor on, breaking lines at blanks before
// column 80 (a word longer than a line is cut, as nothing else can be
// done). The blank at a break is not written; the text's own CR and LF
// end lines as they always do.
void WriteOwnMessage(Console& console, std::string_view text);

// Ends the line the cursor is on unless it stands at its start.
void StartFreshLine(Console& console);
// On a fresh line: the message, then the line ends.
void WriteOwnLine(Console& console, std::string_view message);

// What every notice that waits for one key says on the line after it.
inline constexpr std::string_view kPressAnyKey = " Press any key to continue. ";

// On a fresh line: the message, on the next line kPressAnyKey, then one
// key is read. Nothing has changed; the caller returns to the screen the
// sysop came from.
void ShowRefusal(Console& console, std::string_view message);

}  // namespace vak
