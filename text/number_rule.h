// The one number rule of the program: how typed answers and data file
// lines become 16-bit integers, and how integers are written as text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vak {

// Leading blanks, an optional sign, then decimal digits or "$" and hex
// digits, and nothing after them. Values within 32 bits are taken and
// wrapped to 16 bits; anything else fails.
std::optional<int16_t> ParseInteger(std::string_view text);

// The same rule without the leading blanks, as a data file reader applies
// it to a word it has already cut out.
std::optional<int16_t> ParseIntegerWord(std::string_view word);
// The value of such a word before it is wrapped to 16 bits, for a number
// that must be judged as written (a pack's room count of 99999 is no count).
std::optional<int32_t> ParseIntegerWordUnwrapped(std::string_view word);
// A value within 32 bits wrapped to 16, as the rule above wraps it.
int16_t WrapToInteger(int32_t value);

// A number the sysop types on the command line: an optional sign, then
// decimal digits alone (010 is ten, never eight; no "$"), the value exact
// within 32 bits and never wrapped, so that a range check sees what was
// typed.
std::optional<int32_t> ParseDecimal(std::string_view word);

// Decimal text: "-" before negatives, no blanks, no leading zeros.
std::string FormatInteger(long value);
// "1 room", "2 rooms": the count and the word that goes with it.
std::string CountWords(size_t count, std::string_view one, std::string_view many);

}  // namespace vak
