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

constexpr size_t kFlushSize = 64 * 1024;

void WriteAll(int fd, const char* data, size_t size, const std::string& name) {
  if (int err = TryWriteAll(fd, data, size)) ThrowFileError(err, IoKind::kWrite, name, "cannot write");
}

// Creating a file fails with ENOENT only when its folder is missing, which
// DOS reports as a path not found.
[[noreturn]] void ThrowCreateError(int err, const std::string& name) {
  if (err == ENOENT) throw RunTimeError(dos::kPathNotFound, name, "cannot create", err);
  ThrowFileError(err, IoKind::kOpen, name, "cannot create");
}

// Opens a fresh temporary file beside the target.
int CreateTemporary(const DoorDir& dir, const std::string& folder, std::string& name) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    name = NextTemporaryName(folder);
    int fd = OpenDoorEntry(dir.fd(), name, O_WRONLY | O_CREAT | O_EXCL);
    if (fd >= 0) return fd;
    if (errno != EEXIST) ThrowCreateError(errno, name);
  }
  throw RunTimeError(dos::kTooManyOpenFiles, name, "cannot create", EEXIST);
}

}  // namespace

int TryWriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

bool IsReadOnlyFileMode(mode_t mode) {
  return S_ISREG(mode) && (mode & 0222) == 0;
}

std::string NextTemporaryName(const std::string& folder) {
  static std::atomic<unsigned> counter{0};
  char leaf[32];
  unsigned value = (static_cast<unsigned>(::getpid()) * 131u + counter++) % 100000000u;
  std::snprintf(leaf, sizeof leaf, "~VAK%08u.TMP", value);
  return JoinPath(folder, leaf);
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool IsTemporaryName(std::string_view name) {
  return name.size() == 16 && name.substr(0, 4) == "~VAK" && name.substr(12) == ".TMP";
}

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(other.fd_), name_(std::move(other.name_)) {
  other.fd_ = -1;
}

InputFile& InputFile::operator=(InputFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = other.fd_;
    name_ = std::move(other.name_);
    other.fd_ = -1;
  }
  return *this;
}

InputFile::~InputFile() {
  Close();
}

size_t InputFile::Read(char* buffer, size_t size) {
  for (;;) {
    ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno != EINTR) ThrowFileError(errno, IoKind::kRead, name_, "cannot read");
  }
}

void InputFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

AtomicFile::AtomicFile(const DoorDir& dir, std::string_view dosPath, Durability durability)
    : dir_(dir), target_(dir.SpellingForWrite(dosPath)), durability_(durability) {
  if (dir.IsReadOnly(dosPath)) throw RunTimeError(dos::kAccessDenied, dosPath, "cannot write", EACCES);
  fd_ = CreateTemporary(dir, FolderOf(target_), temporary_);
}

AtomicFile::~AtomicFile() {
  Abandon();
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
  try {
    WriteAll(fd_, buffer_.data(), buffer_.size(), temporary_);
  } catch (...) {
    Abandon();
    throw;
  }
  buffer_.clear();
}

void AtomicFile::Commit() {
  Flush();
  struct stat old;
  bool replacing = StatDoorEntry(dir_.fd(), target_, old) == 0;
  int err = 0;
  IoKind kind = IoKind::kWrite;
  if (durability_ == Durability::kSynced && ::fdatasync(fd_) != 0) err = errno;
  if (!err && replacing && ::fchmod(fd_, old.st_mode & 07777) != 0) err = errno;
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && ::renameat(dir_.fd(), temporary_.c_str(), dir_.fd(), target_.c_str()) != 0) {
    err = errno;
    kind = IoKind::kOther;
  }
  if (err) {
    ::unlinkat(dir_.fd(), temporary_.c_str(), 0);
    temporary_.clear();
    ThrowFileError(err, kind, target_, "cannot write");
  }
  temporary_.clear();
  if (durability_ == Durability::kSynced) ::fsync(dir_.fd());
}

void AtomicFile::Abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlinkat(dir_.fd(), temporary_.c_str(), 0);
  temporary_.clear();
}

DirectFile::DirectFile(const DoorDir& dir, std::string_view dosPath)
    : target_(dir.SpellingForWrite(dosPath)) {
  if (dir.IsReadOnly(dosPath)) throw RunTimeError(dos::kAccessDenied, dosPath, "cannot write", EACCES);
  // The work file is never followed through a link: what the sysop types
  // would overwrite the file it points to, and the page committed from it
  // would be a link.
  fd_ = OpenDoorEntry(dir.fd(), target_, O_WRONLY | O_CREAT | O_TRUNC);
  if (fd_ < 0) ThrowCreateError(errno, target_);
}

DirectFile::~DirectFile() {
  if (fd_ >= 0) ::close(fd_);
}

void DirectFile::WriteLine(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  WriteAll(fd_, line.data(), line.size(), target_);
}

void DirectFile::Close() {
  if (fd_ < 0) return;
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) ThrowFileError(errno, IoKind::kWrite, target_, "cannot write");
}

void WriteWholeFile(const DoorDir& dir, std::string_view dosPath, std::string_view bytes,
                    Durability durability) {
  AtomicFile file(dir, dosPath, durability);
  file.Write(bytes);
  file.Commit();
}

}  // namespace vak
