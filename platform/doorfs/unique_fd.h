// The one owner of an open descriptor: closed on every way out, so that no
// failure path leaves a door file or folder open (a node on a share could
// not rename or remove it while vakedit holds it).
#pragma once

#include <unistd.h>

#include <cerrno>
#include "platform/doorfs/dos_error.h"

namespace vak {

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() { Reset(); }

  int get() const { return fd_; }
  bool IsOpen() const { return fd_ >= 0; }
  // Hands the descriptor over to a caller that closes it itself.
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes what is held, if anything, and holds `fd` instead. What close
  // says is not looked at: for a file being abandoned it no longer matters.
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes a file whose writes must have reached it: a share may report a
  // write it deferred only here. 0 or the errno; closed either way.
  [[nodiscard]] Errno TryClose() {
    int fd = Release();
    if (fd >= 0 && ::close(fd) != 0) return Errno(errno);
    return Errno();
  }

 private:
  int fd_ = -1;
};

}  // namespace vak
