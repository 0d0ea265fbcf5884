// Run-time error codes as DOS reports them, and the exception that carries
// one up to main, which prints the report and exits with the code.
#pragma once

#include <stdexcept>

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

// A guarded file operation failed; the program ends with this code.
class RunTimeError : public std::runtime_error {
 public:
  explicit RunTimeError(int code);
  int code() const { return code_; }

 private:
  int code_;
};

enum class IoKind { kOpen, kRead, kWrite, kOther };

// The DOS code for a failed system call: 2 for a missing file, 5 for a
// refused one, 101 for a full disk, 150-162 for device errors.
int DosCodeFromErrno(int err, IoKind kind = IoKind::kOther);

[[noreturn]] void ThrowDosError(int err, IoKind kind = IoKind::kOther);

}  // namespace vak
