// Run-time error codes as DOS reports them, and the exception that carries
// one up to main, which prints the report and exits with the code.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace vak {

namespace dos {
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kDiskWriteError = 101;  // the disk is full
inline constexpr int kInvalidNumericFormat = 106;
inline constexpr int kWriteProtected = 150;
inline constexpr int kDriveNotReady = 152;
inline constexpr int kWriteFault = 160;
inline constexpr int kReadFault = 161;
inline constexpr int kGeneralFailure = 162;
}  // namespace dos

// What a tested operation gives back: nothing on success, else why it
// failed, in one of two code spaces that must never be taken for each
// other. The system's errno names the cause ("permission denied"); a DOS
// code is what the door's programs report and exit with (5 for access
// denied). The same number means different things in each (5 is EIO as an
// errno), so the two are distinct types, and an errno becomes a DOS code
// only through DosCodeOf, the one mapping between them.
template <typename Space>
class FailureCode {
 public:
  constexpr FailureCode() = default;
  constexpr explicit FailureCode(int value) : value_(value) {}
  constexpr int value() const { return value_; }
  constexpr explicit operator bool() const { return value_ != 0; }
  constexpr bool operator==(const FailureCode&) const = default;

 private:
  int value_ = 0;
};
using Errno = FailureCode<struct ErrnoSpace>;
using DosCode = FailureCode<struct DosCodeSpace>;

// Not a system errno: the entry is there but is not a plain file or
// folder (a symbolic link where vakedit keeps its own work, a FIFO or a
// device in place of a door file). DOS reports it as access denied.
inline constexpr int kNotPlainEntry = -1;

// A guarded file operation failed; the program ends with this code. Where
// the failing file is known it travels along, so that the sysop can be
// told which file it was, what failed and why.
class RunTimeError : public std::runtime_error {
 public:
  explicit RunTimeError(int code);
  explicit RunTimeError(DosCode code) : RunTimeError(code.value()) {}
  // `file` is a DOS path or a path as on disk (shown in capitals, '/' as
  // '\'); `verb` says what failed ("cannot read"); `err` is the errno (or
  // kNotPlainEntry), 0 when the system gave none.
  RunTimeError(int code, std::string_view file, std::string_view verb, int err);
  RunTimeError(DosCode code, std::string_view file, std::string_view verb, int err)
      : RunTimeError(code.value(), file, verb, err) {}
  // The DOS code, which is also the status the program exits with.
  int code() const { return code_; }
  DosCode dosCode() const { return DosCode(code_); }
  const std::string& file() const { return file_; }
  const std::string& verb() const { return verb_; }
  int systemError() const { return err_; }

 private:
  int code_;
  std::string file_;
  std::string verb_;
  int err_ = 0;
};

// "vakedit: VAK.DAT: cannot read: no such file or directory", the line on
// standard error after the report, the DOS code in words where the error
// carries no errno; empty when the error names no file.
std::string DiagnosticLine(const RunTimeError& error);
// The system's reason for an errno, in lower case ("permission denied").
std::string ReasonText(int err);
inline std::string ReasonText(Errno err) {
  return ReasonText(err.value());
}
// A DOS code in words ("access denied"), for failures that carry no errno.
std::string DosCodeMeaning(DosCode code);
// The same in an archiver's terse words ("disk full").
std::string DosErrorWords(DosCode code);
// Why the operation failed: the system's reason when known, else the code's.
std::string ErrorReason(const RunTimeError& error);

enum class IoKind { kOpen, kRead, kWrite, kOther };

// The DOS code for a failed system call: 2 for a missing file, 5 for a
// refused one, 101 for a full disk, 150-162 for device errors.
int DosCodeFromErrno(int err, IoKind kind = IoKind::kOther);
// The same for a tested operation's errno; no failure stays no failure.
inline DosCode DosCodeOf(Errno err, IoKind kind = IoKind::kOther) {
  return err ? DosCode(DosCodeFromErrno(err.value(), kind)) : DosCode();
}

[[noreturn]] void ThrowDosError(int err, IoKind kind = IoKind::kOther);
// The same, naming the file and what failed.
[[noreturn]] void ThrowFileError(int err, IoKind kind, std::string_view file,
                                 std::string_view verb);
[[noreturn]] inline void ThrowFileError(Errno err, IoKind kind, std::string_view file,
                                        std::string_view verb) {
  ThrowFileError(err.value(), kind, file, verb);
}

}  // namespace vak
