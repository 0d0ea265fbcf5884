// A console that takes its keys from a script instead of a keyboard. Keys
// are written as the DOS keyboard delivers them: a byte per ordinary key,
// and 0 followed by the scan code for an extended key (see Ext()). When the
// script runs out, input has ended and the program stops: a test never hangs.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/console_io.h"

namespace vak::test {

// An extended key as script bytes: 0 and its scan code.
std::string Ext(uint8_t scanCode);
inline constexpr uint8_t kPageUp = 0x49;
inline constexpr uint8_t kPageDown = 0x51;
inline constexpr uint8_t kInsert = 0x52;
inline constexpr uint8_t kDelete = 0x53;
inline constexpr uint8_t kAltC = 0x2E;
inline constexpr uint8_t kAltK = 0x25;
inline constexpr uint8_t kUpArrow = 0x48;

class ScriptedIo : public ConsoleIo {
 public:
  explicit ScriptedIo(std::string_view script = {}) { Type(script); }

  // Appends keys to the script.
  void Type(std::string_view script);
  // Appends the text and Enter.
  void TypeLine(std::string_view text);

  // The next output after this call notices a break from outside.
  void RequestBreak() { breakRequested_ = true; }

  size_t KeysLeft() const { return script_.size() - next_; }
  int Waits() const { return waits_; }
  int Beeps() const { return beeps_; }

  // Called at every wait for a key, with the screen as it then stands.
  std::function<void(const Screen&)> onWait;
  // Called after every output.
  std::function<void(const Screen&)> onOutput;

  bool WaitForKeys(const Screen& screen, std::deque<Key>& keys) override;
  void ScreenChanged(const Screen& screen) override;
  bool TakeBreakRequest() override;
  void Beep() override { ++beeps_; }

 private:
  std::string script_;
  size_t next_ = 0;
  int waits_ = 0;
  int beeps_ = 0;
  bool breakRequested_ = false;
};

}  // namespace vak::test
