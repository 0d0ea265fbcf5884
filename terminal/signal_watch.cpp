// Signal handlers that only set flags and write one byte to a pipe, so a
// poll on the pipe and the terminal wakes for them. The fatal handler uses
// nothing but tcsetattr, write and raise, which a handler may call.

#include "terminal/signal_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <stdexcept>

namespace vak {
namespace {

volatile sig_atomic_t breakRequested = 0;
volatile sig_atomic_t resized = 0;
volatile sig_atomic_t endRequested = 0;
int wakePipe[2] = {-1, -1};

termios fatalModes;
volatile sig_atomic_t haveFatalModes = 0;
char fatalBytes[256];
volatile sig_atomic_t fatalByteCount = 0;

constexpr int kWatched[] = {SIGINT, SIGWINCH, SIGHUP, SIGTERM};
constexpr int kFatal[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
struct sigaction previous[std::size(kWatched) + std::size(kFatal)];

void Wake() {
  const int savedErrno = errno;
  const char byte = 0;
  // A full pipe already wakes the poll; nothing is lost.
  [[maybe_unused]] ssize_t written = write(wakePipe[1], &byte, 1);
  errno = savedErrno;
}

void OnSignal(int signal) {
  // A termination asked for from outside is a break: a change of many
  // files in progress finishes first, so the door is never left half done.
  if (signal == SIGINT || signal == SIGTERM) breakRequested = 1;
  if (signal == SIGWINCH) resized = 1;
  if (signal == SIGHUP) endRequested = 1;
  Wake();
}

void OnFatalSignal(int signal) {
  if (haveFatalModes) tcsetattr(STDIN_FILENO, TCSANOW, &fatalModes);
  if (fatalByteCount > 0) {
    [[maybe_unused]] ssize_t written = write(STDOUT_FILENO, fatalBytes, fatalByteCount);
  }
  // Installed with SA_RESETHAND and SA_NODEFER: this raise takes the
  // default action (core dump or end).
  raise(signal);
}

void Install(int signal, void (*handler)(int), int flags, struct sigaction* old) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, old);
}

}  // namespace

SignalWatch::SignalWatch() {
  if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::runtime_error(std::string("cannot create a pipe: ") + std::strerror(errno));
  }
  breakRequested = 0;
  resized = 0;
  endRequested = 0;
  haveFatalModes = 0;
  fatalByteCount = 0;
  size_t n = 0;
  // SA_RESTART is left out so that a blocking call returns to the loop.
  for (int signal : kWatched) Install(signal, OnSignal, 0, &previous[n++]);
  for (int signal : kFatal)
    Install(signal, OnFatalSignal, SA_RESETHAND | SA_NODEFER, &previous[n++]);
}

SignalWatch::~SignalWatch() {
  size_t n = 0;
  for (int signal : kWatched) sigaction(signal, &previous[n++], nullptr);
  for (int signal : kFatal) sigaction(signal, &previous[n++], nullptr);
  close(wakePipe[0]);
  close(wakePipe[1]);
  wakePipe[0] = wakePipe[1] = -1;
}

int SignalWatch::WakeDescriptor() const {
  return wakePipe[0];
}

void SignalWatch::DrainWakeups() {
  char buffer[64];
  while (read(wakePipe[0], buffer, sizeof buffer) > 0) {
  }
}

bool SignalWatch::TakeBreak() {
  if (!breakRequested) return false;
  breakRequested = 0;
  return true;
}

bool SignalWatch::TakeResize() {
  if (!resized) return false;
  resized = 0;
  return true;
}

bool SignalWatch::EndRequested() const {
  return endRequested != 0;
}

void SignalWatch::SetFatalRestore(const termios& cookedModes, std::string_view resetBytes) {
  fatalByteCount = 0;
  fatalModes = cookedModes;
  haveFatalModes = 1;
  const size_t count = std::min(resetBytes.size(), sizeof fatalBytes);
  std::memcpy(fatalBytes, resetBytes.data(), count);
  fatalByteCount = static_cast<sig_atomic_t>(count);
}

}  // namespace vak
