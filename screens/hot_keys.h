// The browser's hot keys, which act at its key waits (the "<MORE>" pause,
// the command prompt, the new-page questions) before anything else: Alt+C
// writes an empty line, Alt+K leaves the browser for the main menu.
// Header only, so the authoring screens can use it below the browser loop.
#pragma once

#include "console/console.h"
#include "screens/browser_state.h"

namespace vak {

inline constexpr uint8_t kAltCScanCode = 0x2E;
inline constexpr uint8_t kAltKScanCode = 0x25;

// Waits for one key and applies the hot keys to it. Alt+K throws
// LeaveBrowser; Alt+C ends the line and comes back as the character 0.
inline Key ReadBrowserKeystroke(Console& console) {
  Key key = console.ReadKeystroke();
  if (!key.extended) return key;
  if (key.code == kAltKScanCode) throw LeaveBrowser();
  if (key.code == kAltCScanCode) {
    console.WriteLineEnd();
    return NormalKey(0);
  }
  return key;
}

}  // namespace vak
