// From the system's errno to the DOS run-time error codes.
#include "platform/doorfs/dos_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <concepts>
#include <type_traits>

namespace vak::test {
namespace {

// Pins the mapping row by row. The kind of operation matters as well as the errno: EIO becomes a
// write fault, a read fault or a general failure depending on whether the call was writing,
// reading or something else. EBADF belongs to none of the specific groups and ends as a general
// failure.
TEST(DosErrorTest, ErrnoTable) {
  struct ErrnoCase {
    int err;
    IoKind kind;
    int code;
  };
  for (ErrnoCase c : {
           ErrnoCase{ENOENT, IoKind::kOpen, dos::kFileNotFound},
           {ENOTDIR, IoKind::kOpen, dos::kPathNotFound},
           {ENAMETOOLONG, IoKind::kOpen, dos::kPathNotFound},
           {ELOOP, IoKind::kOpen, dos::kPathNotFound},
           {EMFILE, IoKind::kOpen, dos::kTooManyOpenFiles},
           {ENFILE, IoKind::kOpen, dos::kTooManyOpenFiles},
           {EACCES, IoKind::kOpen, dos::kAccessDenied},
           {EPERM, IoKind::kOther, dos::kAccessDenied},
           {EEXIST, IoKind::kOther, dos::kAccessDenied},
           {EISDIR, IoKind::kOpen, dos::kAccessDenied},
           {ENOTEMPTY, IoKind::kOther, dos::kAccessDenied},
           {ETXTBSY, IoKind::kOpen, dos::kAccessDenied},
           {ENOSPC, IoKind::kWrite, dos::kDiskWriteError},
           {EDQUOT, IoKind::kWrite, dos::kDiskWriteError},
           {EFBIG, IoKind::kWrite, dos::kDiskWriteError},
           {EROFS, IoKind::kWrite, dos::kWriteProtected},
           {EAGAIN, IoKind::kRead, dos::kDriveNotReady},
           {EBUSY, IoKind::kOther, dos::kDriveNotReady},
           {ENODEV, IoKind::kOpen, dos::kDriveNotReady},
           {ENXIO, IoKind::kOpen, dos::kDriveNotReady},
           {ESTALE, IoKind::kRead, dos::kDriveNotReady},
           {ETIMEDOUT, IoKind::kRead, dos::kDriveNotReady},
           {ENOMEDIUM, IoKind::kOpen, dos::kDriveNotReady},
           {EIO, IoKind::kWrite, dos::kWriteFault},
           {EIO, IoKind::kRead, dos::kReadFault},
           {EIO, IoKind::kOther, dos::kGeneralFailure},
           {EBADF, IoKind::kRead, dos::kGeneralFailure},
       }) {
    EXPECT_EQ(DosCodeFromErrno(c.err, c.kind), c.code) << "errno " << c.err;
  }
}

TEST(DosErrorTest, ThrowDosErrorCarriesTheCode) {
  try {
    ThrowDosError(ENOSPC, IoKind::kWrite);
    // Reached only if the call returns, which it must never do.
    FAIL() << "ThrowDosError returned";
  } catch (const RunTimeError& error) {
    // The bare number is deliberate in effect: the table above compares with named constants,
    // while this check fails if the value behind a full disk on writing changes.
    EXPECT_EQ(error.code(), 101);
  }
}

// An errno and a DOS code share numbers with different meanings (5 is an
// I/O error as an errno, access denied as a DOS code): neither may pass for
// the other, nor for a bare number, without the mapping.
static_assert(!std::is_convertible_v<Errno, DosCode> && !std::is_convertible_v<DosCode, Errno>);
// Only silent conversion is ruled out; writing Errno(EIO) or DosCode(dos::kReadFault) out in full
// still works, as below.
static_assert(!std::is_convertible_v<int, Errno> && !std::is_convertible_v<int, DosCode>);
// Getting the number back takes an explicit call such as value().
static_assert(!std::is_convertible_v<Errno, int> && !std::is_convertible_v<DosCode, int>);
static_assert(!std::equality_comparable_with<Errno, DosCode>);
static_assert(!std::equality_comparable_with<Errno, int> && !std::equality_comparable_with<DosCode, int>);

TEST(DosErrorTest, AnErrnoBecomesADosCodeOnlyThroughTheMapping) {
  EXPECT_EQ(DosCodeOf(Errno(EIO), IoKind::kRead), DosCode(dos::kReadFault));
  // With no kind given, a permission failure still maps to access denied.
  EXPECT_EQ(DosCodeOf(Errno(EACCES)), DosCode(dos::kAccessDenied));
  // kNotPlainEntry travels as an Errno like the system's own values, so it needs its place in the
  // mapping too.
  EXPECT_EQ(DosCodeOf(Errno(kNotPlainEntry)), DosCode(dos::kAccessDenied));
  EXPECT_FALSE(DosCodeOf(Errno())) << "no failure stays no failure";
}

}  // namespace
}  // namespace vak::test
