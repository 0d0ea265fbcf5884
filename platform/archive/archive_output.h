// What the door's archivers show while they work: a line per file for a
// small set, one progress line rewritten in place for a large one, so the
// sysop sees work going on without thirty thousand lines scrolling by.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "platform/doorfs/command_output.h"

namespace vak {

// Sets with more files than this show a progress line instead of names.
inline constexpr size_t kListedFileLimit = 12;

// The files done of all, for a caller that counts them itself (the command
// line's bar): told as each file is taken up, of those before it, so the
// last file's work and the archive's completion are never counted ahead.
using FileProgress = std::function<void(size_t done, size_t total)>;

class ArchiverOutput {
 public:
  explicit ArchiverOutput(const CommandOutput& output, FileProgress progress = {})
      : output_(output), progress_(std::move(progress)) {}

  // A line of its own (a progress line in the way is ended first).
  void Line(std::string_view text);
  // Announces how many files the work goes through, and the word the
  // progress line uses for them ("Packing", "Unpacking").
  void StartFiles(size_t total, std::string_view progressWord);
  // One file is being worked on: "  Adding: RM1.VAK", or the progress line.
  void File(std::string_view verb, std::string_view name);
  // Ends the progress line, if one is showing.
  void EndFiles();

  // The screen raised an exception (a Ctrl-Break noticed at output). It is
  // held here, because it must not unwind through libzip; the archiver
  // stops its work, cleans up and then calls RethrowInterruption.
  bool Interrupted() const { return pending_ != nullptr; }
  void RethrowInterruption();

 private:
  void Send(std::string_view text);

  const CommandOutput& output_;
  FileProgress progress_;
  std::exception_ptr pending_;
  size_t total_ = 0;
  size_t done_ = 0;
  int shownPercent_ = -1;
  bool progressShowing_ = false;
  std::string progressWord_;
};

// A name from an archive as it may be shown: control characters become
// "?" and a long name is cut, so a hostile name cannot move the cursor.
std::string ShownName(std::string_view name);

// "1 file", "2 files".
std::string FileCount(size_t count);

}  // namespace vak
