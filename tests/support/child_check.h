// Fault set-ups that must not touch the test process itself (a file size
// limit, a small disk of its own) run their check in a forked child. The
// child reports back a text: empty when all went well, what went wrong
// otherwise, or kSkipPrefix and the reason when the machine cannot do it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace vak::test {

inline constexpr const char* kSkipPrefix = "SKIP: ";

// Runs the check in a child process and returns its report; a child that
// crashes or dies by a signal is reported as such.
std::string RunInChild(const std::function<std::string()>& check);

// In the child: gives it a mount namespace of its own (and a user
// namespace when not root) and mounts a tmpfs of this many KiB on the
// directory. Returns "" on success or the reason it could not.
std::string MountSmallDisk(const std::string& directory, size_t kibibytes);

// In the child, after MountSmallDisk: makes that disk read-only, as a
// write-protected floppy is. Returns "" on success or the reason.
std::string RemountReadOnly(const std::string& directory);

// In the child: makes every call of one system call (SYS_renameat2, ...)
// fail with the error from now on, as on a file system that lacks it (NFS
// has no rename that refuses to replace, an SMB share no hard links).
// Returns "" on success or the reason it could not.
std::string RefuseSystemCall(long number, int err);

// Collects the failed expectations of a check run in a child.
class ChildExpectations {
 public:
  void Expect(bool condition, const std::string& what) {
    if (!condition) failures_ += what + "\n";
  }
  const std::string& Report() const { return failures_; }

 private:
  std::string failures_;
};

}  // namespace vak::test
