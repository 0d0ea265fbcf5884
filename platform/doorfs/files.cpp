// Reading, atomic replacement and in-place writing of door files.
#include "platform/doorfs/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/doorfs/door_entry.h"
#include "platform/doorfs/dos_error.h"

namespace vak {

namespace {

// Write appends before it compares, so the buffer can pass this size by the length of one call and
// then goes out in a single flush.
constexpr size_t kFlushSize = 64 * 1024;

void WriteAll(int fd, const char* data, size_t size, const std::string& name) {
  if (Errno err = TryWriteAll(fd, data, size)) ThrowFileError(err, IoKind::kWrite, name, "cannot write");
}

// Creating a file fails with ENOENT only when its folder is missing, which
// DOS reports as a path not found.
[[noreturn]] void ThrowCreateError(int err, const std::string& name) {
  if (err == ENOENT) throw RunTimeError(dos::kPathNotFound, name, "cannot create", err);
  ThrowFileError(err, IoKind::kOpen, name, "cannot create");
}

}  // namespace

// A write may take fewer bytes than asked, so the loop moves on by what was taken: 100 bytes of
// which 60 went out leave 40 for the next turn. After a failure the bytes already written stay in
// the file.
Errno TryWriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Errno(errno);
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return Errno();
}

bool IsReadOnlyFileMode(mode_t mode) {
  // The mode must carry its file type bits: a bare 0444 gives false here, and true in
  // IsReadOnlyPermissions.
  return S_ISREG(mode) && IsReadOnlyPermissions(mode);
}

bool IsReadOnlyPermissions(mode_t permissions) {
  // The mask holds the write bits of owner, group and others: 0444 leaves 0, while 0644 leaves
  // 0200.
  return (permissions & 0222) == 0;
}

std::string NextTemporaryName(const std::string& folder) {
  static std::atomic<unsigned> counter{0};
  char leaf[32];
  // The remainder keeps the number to eight digits, the length IsTemporaryName expects. Process
  // 1000 starts at 131000 and process 1001 at 131131, so names can meet after 131 calls.
  unsigned value = (static_cast<unsigned>(::getpid()) * 131u + counter++) % 100000000u;
  std::snprintf(leaf, sizeof leaf, "~VAK%08u.TMP", value);
  return JoinPath(folder, leaf);
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool IsTemporaryName(std::string_view name) {
  // The length is tested first because substr(12) throws on a name shorter than 12.
  return name.size() == 16 && name.substr(0, 4) == "~VAK" && name.substr(12) == ".TMP";
}

size_t InputFile::Read(char* buffer, size_t size) {
  for (;;) {
    ssize_t n = ::read(fd_.get(), buffer, size);
    // A count below size is not the end of the file; only 0 is.
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) ThrowFileError(errno, IoKind::kRead, name_, "cannot read");
  }
}

AtomicFile::AtomicFile(const DoorDir& dir, std::string_view dosPath, Durability durability)
    : file_(dir, dir.SpellingForWrite(dosPath)), durability_(durability) {
  // Checked here because a rename needs write permission on the folder, not on the file it
  // replaces.
  if (dir.IsReadOnlySpelling(file_.target())) throw RunTimeError(dos::kAccessDenied, dosPath, "cannot write", EACCES);
  if (Errno err = file_.TryCreate()) {
    if (err == Errno(EEXIST)) throw RunTimeError(dos::kTooManyOpenFiles, file_.temporary(), "cannot create", err.value());
    ThrowCreateError(err.value(), file_.temporary());
  }
}

void AtomicFile::Write(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= kFlushSize) Flush();
}

void AtomicFile::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void AtomicFile::Flush() {
  if (Errno err = TryWriteAll(file_.fd(), buffer_.data(), buffer_.size())) {
    file_.Abandon();
    ThrowFileError(err, IoKind::kWrite, file_.temporary(), "cannot write");
  }
  buffer_.clear();
}

void AtomicFile::Commit() {
  // Up to one byte less than kFlushSize may still wait in the buffer. Without a Commit those bytes
  // are lost, as nothing else flushes them.
  Flush();
  bool atRename = false;
  if (Errno err = file_.TryPutInPlace(durability_, atRename))
    ThrowFileError(err, atRename ? IoKind::kOther : IoKind::kWrite, file_.target(), "cannot write");
}

DirectFile::DirectFile(const DoorDir& dir, std::string_view dosPath)
    : target_(dir.SpellingForWrite(dosPath)) {
  // This comes before the open, since O_TRUNC empties the file at once.
  if (dir.IsReadOnlySpelling(target_)) throw RunTimeError(dos::kAccessDenied, dosPath, "cannot write", EACCES);
  // The work file is never followed through a link: what the sysop types
  // would overwrite the file it points to, and the page committed from it
  // would be a link.
  fd_.Reset(OpenDoorEntry(dir.fd(), target_, O_WRONLY | O_CREAT | O_TRUNC));
  if (!fd_.IsOpen()) ThrowCreateError(errno, target_);
}

void DirectFile::WriteLine(std::string_view text) {
  // Text and line end are joined so that they normally reach the file in one write.
  std::string line(text);
  line += "\r\n";
  WriteAll(fd_.get(), line.data(), line.size(), target_);
}

void DirectFile::Close() {
  // Closing can be the first call to report that an earlier write failed.
  if (Errno err = fd_.TryClose()) ThrowFileError(err, IoKind::kWrite, target_, "cannot write");
}

void WriteWholeFile(const DoorDir& dir, std::string_view dosPath, std::string_view bytes,
                    Durability durability) {
  AtomicFile file(dir, dosPath, durability);
  file.Write(bytes);
  file.Commit();
}

}  // namespace vak
