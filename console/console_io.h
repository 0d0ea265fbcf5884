// What the console needs from the world outside: somewhere to show the
// screen and somewhere keys come from. The terminal provides it in the
// program; a script of keys provides it in tests.
#pragma once

#include <cstdint>
#include <deque>

#include "console/screen.h"

namespace vak {

// One key as the PC keyboard delivers it: an ordinary key is its character
// code (1-255); an extended key has no character and is given by its scan
// code (Page Down 0x51, Alt+K 0x25, ...).
struct Key {
  bool extended = false;
  uint8_t code = 0;
  bool operator==(const Key&) const = default;
};

// The codes of the two keys that every line and command reader acts on.
inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kEnter = 13;

inline Key NormalKey(uint8_t code) { return Key{false, code}; }
inline Key ExtendedKey(uint8_t scanCode) { return Key{true, scanCode}; }

// Ctrl-C, the break: the one key that ends the program from any screen.
inline bool IsBreakKey(const Key& key) { return !key.extended && key.code == 3; }

class ConsoleIo {
 public:
  virtual ~ConsoleIo() = default;

  // Waits (without using the CPU) until at least one key is typed and
  // appends the keys typed so far. Returns false when no key can ever come
  // again (the terminal hung up, input reached its end).
  virtual bool WaitForKeys(const Screen& screen, std::deque<Key>& keys) = 0;

  // Appends keys already typed, without waiting; lets a Ctrl+C typed during
  // long output be noticed.
  virtual void PollKeys(std::deque<Key>& keys) { (void)keys; }

  // Output was written; the display may show it now or a little later, but
  // always before the next wait for a key.
  virtual void ScreenChanged(const Screen& screen) { (void)screen; }

  // True once after a break was requested from outside (SIGINT).
  virtual bool TakeBreakRequest() { return false; }

  virtual void Beep() {}
};

}  // namespace vak
