#include "changes/room_search.h"

#include <stdexcept>

#include <re2/re2.h>

#include "text/cp437.h"
#include "text/utf8.h"
#include "text/text_file.h"

namespace vak {

namespace {

constexpr std::pair<RoomPart, std::string_view> kPartNames[] = {
    {RoomPart::kTitle, "title"},
    {RoomPart::kAuthor, "author"},
    {RoomPart::kBody, "body"},
    {RoomPart::kOptions, "options"},
};

bool Has(uint8_t parts, RoomPart part) { return (parts & static_cast<uint8_t>(part)) != 0; }

std::unique_ptr<re2::RE2> Compile(const std::string& pattern, bool caseSensitive) {
  re2::RE2::Options options;
  options.set_encoding(re2::RE2::Options::EncodingUTF8);
  options.set_case_sensitive(caseSensitive);
  options.set_log_errors(false);
  auto compiled = std::make_unique<re2::RE2>(pattern, options);
  if (!compiled->ok())
    throw std::invalid_argument("'" + pattern + "' is no pattern of RE2's syntax (" +
                                compiled->error() + ")");
  return compiled;
}

// Where every match stands in a line that matched; an empty match marks
// nothing.
std::vector<std::pair<size_t, size_t>> Spans(const re2::RE2& pattern, std::string_view text) {
  std::vector<std::pair<size_t, size_t>> spans;
  size_t from = 0;
  re2::StringPiece whole(text.data(), text.size());
  while (from <= text.size()) {
    re2::StringPiece match;
    if (!pattern.Match(whole, from, text.size(), re2::RE2::UNANCHORED, &match, 1)) break;
    const size_t begin = static_cast<size_t>(match.data() - text.data());
    const size_t end = begin + match.size();
    if (end > begin) spans.emplace_back(begin, end);
    from = end > begin ? end : end + 1;
  }
  return spans;
}

}  // namespace

void AppendShownText(std::string& out, std::string_view bytes) {
  // Every byte its glyph, so that no byte a caller wrote reaches a
  // terminal as a control; the printable ASCII stands for itself.
  for (char byte : bytes) {
    const auto glyph = static_cast<unsigned char>(byte);
    if (glyph >= 0x20 && glyph < 0x7F) {
      out += byte;
    } else {
      AppendUtf8(out, UnicodeOfGlyph(glyph));
    }
  }
}

std::string ShownText(std::string_view bytes) {
  std::string text;
  AppendShownText(text, bytes.substr(0, kMaxTextLength));
  return text;
}

std::optional<RoomPart> RoomPartNamed(std::string_view name) {
  for (const auto& [part, partName] : kPartNames)
    if (partName == name) return part;
  return std::nullopt;
}

std::string_view RoomPartName(RoomPart part) {
  for (const auto& [each, partName] : kPartNames)
    if (each == part) return partName;
  return "";
}

RoomSearch::RoomSearch(const SearchRequest& request, SysopNames names)
    : request_(request), sysopNames_(names) {
  names_.firstName = ShownText(names.firstName);
  names_.lastName = ShownText(names.lastName);
  if (!request.text.empty())
    text_ = Compile(request.regex ? request.text : re2::RE2::QuoteMeta(request.text),
                    request.caseSensitive);
  if (request.author)
    author_ = Compile(request.regex ? *request.author
                                    : "\\A" + re2::RE2::QuoteMeta(*request.author) + "\\z",
                      false);
}

RoomSearch::RoomSearch(const RoomSearch& other) : RoomSearch(other.request_, other.sysopNames_) {}

RoomSearch::~RoomSearch() = default;

bool RoomSearch::TimeLetsThrough(std::time_t time) const {
  return !request_.changedSince || time >= *request_.changedSince;
}

bool RoomSearch::AuthorLetsThrough(std::string_view authorUtf8) const {
  return !author_ ||
         re2::RE2::PartialMatch(re2::StringPiece(authorUtf8.data(), authorUtf8.size()), *author_);
}

void RoomSearch::Match(RoomPart part, size_t number, std::string_view text,
                       RoomFound& found) const {
  if (!Has(request_.parts, part) ||
      !re2::RE2::PartialMatch(re2::StringPiece(text.data(), text.size()), *text_))
    return;
  found.matches.push_back({part, number, std::string(text), Spans(*text_, text)});
}

std::optional<RoomFound> RoomSearch::Search(RoomNumber room, const RoomLines& lines,
                                            std::time_t time) const {
  if (!TimeLetsThrough(time)) return std::nullopt;
  auto header = [&](size_t index) {
    return index < lines.size() ? lines[index].substr(0, kMaxTextLength) : "";
  };
  RoomFound found{room, header(1), header(3), time, {}};
  const std::string author = ShownText(found.author);
  if (!AuthorLetsThrough(author)) return std::nullopt;

  // Every line the text may stand in, as shown, one after another in one
  // buffer kept from room to room: the title, the author, then the body's
  // lines (plain text and the names in them) and the option labels (each
  // before the rest of the line its marker stands in).
  std::string& shown = shown_;
  std::vector<ShownPlace>& places = places_;
  shown.clear();
  places.clear();
  auto add = [&](RoomPart part, size_t number, std::string_view text) {
    if (!text_ || !Has(request_.parts, part)) return;
    places.push_back({part, number, shown.size(), shown.size() + text.size()});
    shown.append(text);
    shown += '\n';
  };
  add(RoomPart::kTitle, 0, ShownText(found.title));
  add(RoomPart::kAuthor, 0, author);

  struct BodyText {
    const RoomSearch& search;
    const RoomBodyLines& source;
    const decltype(add)& addLine;
    std::string& line;
    size_t options = 0;
    bool unwrittenOption = false;
    void BodyLine() { line.clear(); }
    void Text(size_t, std::string_view text) { AppendShownText(line, text); }
    void Code(MarkupMeaning meaning) {
      if (meaning.action == MarkupAction::kFirstName) line += search.names_.firstName;
      if (meaning.action == MarkupAction::kLastName) line += search.names_.lastName;
    }
    void Option(std::string_view label, std::string_view linkLine) {
      ++options;
      if (ShownLink(linkLine) == RoomNumber{0}) unwrittenOption = true;
      if (search.text_) addLine(RoomPart::kOptions, options, ShownText(label));
    }
    // The body line's number: the file's line, counted from 1, that the
    // walk read before any label and link of its options.
    size_t lineNumber = 0;
    void LineEnd() { addLine(RoomPart::kBody, lineNumber, line); }
  };
  const bool walkBody =
      request_.unwritten ||
      (text_ && (Has(request_.parts, RoomPart::kBody) || Has(request_.parts, RoomPart::kOptions)));
  bool unwrittenOption = false;
  if (walkBody) {
    RoomBodyLines source{lines};
    BodyText body{*this, source, add, line_};
    WalkShownBody(
        [&](BodyLinePart part, std::string_view& text) {
          if (part == BodyLinePart::kBody) body.lineNumber = source.next + 1;
          return source(part, text);
        },
        body);
    unwrittenOption = body.unwrittenOption;
  }
  if (request_.unwritten && !unwrittenOption) return std::nullopt;
  if (!text_) return found;
  // A text is no pattern and holds no line end, so it can stand in no line
  // when it stands nowhere in all of them: one look at the room decides
  // most rooms.
  if (!request_.regex && !re2::RE2::PartialMatch(re2::StringPiece(shown), *text_))
    return std::nullopt;
  for (const ShownPlace& place : places)
    Match(place.part, place.number,
          std::string_view(shown).substr(place.begin, place.end - place.begin), found);
  if (found.matches.empty()) return std::nullopt;
  return found;
}

}  // namespace vak
