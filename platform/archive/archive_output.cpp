// The archivers' screen output: file lines, the progress line, and the
// holding of an exception raised by the screen.
#include "platform/archive/archive_output.h"

#include "platform/doorfs/dos_error.h"

namespace vak {

namespace {

// Text for the screen goes through Send, which holds the first exception in pending_ and drops
// later text until RethrowInterruption raises it. StartFiles resets the count that each File call
// advances, so it must come before the first of them. Small sets get a line per file; larger ones
// rewrite one line, which Line closes before printing its own.
constexpr size_t kShownNameLength = 60;

}  // namespace

void ArchiverOutput::Send(std::string_view text) {
  if (pending_) return;
  try {
    output_(text);
  } catch (...) {
    pending_ = std::current_exception();
  }
}

void ArchiverOutput::Line(std::string_view text) {
  EndFiles();
  Send(std::string(text) + "\r\n");
}

void ArchiverOutput::StartFiles(size_t total, std::string_view progressWord) {
  total_ = total;
  done_ = 0;
  shownPercent_ = -1;
  progressWord_ = std::string(progressWord);
}

void ArchiverOutput::File(std::string_view verb, std::string_view name) {
  // The files before this one are finished; this one is only taken up.
  if (progress_ && !pending_) {
    try {
      progress_(done_, total_);
    } catch (...) {
      pending_ = std::current_exception();
    }
  }
  ++done_;
  if (total_ <= kListedFileLimit) {
    Send("  " + std::string(verb) + ": " + ShownName(name) + "\r\n");
    return;
  }
  // Of 200 files the second and third both come to 1 percent, so the third redraws nothing unless
  // the line was ended in between.
  int percent = static_cast<int>(done_ * 100 / total_);
  if (percent == shownPercent_ && progressShowing_) return;
  shownPercent_ = percent;
  progressShowing_ = true;
  Send("\r  " + progressWord_ + ": " + std::to_string(percent) + "% (" + std::to_string(done_) +
       " of " + std::to_string(total_) + " files)");
}

void ArchiverOutput::EndFiles() {
  if (!progressShowing_) return;
  progressShowing_ = false;
  Send("\r\n");
}

void ArchiverOutput::RethrowInterruption() {
  if (!pending_) return;
  std::exception_ptr pending = pending_;
  // Cleared before the throw, so a second call raises nothing and Send works again.
  pending_ = nullptr;
  std::rethrow_exception(pending);
}

std::string ShownName(std::string_view name) {
  std::string shown;
  for (char c : name.substr(0, kShownNameLength)) {
    unsigned char byte = static_cast<unsigned char>(c);
    // Bytes from 128 up pass unchanged.
    shown += (byte < 32 || byte == 127) ? '?' : c;
  }
  if (name.size() > kShownNameLength) shown += "...";
  return shown;
}

std::string FileCount(size_t count) {
  return std::to_string(count) + (count == 1 ? " file" : " files");
}

}  // namespace vak
