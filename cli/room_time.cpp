/*
 * Formats file times as local time and reads times back from text. ParseSinceTime tries a span
 * such as 3d first, then each date form in turn until one fits the whole text.
 */
#include "cli/room_time.h"

#include <charconv>

namespace vak {

namespace {

std::string Formatted(std::time_t time, const char* format) {
  std::tm local{};
  localtime_r(&time, &local);
  char text[32];
  return std::string(text, std::strftime(text, sizeof text, format, &local));
}

// "3d", "12h": days or hours back from now.
std::optional<std::time_t> SpanBack(std::string_view text, std::time_t now) {
  if (text.size() < 2) return std::nullopt;
  const char unit = text.back();
  const long seconds = unit == 'd' ? 86400 : unit == 'h' ? 3600 : 0;
  if (seconds == 0) return std::nullopt;
  long count = 0;
  std::string_view digits = text.substr(0, text.size() - 1);
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
  // The number must fill all the text before the unit, and a minus sign is refused. "3d" gives now
  // less 259200 seconds.
  if (error != std::errc() || end != digits.data() + digits.size() || count < 0 ||
      count > 100000)
    return std::nullopt;
  return now - count * seconds;
}

}  // namespace

std::string RoomTimeText(std::time_t time) { return Formatted(time, "%Y-%m-%d %H:%M"); }
std::string RoomTimeSeconds(std::time_t time) { return Formatted(time, "%Y-%m-%d %H:%M:%S"); }

std::optional<std::time_t> ParseSinceTime(std::string_view text, std::time_t now) {
  if (auto back = SpanBack(text, now)) return back;
  const std::string whole(text);
  for (const char* format : {"%Y-%m-%d", "%Y-%m-%d %H:%M", "%Y-%m-%dT%H:%M", "%Y-%m-%d %H:%M:%S",
                             "%Y-%m-%dT%H:%M:%S"}) {
    std::tm local{};
    const char* end = strptime(whole.c_str(), format, &local);
    // Text left over means the wrong form: "2026-12-20 14:03" stops the first format at the blank
    // and fits the second.
    if (end == nullptr || *end != '\0') continue;
    // Lets mktime find out whether daylight saving applies; the 0 from the initializer would claim
    // that it does not.
    local.tm_isdst = -1;
    std::time_t time = std::mktime(&local);
    if (time != -1) return time;
  }
  return std::nullopt;
}

}  // namespace vak
