/*
 * Turns words into integers and integers into text. The 16-bit parsers run the 32-bit one first
 * and wrap its result, while ParseDecimal shares just the decimal digit loop and so takes no hex.
 * Failure comes back as nullopt, which keeps it apart from a parsed 0.
 */
#include "text/number_rule.h"

#include <cstdint>

namespace vak {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Decimal digits from i on, the value kept exact while it stays within
// 2^31 (one past the greatest int32, for its negative); nullopt beyond.
std::optional<int64_t> DecimalDigits(std::string_view text, size_t& i, size_t& digits) {
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
    value = value * 10 + (text[i] - '0');
    // Tested after each digit, so value cannot overflow int64 however long the word is.
    if (value > 2147483648LL) return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<int32_t> ParseIntegerWordUnwrapped(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  size_t digits = 0;
  if (i < text.size() && text[i] == '$') {
    ++i;
    for (; i < text.size() && HexDigit(text[i]) >= 0; ++i, ++digits) {
      value = value * 16 + HexDigit(text[i]);
      if (value > 0xFFFFFFFFLL) return std::nullopt;
    }
    // Eight hex digits fill 32 bits: $FFFFFFFF is -1.
    value = static_cast<int32_t>(static_cast<uint32_t>(value));
  } else {
    std::optional<int64_t> decimal = DecimalDigits(text, i, digits);
    if (!decimal || (!negative && *decimal > 2147483647LL)) return std::nullopt;
    value = *decimal;
  }
  // Turns away an empty word, a bare sign or $, and leftovers such as the x in 5x.
  if (digits == 0 || i != text.size()) return std::nullopt;
  // Negated in 64 bits, since -$80000000 gives 2147483648 here, one more than int32 holds.
  if (negative) value = -value;
  return static_cast<int32_t>(value);
}

int16_t WrapToInteger(int32_t value) {
  // Keeps the low 16 bits and reads them as signed: 65537 gives 1, 40000 gives -25536.
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(value) & 0xFFFF));
}

std::optional<int16_t> ParseIntegerWord(std::string_view text) {
  std::optional<int32_t> value = ParseIntegerWordUnwrapped(text);
  if (!value) return std::nullopt;
  return WrapToInteger(*value);
}

std::optional<int16_t> ParseInteger(std::string_view text) {
  // Skips spaces alone: a leading tab fails, and so does a trailing blank.
  size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  return ParseIntegerWord(text.substr(start));
}

std::optional<int32_t> ParseDecimal(std::string_view word) {
  size_t i = 0;
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  size_t digits = 0;
  std::optional<int64_t> value = DecimalDigits(word, i, digits);
  if (!value || digits == 0 || i != word.size()) return std::nullopt;
  // Returns before the upper limit test, so -2147483648 is accepted while 2147483648 is not.
  if (negative) return static_cast<int32_t>(-*value);
  if (*value > 2147483647LL) return std::nullopt;
  return static_cast<int32_t>(*value);
}

std::string FormatInteger(long value) { return std::to_string(value); }

std::string CountWords(size_t count, std::string_view one, std::string_view many) {
  // Zero takes the plural word.
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

}  // namespace vak
