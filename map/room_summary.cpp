/*
 * Reduces a room's raw lines to a title, an author and options, each label paired with its link's
 * target. Text stays in code page 437 until Utf8OfRoomText converts it.
 */
#include "map/room_summary.h"

#include <optional>

#include "store/room_markup.h"
#include "text/cp437.h"
#include "text/text_file.h"
#include "text/utf8.h"

namespace vak {

namespace {

std::string_view Shown(std::string_view line) {
  return line.substr(0, kMaxTextLength);
}

}  // namespace

RoomSummary SummariseRoom(const RoomLines& lines) {
  RoomSummary summary;
  // Cut first, stripped second: ten markup pairs within the limit shorten the title by twenty
  // characters.
  if (lines.size() > kTitleLine) summary.title = WithoutMarkup(Shown(lines[kTitleLine]));
  if (lines.size() > kAuthorLine) summary.author = std::string(Shown(lines[kAuthorLine]));
  // Lines past the end of the file read as an empty label and the link 0.
  auto line = [&lines](size_t index) {
    return index < lines.size() ? Shown(lines[index]) : std::string_view();
  };
  for (const OptionLines& where : FindRoomOptions(lines)) {
    summary.options.push_back(
        {std::string(line(where.labelLine)), TargetOfLinkLine(line(where.linkLine))});
  }
  return summary;
}

std::string WithoutMarkup(std::string_view text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == kMarkupCharacter) {
      // Skips the character after the mark too; a mark that ends the text is simply dropped.
      ++i;
      continue;
    }
    plain += text[i];
  }
  return plain;
}

std::string Utf8OfRoomText(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  // Without the cast, bytes from 128 up would turn negative where char is signed.
  for (char byte : bytes) AppendUtf8(text, UnicodeOfGlyph(static_cast<uint8_t>(byte)));
  return text;
}

}  // namespace vak
