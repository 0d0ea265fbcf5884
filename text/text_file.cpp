/*
 * Every read goes through Peek, which refills the one buffer when it runs dry and gives -1 at the
 * end. Take only moves the position on, so it may follow only a Peek that returned a byte. The
 * line readers and SkipLine share ReadLine and differ in limit and target string; the integer
 * readers take bytes singly.
 */
#include "text/text_file.h"

#include <algorithm>
#include <cstring>

#include "platform/doorfs/dos_error.h"
#include "text/number_rule.h"

namespace vak {

TextFileReader::TextFileReader(const DoorDir& dir, std::string_view dosPath)
    : file_(dir.OpenForReading(dosPath)) {}

TextFileReader::TextFileReader(InputFile file) : file_(std::move(file)) {}

int TextFileReader::PeekSlowly() {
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
  // The Ctrl-Z is not taken, and ended_ stays set, so bytes after it are never delivered.
  if (byte == kCtrlZ) {
    ended_ = true;
    return -1;
  }
  return byte;
}

bool TextFileReader::AtEnd() { return Peek() < 0; }

void TextFileReader::ReadLine(size_t limit, std::string& line) {
  line.clear();
  // A buffer's worth at a time up to the CR or Ctrl-Z: reading every room
  // of a large door costs little more than the reads themselves.
  while (Peek() >= 0) {
    const char* begin = buffer_ + position_;
    const char* end = buffer_ + filled_;
    const char* stop = static_cast<const char*>(std::memchr(begin, '\r', size_t(end - begin)));
    if (stop == nullptr) stop = end;
    // Searching only up to the CR lets a Ctrl-Z in a later line wait its turn.
    if (const void* ctrlZ = std::memchr(begin, kCtrlZ, size_t(stop - begin)))
      stop = static_cast<const char*>(ctrlZ);
    const auto length = static_cast<size_t>(stop - begin);
    // Bytes past the limit are dropped yet still passed over: with limit 255, a 300-byte line
    // keeps 255 and loses 45.
    if (line.size() < limit) line.append(begin, std::min(length, limit - line.size()));
    position_ += length;
    if (stop != end) break;
  }
  if (Peek() == '\r') {
    Take();
    // This Peek may refill, so a CR LF pair split between two blocks still counts as one line end.
    if (Peek() == '\n') Take();
  }
}

std::string TextFileReader::ReadWholeLine() {
  std::string line;
  ReadLine(std::string::npos, line);
  return line;
}

void TextFileReader::ReadWholeLine(std::string& line) { ReadLine(std::string::npos, line); }

std::string TextFileReader::ReadFileLine() {
  std::string line;
  ReadLine(kMaxTextLength, line);
  return line;
}

void TextFileReader::SkipLine() {
  std::string none;
  ReadLine(0, none);
}

int16_t TextFileReader::ReadFileInteger() {
  return WrapToInteger(ReadFileIntegerUnwrapped());
}

int32_t TextFileReader::ReadFileIntegerUnwrapped() {
  int c = Peek();
  while (c >= 0 && c <= ' ') {
    Take();
    c = Peek();
  }
  if (c < 0) return 0;
  std::string word;
  // The byte that ends the word stays unread: after "12" CR LF, a line read next returns an empty
  // line.
  while (c > ' ') {
    word += static_cast<char>(c);
    Take();
    c = Peek();
  }
  std::optional<int32_t> value = ParseIntegerWordUnwrapped(word);
  // The sysop must learn which file to mend: a count file edited by hand
  // is the usual one.
  if (!value) throw RunTimeError(dos::kInvalidNumericFormat, file_.name(), "cannot read", 0);
  return *value;
}

}  // namespace vak
