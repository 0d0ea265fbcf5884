#include "platform/doorfs/dos_error.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>

namespace vak {

namespace {

// As DOS shows a name: in capitals, '\\' between folders.
std::string DosSpelling(std::string_view file) {
  std::string text(file);
  for (char& c : text)
    c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

std::string ReasonText(int err) {
  if (err == kNotPlainEntry) return "not a plain file or folder";
  std::string text = std::strerror(err);
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

RunTimeError::RunTimeError(int code)
    : std::runtime_error("Runtime error " + std::to_string(code)), code_(code) {}

RunTimeError::RunTimeError(int code, std::string_view file, std::string_view verb, int err)
    : std::runtime_error("Runtime error " + std::to_string(code)),
      code_(code),
      file_(DosSpelling(file)),
      verb_(verb),
      err_(err) {}

std::string DosCodeMeaning(int code) {
  switch (code) {
    case dos::kFileNotFound:
      return "file not found";
    case dos::kPathNotFound:
      return "path not found";
    case dos::kTooManyOpenFiles:
      return "too many open files";
    case dos::kAccessDenied:
      return "access denied";
    case dos::kDiskWriteError:
      return "the disk is full";
    case dos::kInvalidNumericFormat:
      return "it does not hold a number";
    case dos::kWriteProtected:
      return "the disk is write-protected";
    case dos::kDriveNotReady:
      return "the drive is not ready";
    case dos::kWriteFault:
      return "write fault";
    case dos::kReadFault:
      return "read fault";
    default:
      return "general failure";
  }
}

std::string ErrorReason(const RunTimeError& error) {
  return error.systemError() != 0 ? ReasonText(error.systemError()) : DosCodeMeaning(error.code());
}

std::string DiagnosticLine(const RunTimeError& error) {
  if (error.file().empty()) return {};
  std::string line = "vakedit: " + error.file() + ": " + error.verb();
  if (error.systemError() != 0) line += ": " + ReasonText(error.systemError());
  return line;
}

int DosCodeFromErrno(int err, IoKind kind) {
  switch (err) {
    case kNotPlainEntry:
      return dos::kAccessDenied;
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

void ThrowFileError(int err, IoKind kind, std::string_view file, std::string_view verb) {
  throw RunTimeError(DosCodeFromErrno(err, kind), file, verb, err);
}

}  // namespace vak
