// Terminal input bytes to PC keys. A pure function of the bytes and of time:
// the decoder never reads the terminal, so every spelling and every Esc
// timing can be tested exactly. Extended keys carry their PC scan codes.
// Typed UTF-8 becomes code page 437; a byte of 0x80-0xFF that is neither
// part of a UTF-8 character nor an 8-bit meta key is dropped, as are
// unknown escape sequences, so noise never reaches a line being typed.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/console_io.h"

namespace vak {

// What the front of the pending input bytes means.
struct DecodedInput {
  enum class Kind {
    kKey,     // `length` bytes are the key `key`
    kNotKey,  // `length` bytes mean nothing to the door and are dropped
    kWait,    // a partial sequence: wait for more bytes or the Esc delay
  };
  Kind kind = Kind::kWait;
  size_t length = 0;
  Key key;
};

// Decodes the front of `bytes` (not empty). With `timedOut` the bytes are
// all that will come for now, so it never answers kWait: a partial sequence
// is taken as typed alone (a lone Esc is the Esc key).
DecodedInput DecodeInputFront(std::string_view bytes, bool timedOut);

// Collects bytes as they are read and hands out the keys they complete.
class KeyDecoder {
 public:
  using Clock = std::chrono::steady_clock;

  // How long a partial sequence waits for the rest of its bytes. Terminals
  // send a sequence in one write, so a short delay only has to cover the
  // gap between two reads; it is also how long Esc alone takes to arrive.
  static constexpr std::chrono::milliseconds kEscapeDelay{25};

  // Takes bytes read at `now` and appends the keys they complete. A partial
  // sequence that had timed out before them is resolved first.
  void Feed(std::string_view bytes, Clock::time_point now, std::deque<Key>& keys);

  // Appends the keys the bytes fed so far complete. A partial sequence whose
  // last byte came at least kEscapeDelay before `now` is resolved.
  void TakeKeys(Clock::time_point now, std::deque<Key>& keys);

  // When a partial sequence is pending: the moment TakeKeys resolves it.
  std::optional<Clock::time_point> Deadline() const;

 private:
  std::string pending_;
  Clock::time_point lastByteTime_{};
};

}  // namespace vak
