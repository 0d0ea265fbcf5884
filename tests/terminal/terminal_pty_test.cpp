// The terminal's input loop on a real pseudo-terminal: a child process takes
// the terminal over while the test types into the other side, sends signals
// or hangs up. The child reports by its exit status, a failed step's number.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "terminal/terminal.h"

namespace vak {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// What a child does with its terminal: 0 when every step held, else the
// number of the step that failed.
using Scenario = std::function<int(Terminal&)>;
// What the test does meanwhile on the master side.
using Driver = std::function<void(int master, pid_t child)>;

// Reads and throws away what the child paints, for `time`, so that its
// writes never block on a full terminal.
void Drain(int master, milliseconds time) {
  const auto end = steady_clock::now() + time;
  char buffer[4096];
  for (auto now = steady_clock::now(); now < end; now = steady_clock::now()) {
    pollfd watched{master, POLLIN, 0};
    const int left = static_cast<int>(std::chrono::ceil<milliseconds>(end - now).count());
    if (poll(&watched, 1, left) <= 0) continue;
    if (read(master, buffer, sizeof buffer) <= 0) return;
  }
}

// Waits (up to a few seconds) until the child first paints, which it does
// from its first wait for keys, the terminal in raw mode by then.
void WaitForFirstPaint(int master) {
  pollfd watched{master, POLLIN, 0};
  ASSERT_EQ(poll(&watched, 1, 5000), 1) << "the child painted nothing";
  Drain(master, milliseconds(50));
}

void Type(int master, const std::string& bytes) {
  ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Runs `scenario` in a child on a new 80x25 pseudo-terminal and `driver`
// here; returns the child's exit status (-1 when it did not exit).
int RunOnTerminal(const Scenario& scenario, const Driver& driver) {
  const int savedError = dup(STDERR_FILENO);
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child == 0) {
    dup2(savedError, STDERR_FILENO);  // failures show in the test's output
    setenv("TERM", "xterm-256color", 1);
    int status = 99;
    try {
      std::unique_ptr<Terminal> terminal = Terminal::Open();
      status = scenario(*terminal);
      terminal->Restore(Screen());
    } catch (const std::exception& error) {
      std::fprintf(stderr, "child: %s\n", error.what());
    }
    _exit(status);
  }
  close(savedError);
  if (child < 0) return -1;
  WaitForFirstPaint(master);
  driver(master, child);
  Drain(master, milliseconds(100));
  close(master);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TerminalOnPty, KeysArriveDecoded) {
  const Scenario scenario = [](Terminal& terminal) {
    std::deque<Key> keys;
    Screen screen;
    while (keys.size() < 3) {
      if (!terminal.WaitForKeys(screen, keys)) return 1;
    }
    if (keys[0] != NormalKey('a')) return 2;
    if (keys[1] != ExtendedKey(0x51)) return 3;  // Page Down
    if (keys[2] != NormalKey(8)) return 4;       // Backspace, sent as DEL
    return 0;
  };
  EXPECT_EQ(RunOnTerminal(scenario, [](int master, pid_t) { Type(master, "a\x1b[6~\x7f"); }), 0);
}

TEST(TerminalOnPty, EscAloneArrivesAfterItsDelay) {
  const Scenario scenario = [](Terminal& terminal) {
    std::deque<Key> keys;
    Screen screen;
    if (!terminal.WaitForKeys(screen, keys)) return 1;
    return keys.size() == 1 && keys[0] == NormalKey(27) ? 0 : 2;
  };
  EXPECT_EQ(RunOnTerminal(scenario, [](int master, pid_t) { Type(master, "\x1b"); }), 0);
}

// A SIGINT from outside ends one wait with no key; the break is taken once,
// and the next wait waits for a key again instead of returning at once.
TEST(TerminalOnPty, BreakFromOutsideWakesOneWait) {
  const Scenario scenario = [](Terminal& terminal) {
    std::deque<Key> keys;
    Screen screen;
    if (!terminal.WaitForKeys(screen, keys) || !keys.empty()) return 1;
    if (!terminal.WaitForKeys(screen, keys) || keys.size() != 1) return 2;
    if (!terminal.TakeBreakRequest()) return 3;
    if (terminal.TakeBreakRequest()) return 4;
    return 0;
  };
  const Driver driver = [](int master, pid_t child) {
    kill(child, SIGINT);
    Drain(master, milliseconds(200));
    Type(master, "x");
  };
  EXPECT_EQ(RunOnTerminal(scenario, driver), 0);
}

// Once the terminal is gone every wait ends at once: no key can come.
TEST(TerminalOnPty, HangUpEndsEveryWait) {
  const Scenario scenario = [](Terminal& terminal) {
    std::deque<Key> keys;
    Screen screen;
    if (terminal.WaitForKeys(screen, keys)) return 1;
    if (terminal.WaitForKeys(screen, keys)) return 2;
    return 0;
  };
  // RunOnTerminal hangs up (closes the master side) once the driver is done.
  EXPECT_EQ(RunOnTerminal(scenario, [](int, pid_t) {}), 0);
}

TEST(TerminalOnPty, OpenRefusesWhatIsNotATerminal) {
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    try {
      Terminal::Open();
    } catch (const TerminalError& error) {
      _exit(std::string(error.what()) == "standard input is not a terminal" ? 0 : 2);
    }
    _exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace vak
