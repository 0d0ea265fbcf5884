/*
 * Runs a check in a forked child and brings its report back through a pipe, so that what the check
 * does to its own process ends with the child. The small disk, the read-only remount and the
 * refused system call change the process that calls them, so they belong inside a check given to
 * RunInChild. Each of the three returns an empty string on success, or else the step that failed
 * with its error text. A disk must be mounted before it can be remounted.
 */
#include "tests/support/child_check.h"

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>

namespace vak::test {

namespace {

bool WriteProcFile(const char* path, const std::string& text) {
  int fd = ::open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return ok;
}

// Reads errno, so it must be called before anything else can overwrite the error of the failed
// step.
std::string Reason(const char* step) {
  return std::string(step) + ": " + std::strerror(errno);
}

// Maps the child's own user and group to root of a new user namespace, so
// that it may mount without being root outside.
std::string EnterUserNamespace() {
  // Both ids are read before unshare, because in the new namespace they have no mapping yet and
  // would read as the overflow id.
  uid_t uid = ::geteuid();
  gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return Reason("unshare");
  // The kernel lets an unprivileged process write gid_map only after setgroups is denied. A
  // failure here is not reported itself; where it matters, the gid_map step fails.
  WriteProcFile("/proc/self/setgroups", "deny");
  if (!WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1"))
    return Reason("uid_map");
  if (!WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
    return Reason("gid_map");
  return {};
}

}  // namespace

std::string RunInChild(const std::function<std::string()>& check) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "pipe failed";
  pid_t pid = ::fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    ::close(pipeFds[0]);
    std::string report;
    // No exception may leave the child's branch, or the child would carry on as a second copy of
    // the test program. _exit then ends it without running the parent's exit handlers or flushing
    // its copied buffers.
    try {
      report = check();
    } catch (const std::exception& error) {
      report = std::string("exception: ") + error.what();
    } catch (...) {
      report = "unknown exception";
    }
    ssize_t ignored = ::write(pipeFds[1], report.data(), report.size());
    (void)ignored;
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  std::string report;
  char buffer[512];
  // Reads until the last write end is closed, which is why the parent closes its own first.
  // Reading comes before waitpid: a child blocked on a full pipe would otherwise never exit.
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    report.append(buffer, static_cast<size_t>(n));
  }
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed before it wrote would leave an empty report, which reads as success.
  if (WIFSIGNALED(status)) report += "child died by signal " + std::to_string(WTERMSIG(status));
  return report;
}

std::string MountSmallDisk(const std::string& directory, size_t kibibytes) {
  // Root needs just a mount namespace of its own; other users first need a user namespace that
  // gives them the right to mount.
  if (::geteuid() == 0) {
    if (::unshare(CLONE_NEWNS) != 0) return Reason("unshare");
  } else if (std::string reason = EnterUserNamespace(); !reason.empty()) {
    return reason;
  }
  // Mounts made here must not leak into the rest of the machine.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return Reason("private mounts");
  std::string options = "size=" + std::to_string(kibibytes) + "k";
  if (::mount("tmpfs", directory.c_str(), "tmpfs", 0, options.c_str()) != 0)
    return Reason("mount tmpfs");
  return {};
}

std::string RemountReadOnly(const std::string& directory) {
  if (::mount(nullptr, directory.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
    return Reason("remount read-only");
  return {};
}

// The filter loads the call number; on a match it goes on to the line returning err, otherwise it
// skips one line and allows the call. It cannot be taken off again and lasts as long as the
// process.
std::string RefuseSystemCall(long number, int err) {
  sock_filter program[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<uint32_t>(number), 0, 1),
      BPF_STMT(BPF_RET | BPF_K,
               SECCOMP_RET_ERRNO | (static_cast<uint32_t>(err) & SECCOMP_RET_DATA)),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
  // Must come before the filter: without it the kernel refuses a filter from a process lacking
  // admin rights.
  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return Reason("no new privileges");
  if (::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) != 0) return Reason("seccomp");
  return {};
}

}  // namespace vak::test
