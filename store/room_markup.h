// The markup of a room's body lines, read the one way the door's nodes
// read it: a backtick and the character after it are one code and are
// never shown; a backtick that ends the line has no code. The page display
// draws by this walk and every change to a room finds its options by it,
// so an option a caller can pick is always one the changes can find.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/text_file.h"

namespace vak {

inline constexpr char kMarkupCharacter = '`';
// The code of an option: the two file lines after the line are its label
// and its link.
inline constexpr char kOptionCode = 'O';
// The line an option entry starts with: the markup and the option code.
inline constexpr char kOptionMarkerText[] = {kMarkupCharacter, kOptionCode};
inline constexpr std::string_view kOptionMarker{kOptionMarkerText, sizeof kOptionMarkerText};

// Walks one body line in order: onText(position, text) for each stretch of
// plain text (position is where it starts in the line), onCode(code) for
// each markup code.
template <typename OnText, typename OnCode>
void WalkBodyLine(std::string_view line, OnText&& onText, OnCode&& onCode) {
  size_t from = 0;
  while (from < line.size()) {
    size_t markup = line.find(kMarkupCharacter, from);
    if (markup == std::string_view::npos) markup = line.size();
    if (markup > from) onText(from, line.substr(from, markup - from));
    if (markup + 1 < line.size()) onCode(line[markup + 1]);
    from = markup + 2;
  }
}

// What a markup code does where it stands: a colour ('0'-'9', 'A'-'F'
// give 0-15), an option entry, one of the sysop's names, or nothing (an
// unknown code is dropped unseen).
enum class MarkupAction { kNothing, kColour, kOption, kFirstName, kLastName };
struct MarkupMeaning {
  MarkupAction action = MarkupAction::kNothing;
  int colour = 0;
};

inline MarkupMeaning MeaningOfCode(char code) {
  if (code >= '0' && code <= '9') return {MarkupAction::kColour, code - '0'};
  if (code >= 'A' && code <= 'F') return {MarkupAction::kColour, code - 'A' + 10};
  if (code == kOptionCode) return {MarkupAction::kOption};
  if (code == 'N') return {MarkupAction::kFirstName};
  if (code == 'L') return {MarkupAction::kLastName};
  return {};
}

// The three kinds of file line the body walk asks for: a body line, and an
// option's label and link lines, which are never read for codes.
enum class BodyLinePart { kBody, kLabel, kLink };

// Walks a room's body as the page display shows it, in order: every body
// line, each cut at 255 characters, its plain text, codes and options (an
// option's label and link are the next two file lines). nextLine(part,
// line) gives the next file line and false at the end of the file (a label
// or link past the end is empty); the view must stay valid until the next
// call for the same part. shown takes BodyLine() before each body line,
// Text(position, text), Code(meaning) for every code but an option's,
// Option(label, linkLine) and LineEnd() after each body line. The display
// draws by this walk and find matches by it, so what is found is what a
// caller sees.
template <typename NextLine, typename Shown>
void WalkShownBody(NextLine&& nextLine, Shown&& shown) {
  std::string_view line;
  while (nextLine(BodyLinePart::kBody, line)) {
    shown.BodyLine();
    WalkBodyLine(
        line.substr(0, kMaxTextLength),
        [&](size_t position, std::string_view text) { shown.Text(position, text); },
        [&](char code) {
          const MarkupMeaning meaning = MeaningOfCode(code);
          if (meaning.action != MarkupAction::kOption) return shown.Code(meaning);
          std::string_view label;
          std::string_view link;
          if (!nextLine(BodyLinePart::kLabel, label)) label = {};
          if (!nextLine(BodyLinePart::kLink, link)) link = {};
          shown.Option(label.substr(0, kMaxTextLength), link.substr(0, kMaxTextLength));
        });
    shown.LineEnd();
  }
}

}  // namespace vak
