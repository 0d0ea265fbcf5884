#!/usr/bin/env python3
"""The command line of the real vakedit binary, run as a script or cron
job runs it: standard input from /dev/null, standard output and error
captured (so neither is a terminal), in a fresh copy of a door.

  cli_commands.py --vakedit PATH --door DIR CASE   run one case
  cli_commands.py --list                          name every case

Exit status 0 passed, 1 failed, 77 skipped (a case on a terminal, no tmux).
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from vakedit_e2e import CaseFailed, Pane, check, check_ended, run_cases, wait_for_menu  # noqa: E402
from browser_e2e import wait_for_room  # noqa: E402

COMMANDS = ["nodes", "help"]


class Door:
    """A fresh copy of the demo door in a folder of its own, removed after."""

    def __init__(self, args):
        self.args = args

    def __enter__(self):
        self.top = tempfile.mkdtemp(prefix="vak-cli-")
        self.path = os.path.join(self.top, "door")
        shutil.copytree(self.args.door, self.path)
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.top, ignore_errors=True)

    def run(self, *arguments, cwd=None):
        return run(self.args, "-C", self.path, *arguments, cwd=cwd)


def run(args, *arguments, cwd=None):
    return subprocess.run([args.vakedit, *arguments], stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, errors="replace",
                          cwd=cwd or tempfile.gettempdir(), timeout=30)


def show(result):
    return f"status {result.returncode}\nstdout:\n{result.stdout}\nstderr:\n{result.stderr}"


def expect_status(result, status):
    check(result.returncode == status, f"expected status {status}; got {show(result)}")


def expect_one_line_error(result, status, *words):
    """A refused command line: nothing on standard output, one line on
    standard error holding every word, the status."""
    expect_status(result, status)
    check(result.stdout == "", f"standard output should be empty; got {show(result)}")
    lines = result.stderr.splitlines()
    check(len(lines) == 1 and lines[0].startswith("vakedit: "),
          f"expected one 'vakedit: ' line on standard error; got {show(result)}")
    for word in words:
        check(word in lines[0], f"the line should name {word!r}; got {show(result)}")


# --- help and version -------------------------------------------------------

def case_help_lists_every_command(args):
    for spelling in (["--help"], ["-h"], ["help"]):
        result = run(args, *spelling)
        expect_status(result, 0)
        check(result.stderr == "", f"{spelling}: nothing on standard error; got {show(result)}")
        listed = result.stdout.split("Commands:")[-1]
        for command in COMMANDS:
            check(f"\n  {command} " in listed, f"{spelling} should list {command}: {show(result)}")
        for word in ("-C,--door DIR", "--version", "--quiet", "255"):
            check(word in result.stdout, f"{spelling} should mention {word}: {show(result)}")


def case_help_of_one_command(args):
    for command in COMMANDS:
        for spelling in (["help", command], [command, "--help"]):
            result = run(args, *spelling)
            expect_status(result, 0)
            check(f"Usage: vakedit {command}" in result.stdout,
                  f"{spelling} should show the usage of {command}: {show(result)}")


def case_version(args):
    result = run(args, "--version")
    expect_status(result, 0)
    check(result.stdout == "vakedit 1.0.0\n", f"the version line: {show(result)}")


# --- refused command lines ----------------------------------------------------

def case_refused_command_lines(args):
    # (arguments, words the one line must hold)
    table = [
        (["frob"], ["unknown command", "'frob'", "--help"]),
        (["--frob"], ["unknown option", "'--frob'", "--help"]),
        (["nodes", "--frob"], ["nodes", "unknown option", "'--frob'", "help nodes"]),
        (["nodes", "extra"], ["nodes", "'extra'", "help nodes"]),
        (["help", "frob"], ["unknown command", "'frob'", "--help"]),
        (["-C"], ["--door", "--help"]),
        (["nodes", "--release", "x"], ["--release", "--help"]),
    ]
    with Door(args) as door:
        for arguments, words in table:
            expect_one_line_error(run(args, "-C", door.path, *arguments), 2, *words)


def case_missing_or_unreadable_door(args):
    with Door(args) as door:
        missing = os.path.join(door.top, "no-such-door")
        a_file = os.path.join(door.path, "VAK.DAT")
        for path, reason in ((missing, "no such file or directory"), (a_file, "not a directory")):
            for command in ([], ["nodes"]):
                result = run(args, "-C", path, *command)
                expect_one_line_error(result, 2, path, reason)
        if os.geteuid() != 0:
            os.chmod(door.path, 0)
            try:
                expect_one_line_error(run(args, "-C", door.path, "nodes"), 2, "permission denied")
            finally:
                os.chmod(door.path, 0o755)


# --- the interactive program ---------------------------------------------------

def case_interactive_in_door_argument(args):
    """-C and --door start the screens in the door named, from a folder that
    is no door: the browser shows the door's room 1, and Q ends with 0."""
    for option in ("-C", "--door"):
        pane = Pane(args.vakedit, args.door, "interactive-door")
        pane.arguments = (option, pane.door)
        pane.cwd = pane.root
        with pane:
            wait_for_menu(pane)
            pane.keys("e")
            wait_for_room(pane, 1, "The Gate of Hollowhour House")
            pane.keys("M-k")
            wait_for_menu(pane)
            pane.keys("q")
            check_ended(pane, 0)


# Cases that need a terminal, given by tmux.
NEEDS_TMUX = {"interactive_in_door_argument"}

CASES = {
    "help_lists_every_command": case_help_lists_every_command,
    "help_of_one_command": case_help_of_one_command,
    "version": case_version,
    "refused_command_lines": case_refused_command_lines,
    "missing_or_unreadable_door": case_missing_or_unreadable_door,
    "interactive_in_door_argument": case_interactive_in_door_argument,
}


if __name__ == "__main__":
    sys.exit(run_cases(CASES, __doc__, without_tmux=[c for c in CASES if c not in NEEDS_TMUX]))
