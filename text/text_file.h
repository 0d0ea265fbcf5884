// Reading the door's text files by the DOS rules: a line ends at CR (one LF
// after it is skipped), a lone LF belongs to the line, Ctrl-Z ends the
// file. Reads in blocks, so a file of any length costs one buffer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/doorfs/door_dir.h"
#include "platform/doorfs/files.h"

namespace vak {

// Lines are shown and compared up to this many characters.
inline constexpr size_t kMaxTextLength = 255;

class TextFileReader {
 public:
  // Opens the file; throws RunTimeError when it cannot be opened.
  TextFileReader(const DoorDir& dir, std::string_view dosPath);
  explicit TextFileReader(InputFile file);

  // True at the end of the file or at a Ctrl-Z.
  bool AtEnd();
  // The next line whole, however long, without its end.
  std::string ReadWholeLine();
  // The same into a string whose room is reused, for a reader of many files.
  void ReadWholeLine(std::string& line);
  // The next line cut at 255 characters; the rest of it is skipped.
  std::string ReadFileLine();
  // Skips blanks, control codes and line ends, then converts the word that
  // follows; 0 at the end of the file; a word that is no number stops the
  // program with code 106. The reader stands right after the word.
  int16_t ReadFileInteger();
  // The same, the value as written, before it is wrapped to 16 bits.
  int32_t ReadFileIntegerUnwrapped();
  // Skips the rest of the current line.
  void SkipLine();
  void Close() { file_.Close(); }

 private:
  // The next byte without taking it, or -1 at the end (Ctrl-Z included).
  // Inline for the bytes already in the buffer: it is called several
  // times a line.
  int Peek() {
    if (!ended_ && position_ < filled_ && buffer_[position_] != kCtrlZ)
      return static_cast<unsigned char>(buffer_[position_]);
    return PeekSlowly();
  }
  int PeekSlowly();
  static constexpr char kCtrlZ = 26;
  void ReadLine(size_t limit, std::string& line);
  void Take() { ++position_; }

  InputFile file_;
  char buffer_[4096];
  size_t position_ = 0;
  size_t filled_ = 0;
  bool ended_ = false;
};

}  // namespace vak
