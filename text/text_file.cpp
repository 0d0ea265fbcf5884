#include "text/text_file.h"

#include "platform/doorfs/dos_error.h"
#include "text/number_rule.h"

namespace vak {

namespace {
constexpr int kCtrlZ = 26;
}

TextFileReader::TextFileReader(const DoorDir& dir, std::string_view dosPath)
    : file_(dir.OpenForReading(dosPath)) {}

TextFileReader::TextFileReader(InputFile file) : file_(std::move(file)) {}

int TextFileReader::Peek() {
  if (ended_) return -1;
  if (position_ == filled_) {
    filled_ = file_.Read(buffer_, sizeof buffer_);
    position_ = 0;
    if (filled_ == 0) {
      ended_ = true;
      return -1;
    }
  }
  int byte = static_cast<unsigned char>(buffer_[position_]);
  if (byte == kCtrlZ) {
    ended_ = true;
    return -1;
  }
  return byte;
}

bool TextFileReader::AtEnd() { return Peek() < 0; }

std::string TextFileReader::ReadLine(size_t limit) {
  std::string line;
  for (int c = Peek(); c >= 0 && c != '\r'; c = Peek()) {
    if (line.size() < limit) line += static_cast<char>(c);
    Take();
  }
  if (Peek() == '\r') {
    Take();
    if (Peek() == '\n') Take();
  }
  return line;
}

std::string TextFileReader::ReadWholeLine() { return ReadLine(std::string::npos); }

std::string TextFileReader::ReadFileLine() { return ReadLine(kMaxTextLength); }

void TextFileReader::SkipLine() { ReadLine(0); }

int16_t TextFileReader::ReadFileInteger() {
  int c = Peek();
  while (c >= 0 && c <= ' ') {
    Take();
    c = Peek();
  }
  if (c < 0) return 0;
  std::string word;
  while (c > ' ') {
    word += static_cast<char>(c);
    Take();
    c = Peek();
  }
  std::optional<int16_t> value = ParseIntegerWord(word);
  if (!value) throw RunTimeError(dos::kInvalidNumericFormat);
  return *value;
}

}  // namespace vak
