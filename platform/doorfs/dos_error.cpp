#include "platform/doorfs/dos_error.h"

#include <cerrno>
#include <string>

namespace vak {

RunTimeError::RunTimeError(int code)
    : std::runtime_error("Runtime error " + std::to_string(code)), code_(code) {}

int DosCodeFromErrno(int err, IoKind kind) {
  switch (err) {
    case ENOENT:
      return dos::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return dos::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EEXIST:
    case EISDIR:
    case ENOTEMPTY:
    case ETXTBSY:
      return dos::kAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return dos::kDiskWriteError;
    case EROFS:
      return dos::kWriteProtected;
    // A share that stopped answering is a drive that is not ready.
    case EAGAIN:
    case EBUSY:
    case ENODEV:
    case ENXIO:
    case ESTALE:
    case ETIMEDOUT:
    case ENOMEDIUM:
      return dos::kDriveNotReady;
    case EIO:
      if (kind == IoKind::kRead) return dos::kReadFault;
      if (kind == IoKind::kWrite) return dos::kWriteFault;
      return dos::kGeneralFailure;
    default:
      return dos::kGeneralFailure;
  }
}

void ThrowDosError(int err, IoKind kind) {
  throw RunTimeError(DosCodeFromErrno(err, kind));
}

}  // namespace vak
