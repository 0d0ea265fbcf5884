// From the system's errno to the DOS run-time error codes.
#include "platform/doorfs/dos_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vak::test {
namespace {

// A table of errno values is run through DosCodeFromErrno, and then one error is followed through
// ThrowDosError to the code its exception carries. The kind of operation decides the code where
// errno alone is too vague: EIO gives a write fault, a read fault or a general failure.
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
    // The message shows errno but not the kind, so the three EIO rows can be told apart only by
    // the code expected.
    EXPECT_EQ(DosCodeFromErrno(c.err, c.kind), c.code) << "errno " << c.err;
  }
}

TEST(DosErrorTest, ThrowDosErrorCarriesTheCode) {
  try {
    ThrowDosError(ENOSPC, IoKind::kWrite);
    // Without this line a ThrowDosError that simply returned would pass unnoticed.
    FAIL() << "ThrowDosError returned";
  } catch (const RunTimeError& error) {
    // The table compares with named constants and would not notice a change in their values; the
    // literal 101 holds the number itself.
    EXPECT_EQ(error.code(), 101);
  }
}

}  // namespace
}  // namespace vak::test
