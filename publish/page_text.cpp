#include "publish/page_text.h"

#include "text/cp437.h"
#include "text/number_rule.h"
#include "text/utf8.h"

namespace vak {

namespace {

constexpr int kColumns = 80;

bool AppendReference(std::string& html, char32_t character) {
  switch (character) {
    case U'<':
      html += "&lt;";
      return true;
    case U'>':
      html += "&gt;";
      return true;
    case U'&':
      html += "&amp;";
      return true;
    case U'"':
      html += "&quot;";
      return true;
    case U'\'':
      html += "&#39;";
      return true;
    default:
      return false;
  }
}

}  // namespace

void AppendEscapedGlyphs(std::string& html, std::string_view bytes) {
  for (char byte : bytes) {
    char32_t glyph = UnicodeOfGlyph(static_cast<uint8_t>(byte));
    if (!AppendReference(html, glyph)) AppendUtf8(html, glyph);
  }
}

// Every byte of a multi-byte UTF-8 character is 0x80 or above, so going byte by byte never
// mistakes one for an escaped character.
void AppendEscapedText(std::string& html, std::string_view utf8) {
  for (char c : utf8) {
    if (!AppendReference(html, static_cast<unsigned char>(c))) html += c;
  }
}

void PageText::CloseSpan() {
  if (spanColour_ >= 0) html_ += "</span>";
  spanColour_ = -1;
}

void PageText::OpenSpan() {
  if (spanColour_ == colour_) return;
  CloseSpan();
  html_ += "<span class=\"c" + FormatInteger(colour_ & 0x0F);
  if (colour_ > 15) html_ += " blink";
  if (!part_.empty()) {
    html_ += ' ';
    html_ += part_;
  }
  html_ += "\">";
  spanColour_ = colour_;
}

void PageText::SetPart(std::string_view part) {
  if (part == part_) return;
  CloseSpan();
  part_ = part;
}

void PageText::WriteGlyphs(std::string_view bytes) {
  while (!bytes.empty()) {
    WrapFullRow();
    OpenSpan();
    size_t room = static_cast<size_t>(kColumns - column_);
    std::string_view part = bytes.substr(0, room);
    AppendEscapedGlyphs(html_, part);
    column_ += static_cast<int>(part.size());
    bytes.remove_prefix(part.size());
  }
}

void PageText::WrapFullRow() {
  // The console moves to the next row as soon as column 80 is written; the
  // row break is written with what follows, so a block ending on a full
  // row ends without an empty one. It is marked as the screen's own, so a
  // narrow screen can drop it and wrap the line at its blanks instead.
  if (column_ < kColumns) return;
  html_ += "<span class=\"wrap\">\n</span>";
  column_ = 0;
}

void PageText::WriteLineEnd() {
  WrapFullRow();
  html_ += '\n';
  column_ = 0;
}

void PageText::OpenLink(std::string_view href, std::string_view classes) {
  CloseSpan();
  html_ += "<a class=\"" + std::string(classes) + "\" href=\"" + std::string(href) + "\">";
}

void PageText::OpenMark(std::string_view classes) {
  CloseSpan();
  html_ += "<span class=\"" + std::string(classes) + "\">";
}

void PageText::CloseLink() {
  CloseSpan();
  html_ += "</a>";
}

void PageText::CloseMark() {
  CloseSpan();
  html_ += "</span>";
}

void PageText::WriteNote(std::string_view text) {
  CloseSpan();
  html_ += "<span class=\"note\">";
  AppendEscapedText(html_, text);
  html_ += "</span>";
}

const std::string& PageText::Html() {
  CloseSpan();
  return html_;
}

void PageText::WriteMarkup(std::string_view markup) {
  CloseSpan();
  html_ += markup;
}

void PageText::WriteBlockBreak(std::string_view markup) {
  WriteMarkup(markup);
  column_ = 0;
}

}  // namespace vak
