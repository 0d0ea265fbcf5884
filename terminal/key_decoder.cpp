// The terminal spellings of the PC keys and the rules for Esc, Alt and UTF-8.
// Unknown escape sequences and bytes that are neither UTF-8 nor an Alt key
// are dropped whole, so no stray byte of them is ever typed into a page.

#include "terminal/key_decoder.h"

#include <cstdint>

#include "text/cp437.h"

namespace vak {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr Key kEscKey{false, kEsc};
// Longer than any key's spelling; a longer run is line noise.
constexpr size_t kMaxSequence = 32;

constexpr Key Ext(uint8_t scanCode) {
  return Key{true, scanCode};
}
constexpr Key Char(uint8_t code) {
  return Key{false, code};
}

struct KeySpelling {
  std::string_view bytes;
  Key key;
};

// Every escape sequence a key may arrive as, with the terminal descriptions
// (terminfo) that name it. xterm and tmux send the "ESC O" cursor keys while
// the keypad is in application mode and the "ESC [" ones otherwise; both are
// listed since another program may have left either mode behind.
constexpr KeySpelling kSpellings[] = {
    {"\x1b[A", Ext(0x48)},    // Up: linux, vt220, rxvt; xterm normal mode
    {"\x1bOA", Ext(0x48)},    // Up: xterm-256color, tmux-256color, screen
    {"\x1b[B", Ext(0x50)},    // Down
    {"\x1bOB", Ext(0x50)},    // Down
    {"\x1b[D", Ext(0x4B)},    // Left
    {"\x1bOD", Ext(0x4B)},    // Left
    {"\x1b[C", Ext(0x4D)},    // Right
    {"\x1bOC", Ext(0x4D)},    // Right
    {"\x1b[H", Ext(0x47)},    // Home: xterm normal mode
    {"\x1bOH", Ext(0x47)},    // Home: xterm-256color
    {"\x1b[1~", Ext(0x47)},   // Home: tmux-256color, screen, linux
    {"\x1b[7~", Ext(0x47)},   // Home: rxvt
    {"\x1b[F", Ext(0x4F)},    // End: xterm normal mode
    {"\x1bOF", Ext(0x4F)},    // End: xterm-256color
    {"\x1b[4~", Ext(0x4F)},   // End: tmux-256color, screen, linux
    {"\x1b[8~", Ext(0x4F)},   // End: rxvt
    {"\x1b[5~", Ext(0x49)},   // PgUp: all of them
    {"\x1b[6~", Ext(0x51)},   // PgDn: all of them
    {"\x1b[2~", Ext(0x52)},   // Ins: all of them
    {"\x1b[3~", Ext(0x53)},   // Del: all of them
    {"\x1b[Z", Ext(0x0F)},    // Shift+Tab: xterm, tmux, screen (kcbt)
    {"\x1b\t", Ext(0x0F)},    // Shift+Tab: linux (kcbt)
    {"\x1bOP", Ext(0x3B)},    // F1: xterm-256color, tmux-256color, vt220
    {"\x1bOQ", Ext(0x3C)},    // F2
    {"\x1bOR", Ext(0x3D)},    // F3
    {"\x1bOS", Ext(0x3E)},    // F4
    {"\x1b[11~", Ext(0x3B)},  // F1: rxvt, xterm-r6
    {"\x1b[12~", Ext(0x3C)},  // F2
    {"\x1b[13~", Ext(0x3D)},  // F3
    {"\x1b[14~", Ext(0x3E)},  // F4
    {"\x1b[[A", Ext(0x3B)},   // F1: linux
    {"\x1b[[B", Ext(0x3C)},   // F2: linux
    {"\x1b[[C", Ext(0x3D)},   // F3: linux
    {"\x1b[[D", Ext(0x3E)},   // F4: linux
    {"\x1b[[E", Ext(0x3F)},   // F5: linux
    {"\x1b[15~", Ext(0x3F)},  // F5: xterm-256color, tmux-256color, rxvt
    {"\x1b[17~", Ext(0x40)},  // F6: all of them
    {"\x1b[18~", Ext(0x41)},  // F7
    {"\x1b[19~", Ext(0x42)},  // F8
    {"\x1b[20~", Ext(0x43)},  // F9
    {"\x1b[21~", Ext(0x44)},  // F10
    {"\x1b[23~", Ext(0x85)},  // F11
    {"\x1b[24~", Ext(0x86)},  // F12
    {"\x1bOM", Char(13)},     // keypad Enter, application mode: xterm, vt220
    {"\x1bOj", Char('*')},    // keypad *, application mode
    {"\x1bOk", Char('+')},    // keypad +, application mode
    {"\x1bOm", Char('-')},    // keypad -, application mode
    {"\x1bOn", Char('.')},    // keypad ., application mode
    {"\x1bOo", Char('/')},    // keypad /, application mode
    {"\x1bOp", Char('0')},    // keypad 0, application mode
    {"\x1bOq", Char('1')},    // keypad 1, application mode
    {"\x1bOr", Char('2')},    // keypad 2, application mode
    {"\x1bOs", Char('3')},    // keypad 3, application mode
    {"\x1bOt", Char('4')},    // keypad 4, application mode
    {"\x1bOu", Char('5')},    // keypad 5, application mode
    {"\x1bOv", Char('6')},    // keypad 6, application mode
    {"\x1bOw", Char('7')},    // keypad 7, application mode
    {"\x1bOx", Char('8')},    // keypad 8, application mode
    {"\x1bOy", Char('9')},    // keypad 9, application mode
    {"\x1b\x7f", Ext(0x0E)},  // Alt+Backspace: Esc prefix, kbs ^? (xterm, linux)
    {"\x1b\x08", Ext(0x0E)},  // Alt+Backspace: Esc prefix, kbs ^H (vt220)
};

// The PC scan codes of Alt with a letter or digit (either case of a letter).
uint8_t AltScanCode(uint8_t character) {
  // Alt+A to Alt+Z: the scan codes of the letter keys, row by row.
  static constexpr uint8_t kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                           0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                           0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if (character >= 'a' && character <= 'z') return kLetters[character - 'a'];
  if (character >= 'A' && character <= 'Z') return kLetters[character - 'A'];
  if (character >= '1' && character <= '9') return 0x78 + (character - '1');
  if (character == '0') return 0x81;
  if (character == '-') return 0x82;
  if (character == '=') return 0x83;
  return 0;
}

DecodedInput KeyOf(Key key, size_t length) {
  return {DecodedInput::Kind::kKey, length, key};
}
DecodedInput NotKey(size_t length) {
  return {DecodedInput::Kind::kNotKey, length, {}};
}
DecodedInput Wait() {
  return {DecodedInput::Kind::kWait, 0, {}};
}

// A plain byte below 0x80. The terminal's Backspace (DEL) is the PC's 8;
// Ctrl+Space gives NUL, which the PC reports as extended key 3.
DecodedInput DecodePlainByte(uint8_t byte) {
  if (byte == 0x7F) return KeyOf(Char(8), 1);
  if (byte == 0x00) return KeyOf(Ext(0x03), 1);
  return KeyOf(Char(byte), 1);
}

// A byte with the high bit set that starts no UTF-8 character: xterm's
// 8-bit meta (Alt sets the high bit) when it is a letter or digit, else
// noise from a terminal in another character set, dropped.
DecodedInput DecodeMetaByte(uint8_t byte) {
  const uint8_t scanCode = AltScanCode(byte & 0x7F);
  return scanCode ? KeyOf(Ext(scanCode), 1) : NotKey(1);
}

// The number of bytes of a UTF-8 character that starts with `lead`, 0 when
// `lead` starts none (continuation bytes, overlong C0/C1, above U+10FFFF).
size_t Utf8Length(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool IsContinuationByte(uint8_t byte) {
  return byte >= 0x80 && byte <= 0xBF;
}

// Whether continuation byte `byte` may stand at `index` (1-3) of the
// character led by `lead`: the second byte's range excludes overlongs,
// surrogates and values above U+10FFFF.
bool FitsUtf8Lead(uint8_t lead, size_t index, uint8_t byte) {
  if (index != 1) return true;
  if (lead == 0xE0) return byte >= 0xA0;
  if (lead == 0xED) return byte <= 0x9F;
  if (lead == 0xF0) return byte >= 0x90;
  if (lead == 0xF4) return byte <= 0x8F;
  return true;
}

// A typed character in UTF-8, given back as its PC glyph. A lead byte that
// no continuation byte follows may be a meta key; a malformed character is
// dropped with all its bytes.
DecodedInput DecodeHighByte(std::string_view bytes, bool timedOut) {
  const uint8_t lead = bytes[0];
  const size_t length = Utf8Length(lead);
  if (length == 0) return DecodeMetaByte(lead);
  char32_t character = lead & (0xFF >> (length + 1));
  bool malformed = false;
  for (size_t i = 1; i < length; ++i) {
    if (i >= bytes.size() && !timedOut) return Wait();
    if (i >= bytes.size() || !IsContinuationByte(bytes[i])) {
      return i == 1 ? DecodeMetaByte(lead) : NotKey(i);
    }
    malformed = malformed || !FitsUtf8Lead(lead, i, bytes[i]);
    character = (character << 6) | (bytes[i] & 0x3F);
  }
  if (malformed) return NotKey(length);
  const std::optional<uint8_t> glyph = GlyphOfTypedCharacter(character);
  return glyph ? KeyOf(Char(*glyph), length) : NotKey(length);
}

// Esc and the byte after it, when they are no sequence: Alt with that key,
// or the Esc key alone when the next byte is a key of its own (another Esc,
// a control key, a UTF-8 character).
DecodedInput DecodeEscPair(std::string_view bytes) {
  const uint8_t second = bytes[1];
  for (const KeySpelling& spelling : kSpellings) {
    if (bytes.substr(0, 2) == spelling.bytes) return KeyOf(spelling.key, 2);
  }
  if (const uint8_t scanCode = AltScanCode(second)) return KeyOf(Ext(scanCode), 2);
  // Alt with a punctuation key the PC has no code for.
  if (second >= 0x20 && second < 0x7F) return NotKey(2);
  return KeyOf(kEscKey, 1);
}

// The length of the control sequence at the front of `bytes` ("ESC [" or
// "ESC O", parameters, intermediates, final byte); 0 when it is not complete
// yet. `broken` is set with the length up to a byte that cannot be part of it.
size_t SequenceLength(std::string_view bytes, size_t& broken) {
  broken = 0;
  size_t i = 2;
  // linux spells F1-F5 "ESC [ [" and a letter.
  if (bytes[1] == '[' && bytes.size() > 2 && bytes[2] == '[') i = 3;
  for (; i < bytes.size(); ++i) {
    const uint8_t byte = bytes[i];
    // rxvt ends its shifted keys with '$', which is otherwise intermediate.
    if ((byte >= 0x40 && byte <= 0x7E) || byte == '$') return i + 1;
    if (byte < 0x20 || byte > 0x3F) {
      broken = i;
      return 0;
    }
  }
  return 0;
}

DecodedInput DecodeEscape(std::string_view bytes, bool timedOut) {
  if (bytes.size() == 1) return timedOut ? KeyOf(kEscKey, 1) : Wait();
  if (bytes[1] != '[' && bytes[1] != 'O') return DecodeEscPair(bytes);
  size_t broken = 0;
  const size_t length = SequenceLength(bytes, broken);
  if (length == 0) {
    // Only the introducer came: it was Esc or Alt+O typed on its own.
    if (broken == 2 || (bytes.size() == 2 && timedOut)) return DecodeEscPair(bytes);
    if (broken) return NotKey(broken);
    if (timedOut || bytes.size() >= kMaxSequence) return NotKey(bytes.size());
    return Wait();
  }
  const std::string_view sequence = bytes.substr(0, length);
  for (const KeySpelling& spelling : kSpellings) {
    if (sequence == spelling.bytes) return KeyOf(spelling.key, length);
  }
  return NotKey(length);
}

}  // namespace

DecodedInput DecodeInputFront(std::string_view bytes, bool timedOut) {
  const uint8_t first = bytes[0];
  if (first == kEsc) return DecodeEscape(bytes, timedOut);
  if (first >= 0x80) return DecodeHighByte(bytes, timedOut);
  return DecodePlainByte(first);
}

void KeyDecoder::Feed(std::string_view bytes, Clock::time_point now, std::deque<Key>& keys) {
  // A partial sequence that had timed out before these bytes came was typed
  // alone (Esc, then a key a moment later).
  TakeKeys(now, keys);
  pending_.append(bytes);
  if (!bytes.empty()) lastByteTime_ = now;
  TakeKeys(now, keys);
}

void KeyDecoder::TakeKeys(Clock::time_point now, std::deque<Key>& keys) {
  const bool timedOut = now - lastByteTime_ >= kEscapeDelay;
  while (!pending_.empty()) {
    const DecodedInput decoded = DecodeInputFront(pending_, timedOut);
    if (decoded.kind == DecodedInput::Kind::kWait) break;
    if (decoded.kind == DecodedInput::Kind::kKey) keys.push_back(decoded.key);
    pending_.erase(0, decoded.length);
  }
}

std::optional<KeyDecoder::Clock::time_point> KeyDecoder::Deadline() const {
  if (pending_.empty()) return std::nullopt;
  return lastByteTime_ + kEscapeDelay;
}

}  // namespace vak
