/*
 * Turns a failed system call into the DOS code the program exits with and into the words the sysop
 * reads. DosCodeFromErrno picks the code from the errno and the kind of operation, and the Throw
 * functions pack it into a RunTimeError. ThrowFileError also keeps the errno there, because many
 * errnos share one code; ErrorReason then prefers the errno's own words and falls back on the
 * table of phrases kept per code.
 */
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
  // The cast keeps a byte above 127 from reaching toupper as a negative number, which is
  // undefined. "pack/x.pak" comes out as "PACK\X.PAK".
  for (char& c : text)
    c = c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Each DOS code the program may stop with, in the two registers it is
// said in: the terse words of an archiver's line and a sentence's.
struct CodeWords {
  int code;
  const char* terse;
  const char* sentence;
};

constexpr CodeWords kCodeWords[] = {
    {dos::kFileNotFound, "file not found", "file not found"},
    {dos::kPathNotFound, "path not found", "path not found"},
    {dos::kTooManyOpenFiles, "too many open files", "too many open files"},
    {dos::kAccessDenied, "access denied", "access denied"},
    {dos::kDiskWriteError, "disk full", "the disk is full"},
    {dos::kInvalidNumericFormat, "not a number", "it does not hold a number"},
    {dos::kWriteProtected, "disk write-protected", "the disk is write-protected"},
    {dos::kDriveNotReady, "drive not ready", "the drive is not ready"},
    {dos::kWriteFault, "write fault", "write fault"},
    {dos::kReadFault, "read fault", "read fault"},
};

// Null for a code outside the table, such as 162, so both callers carry a fallback: "general
// failure" in one, "DOS error 162" in the other.
const CodeWords* WordsOf(int code) {
  for (const CodeWords& words : kCodeWords)
    if (words.code == code) return &words;
  return nullptr;
}

}  // namespace

std::string ReasonText(int err) {
  // Caught first because -1 is no errno and strerror has no words for it.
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

std::string DosCodeMeaning(DosCode code) {
  const CodeWords* words = WordsOf(code.value());
  return words ? words->sentence : "general failure";
}

std::string DosErrorWords(DosCode code) {
  const CodeWords* words = WordsOf(code.value());
  return words ? words->terse : "DOS error " + std::to_string(code.value());
}

std::string ErrorReason(const RunTimeError& error) {
  return error.systemError() != 0 ? ReasonText(error.systemError())
                                  : DosCodeMeaning(error.dosCode());
}

std::string DiagnosticLine(const RunTimeError& error) {
  if (error.file().empty()) return {};
  return "vakedit: " + error.file() + ": " + error.verb() + ": " + ErrorReason(error);
}

// Only EIO looks at `kind`. ELOOP gives 3, but a link refused by OpenDoorEntry arrives as
// kNotPlainEntry instead and gives 5. Zero would fall to the default and become 162, which is why
// DosCodeOf tests for success before calling.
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
      // The same EIO becomes 161 on a read, 160 on a write and 162 on an open.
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
