/*
 * Turns a finished search result into one of three outputs: text for people, bare numbers for
 * scripts, or JSON lines. The writers only read the result and keep its order of rooms and
 * matches. Text and JSON use the same match spans, once to place the terminal marks and once as
 * plain offsets.
 */
#include "cli/find_report.h"

#include "cli/json_line.h"
#include "cli/room_time.h"
#include "text/number_rule.h"

namespace vak {

namespace {

// Code 27 ends reverse video alone, where a full reset (0) would also drop the terminal's other
// attributes.
constexpr std::string_view kHighlightOn = "\x1b[7m";
constexpr std::string_view kHighlightOff = "\x1b[27m";

std::string RoomLine(const RoomFound& room) {
  return FormatInteger(room.room) + "  " + ShownText(room.title) + "  by " +
         ShownText(room.author) + "  " +
         RoomTimeText(room.time);
}

// Where a matching line stands, before its text: a body line alone, an
// option as the page numbers it, the title and the author named.
std::string PlaceText(const SearchMatch& match) {
  switch (match.part) {
    case RoomPart::kBody:
      return "";
    case RoomPart::kOptions:
      return "( " + FormatInteger(static_cast<long>(match.number)) + " ) ";
    default:
      return std::string(RoomPartName(match.part)) + ": ";
  }
}

// Copies the text between the spans as it is and wraps each span in the marks. Spans must be in
// ascending order without overlap, or begin - from would wrap round. For "old clock" with the span
// 4 to 9, "old " is copied, "clock" is marked, and the tail from 9 is empty.
std::string MarkedText(const SearchMatch& match, bool highlight) {
  if (!highlight) return match.text;
  std::string text;
  size_t from = 0;
  for (const auto& [begin, end] : match.spans) {
    text.append(match.text, from, begin - from);
    text += kHighlightOn;
    text.append(match.text, begin, end - begin);
    text += kHighlightOff;
    from = end;
  }
  text.append(match.text, from);
  return text;
}

// Only a body match has "line" and only an option match has "option"; a title or author match has
// neither. The text goes out unmarked, so the spans' offsets fit it.
nlohmann::ordered_json MatchJson(const SearchMatch& match) {
  nlohmann::ordered_json object{{"in", RoomPartName(match.part)}};
  if (match.part == RoomPart::kBody) object["line"] = match.number;
  if (match.part == RoomPart::kOptions) object["option"] = match.number;
  object["text"] = match.text;
  // Starts as an array so that a match without spans gives [] and not null.
  nlohmann::ordered_json spans = nlohmann::ordered_json::array();
  for (const auto& [begin, end] : match.spans) spans.push_back({begin, end});
  object["spans"] = spans;
  return object;
}

}  // namespace

void WriteFoundText(std::ostream& out, const DoorSearchResult& result, bool highlight) {
  for (const RoomFound& room : result.rooms) {
    out << RoomLine(room) << "\n";
    for (const SearchMatch& match : room.matches)
      out << "    " << PlaceText(match) << MarkedText(match, highlight) << "\n";
  }
}

void WriteFoundNumbers(std::ostream& out, const DoorSearchResult& result,
                       ChangeGeneration generation) {
  // Bare numbers without padding, one a line; the generation line follows even when no room was
  // found.
  for (const RoomFound& room : result.rooms) out << room.room << "\n";
  out << kGenerationLine << generation << "\n";
}

void WriteFoundJson(std::ostream& out, const DoorSearchResult& result) {
  for (const RoomFound& room : result.rooms) {
    nlohmann::ordered_json matches = nlohmann::ordered_json::array();
    for (const SearchMatch& match : room.matches) matches.push_back(MatchJson(match));
    WriteJsonLine(out, {{"kind", "room"},
                        {"room", room.room},
                        {"title", ShownText(room.title)},
                        {"author", ShownText(room.author)},
                        {"time", RoomTimeSeconds(room.time)},
                        {"matches", matches}});
  }
  // Written last and even for no rooms, so a reader can tell a complete output from one cut short.
  WriteJsonLine(out, {{"kind", "summary"},
                      {"rooms", result.rooms.size()},
                      {"read", result.roomsRead}});
}

}  // namespace vak
