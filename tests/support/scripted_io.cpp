/*
 * Feeds a console its keys from one growing byte string, where next_ marks the first byte not yet
 * taken.
 */
#include "tests/support/scripted_io.h"

namespace vak::test {

std::string Ext(uint8_t scanCode) { return std::string(1, '\0') + static_cast<char>(scanCode); }

void ScriptedIo::Type(std::string_view script) { script_.append(script); }

void ScriptedIo::TypeLine(std::string_view text) {
  Type(text);
  Type("\r");
}

// One key per wait, so the console sees keys exactly when it asks for them.
bool ScriptedIo::WaitForKeys(const Screen& screen, std::deque<Key>& keys) {
  ++waits_;
  if (onWait) onWait(screen);
  // The hook has run by now, so keys it types still count before input is declared ended.
  if (next_ >= script_.size()) return false;
  uint8_t byte = static_cast<uint8_t>(script_[next_++]);
  // A 0 that is the script's last byte goes in as an ordinary key.
  if (byte == 0 && next_ < script_.size()) {
    keys.push_back(ExtendedKey(static_cast<uint8_t>(script_[next_++])));
  } else {
    keys.push_back(NormalKey(byte));
  }
  return true;
}

void ScriptedIo::ScreenChanged(const Screen& screen) {
  if (onOutput) onOutput(screen);
}

bool ScriptedIo::TakeBreakRequest() {
  bool requested = breakRequested_;
  breakRequested_ = false;
  return requested;
}

}  // namespace vak::test
