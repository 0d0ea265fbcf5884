// The notices of page authoring: each a line in red, then a request for a
// key in blue, then the wait for that key.
#pragma once

#include <string_view>

#include "console/console.h"

namespace vak {

// Another node (or another copy of this program) writes this page. At the
// key wait Alt+C ends the line and Alt+K leaves the browser.
void ShowInProgressNotice(Console& console);

// NODES.VAK has no entry for this program, so no claim could be recorded.
// The key wait honours the hot keys as above.
void ShowNoEntryNotice(Console& console);

// The page could not become a room and is kept under this file name.
void ShowKeptPageNotice(Console& console, std::string_view fileName);

// One line: the body has its most lines and entry goes on with the options.
void WritePageFullNote(Console& console, int bodyLines);

}  // namespace vak
