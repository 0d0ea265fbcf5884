#!/usr/bin/env python3
"""The command line of the real vakedit binary, run as a script or cron
job runs it: standard input from /dev/null, standard output and error
captured (so neither is a terminal), in a fresh copy of a door.

  cli_commands.py --vakedit PATH --door DIR CASE   run one case
  cli_commands.py --list                          name every case

Exit status 0 passed, 1 failed, 77 skipped (a case on a terminal, no tmux).
"""

import fcntl
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from vakedit_e2e import (  # noqa: E402
    CaseFailed,
    CaseSkipped,
    Pane,
    check,
    check_ended,
    run_cases,
    wait_for_menu,
)
from browser_e2e import wait_for_room  # noqa: E402

COMMANDS = ["check", "nodes", "help"]
CRLF = "\r\n"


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
    return subprocess.run([os.path.abspath(args.vakedit), *arguments], stdin=subprocess.DEVNULL,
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
        (["nodes", "--release", "x"], ["nodes: --release must be a node number", "'x'", "help nodes"]),
        (["delete", "010x"], ["delete: ROOM must be a room number from 1 to 32767", "help delete"]),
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


# --- check ---------------------------------------------------------------------

def write(door, name, text, mode="w"):
    with open(os.path.join(door, name), mode, newline="") as f:
        f.write(text)


def add_option(door, room, link_line):
    """Appends an option whose link line is exactly link_line to a room."""
    write(door, f"RM{room}.VAK", CRLF.join(["`O", "A way added by the test", link_line]) + CRLF,
          mode="a")


def new_room(door, number, links=()):
    lines = ["B", f"Room {number}", "3", "Tester", "Text."]
    for link in links:
        lines += ["`O", "Onwards", str(link)]
    write(door, f"RM{number}.VAK", CRLF.join(lines) + CRLF)


def rewrite_room(door, number, change):
    path = os.path.join(door, f"RM{number}.VAK")
    with open(path, "rb") as f:
        data = f.read()
    with open(path, "wb") as f:
        f.write(change(data))


def set_count(door, count):
    write(door, "VAK.DAT", CRLF.join([str(count), "0", "0", "0"]) + CRLF)


def make_orphan(door):
    set_count(door, 23)
    new_room(door, 23, [1])


def make_unreadable_room(door):
    os.remove(os.path.join(door, "RM22.VAK"))
    os.mkdir(os.path.join(door, "RM22.VAK"))


def json_lines(result):
    """A --json output: every line an object, a summary last; the others and
    the summary."""
    objects = []
    for line in result.stdout.splitlines():
        try:
            objects.append(json.loads(line))
        except ValueError:
            raise CaseFailed(f"a line that is no JSON: {line!r}\n{show(result)}")
    check(objects and objects[-1].get("kind") == "summary", f"no summary last: {show(result)}")
    return objects[:-1], objects[-1]


def check_json(door):
    """check --json: the result, its findings and its summary."""
    result = door.run("check", "--json")
    return (result, *json_lines(result))


# Each kind on a copy of the demo door made to have it: (kind, how, the
# findings (kind, room, option, file) that must be there). Nothing else may
# be found on that door.
KIND_CASES = [
    ("missing-room", lambda d: (set_count(d, 25), add_option(d, 1, "24")),
     [("missing-room", 1, 5, "RM1.VAK")] + [("gap", n, None, f"RM{n}.VAK") for n in (23, 24, 25)]),
    ("link-above-count", lambda d: add_option(d, 1, "40"),
     [("link-above-count", 1, 5, "RM1.VAK")]),
    ("bad-link", lambda d: add_option(d, 1, "north"), [("bad-link", 1, 5, "RM1.VAK")]),
    ("negative-link", lambda d: add_option(d, 1, "-3"), [("negative-link", 1, 5, "RM1.VAK")]),
    ("inexact-link", lambda d: add_option(d, 1, " 2"), [("inexact-link", 1, 5, "RM1.VAK")]),
    # A marker inside a body line is an option to callers as much as one on
    # a line of its own.
    ("inline-option-link", lambda d: write(d, "RM1.VAK", CRLF.join(
        ["A door in the wall. `O", "Through the wall", "40"]) + CRLF, mode="a"),
     [("link-above-count", 1, 5, "RM1.VAK")]),
    ("orphan", make_orphan, [("orphan", 23, None, "RM23.VAK")]),
    ("stray-room", lambda d: new_room(d, 23, [1]), [("stray-room", 23, None, "RM23.VAK")]),
    # A room deleted by hand, no link left to it; a notice, check still ends with 0.
    ("gap", lambda d: set_count(d, 23), [("gap", 23, None, "RM23.VAK")]),
    ("two-spellings-room", lambda d: shutil.copy(os.path.join(d, "RM3.VAK"),
                                                 os.path.join(d, "rm3.vak")),
     [("two-spellings", 3, None, "RM3.VAK")]),
    ("two-spellings-data", lambda d: shutil.copy(os.path.join(d, "VAK.CFG"),
                                                 os.path.join(d, "vak.cfg")),
     [("two-spellings", None, None, "VAK.CFG")]),
    ("lone-lf", lambda d: rewrite_room(d, 22, lambda b: b.replace(b"mid-swing.\r\n", b"mid-swing.\n")),
     [("lone-lf", 22, None, "RM22.VAK")]),
    ("long-line", lambda d: rewrite_room(d, 22, lambda b: b.replace(
        b"Sundial\r\n", b"Sundial\r\n" + b"x" * 300 + b"\r\n", 1)),
     [("long-line", 22, None, "RM22.VAK")]),
    ("too-many-lines", lambda d: rewrite_room(d, 22, lambda b: b.replace(
        b"Sundial\r\n", b"Sundial\r\n" + b"More.\r\n" * 100, 1)),
     [("too-many-lines", 22, None, "RM22.VAK")]),
    ("short-header", lambda d: write(d, "RM22.VAK", "F" + CRLF + "The Thirteenth Hour" + CRLF),
     [("short-header", 22, None, "RM22.VAK")]),
    ("unreadable-room", make_unreadable_room, [("unreadable-room", 22, None, "RM22.VAK")]),
    ("count-file-not-a-number", lambda d: write(d, "VAK.DAT", CRLF.join(["22", "x", "0", "0"]) + CRLF),
     [("bad-count-file", None, None, "VAK.DAT")]),
    ("count-file-short", lambda d: write(d, "VAK.DAT", "22" + CRLF),
     [("bad-count-file", None, None, "VAK.DAT")]),
    ("no-sysop-names", lambda d: write(d, "VAK.CFG", "SYSOPFIRST Rosalind" + CRLF),
     [("no-sysop-names", None, None, "VAK.CFG")]),
    ("no-sysop-names-file", lambda d: os.remove(os.path.join(d, "VAK.CFG")),
     [("no-sysop-names", None, None, "VAK.CFG")]),
    ("no-node-table", lambda d: os.remove(os.path.join(d, "NODES.VAK")),
     [("no-node-table", None, None, "NODES.VAK")]),
    # Room 1's option 1 leads to room 2: a page committed, its claim left.
    ("stale-claim-linked", lambda d: write(d, "NODES.VAK", CRLF.join(
        ["0", "0", "1", "1", "END"]) + CRLF), [("stale-claim", 1, 1, "NODES.VAK")]),
    ("stale-claim-room-gone", lambda d: write(d, "NODES.VAK", CRLF.join(
        ["0", "0", "0", "0", "40", "2", "END"]) + CRLF), [("stale-claim", 40, 2, "NODES.VAK")]),
    ("bad-node-table", lambda d: write(d, "NODES.VAK", CRLF.join(["0", "0", "0", "0"]) + CRLF),
     [("bad-node-table", None, None, "NODES.VAK")]),
    ("leftover-temporary", lambda d: write(d, "~VAK00000001.TMP", "half"),
     [("leftover-work-file", None, None, "~VAK00000001.TMP")]),
    ("leftover-journal", lambda d: os.mkdir(os.path.join(d, "~VAKJRNL")),
     [("leftover-work-file", None, None, "~VAKJRNL")]),
    ("leftover-import", lambda d: write(d, "~VAKIMP.JNL", ""),
     [("leftover-work-file", None, None, "~VAKIMP.JNL")]),
    ("leftover-page", lambda d: write(d, "WORK0.VAK", "B" + CRLF),
     [("leftover-work-file", None, None, "WORK0.VAK")]),
]


# Kinds of a link that leads somewhere, whose finding names the room it
# leads to in "target".
LINK_KINDS = {"missing-room", "link-above-count", "negative-link", "inexact-link"}
# Kinds that tell the sysop of something without being a fault.
NOTICES = {"gap"}


def case_check_finds_each_kind(args, how, expected):
    with Door(args) as door:
        how(door.path)
        result, findings, summary = check_json(door)
        expect_status(result, 0 if all(kind in NOTICES for kind, *_ in expected) else 1)
        got = [(f["kind"], f["room"], f["option"], f["file"]) for f in findings]
        for finding in expected:
            check(finding in got, f"expected {finding}; got {show(result)}")
        kinds = {kind for kind, *_ in expected}
        check(all(f["kind"] in kinds for f in findings), f"other findings too: {show(result)}")
        for f in findings:
            check(set(f) == {"kind", "room", "option", "file", "target", "detail"} and f["detail"],
                  f"the fields of {f}")
            check((f["target"] is not None) == (f["kind"] in LINK_KINDS), f"the target of {f}")
        check(summary["findings"] == len(findings) and
              sum(summary["counts"].values()) == len(findings), f"the summary: {show(result)}")


def case_check_names_the_target_and_the_count_line(args):
    """A link finding carries the room it leads to in a field of its own;
    a count file line that is no number is named, with its text unless the
    count file is a link (its target may be any file the job can read)."""
    with Door(args) as door:
        add_option(door.path, 1, "40")
        result, findings, _ = check_json(door)
        check([f["target"] for f in findings] == [40], show(result))
        write(door.path, "VAK.DAT", CRLF.join(["22", "", "0", "zero", "0"]) + CRLF)
        result, findings, _ = check_json(door)
        got = {f["kind"]: f for f in findings}
        check(got["bad-count-file"]["detail"].startswith("line 4 is not a number ('zero')"),
              show(result))
        secret = os.path.join(door.top, "secret")
        write(door.top, "secret", CRLF.join(["22", "hunter2", "0", "0"]) + CRLF)
        os.remove(os.path.join(door.path, "VAK.DAT"))
        os.symlink(secret, os.path.join(door.path, "VAK.DAT"))
        result = door.run("check")
        expect_status(result, 1)
        check("bad-count-file: VAK.DAT: line 2 is not a number," in result.stdout and
              "hunter2" not in result.stdout, show(result))


def case_check_clean_door(args):
    """The demo door has no finding, in either form, and check changes no
    byte of it (a lock file of its own aside)."""
    with Door(args) as door:
        before = door_bytes(door.path)
        result = door.run("check")
        expect_status(result, 0)
        check(result.stdout == "checked 22 rooms: no findings\n", show(result))
        result, findings, summary = check_json(door)
        expect_status(result, 0)
        check(findings == [] and summary == {"kind": "summary", "rooms": 22, "findings": 0,
                                             "counts": {}}, show(result))
        check(door_bytes(door.path) == before, "check changed the door")


def door_bytes(path):
    files = {}
    for name in os.listdir(path):
        full = os.path.join(path, name)
        if name.upper().endswith(".LCK") or not os.path.isfile(full):
            continue
        with open(full, "rb") as f:
            files[name] = f.read()
    return files


def case_check_text_sorted(args):
    """One line per finding, by room, then those of no room by file name,
    and a summary of the counts by kind."""
    with Door(args) as door:
        add_option(door.path, 5, "40")
        add_option(door.path, 2, "-1")
        new_room(door.path, 23)
        write(door.path, "WORK0.VAK", "B" + CRLF)
        os.remove(os.path.join(door.path, "NODES.VAK"))
        result = door.run("check")
        expect_status(result, 1)
        lines = result.stdout.splitlines()
        check(lines[:-1] == [
            "negative-link: room 2, option 6 (RM2.VAK): links to room -1",
            "link-above-count: room 5, option 5 (RM5.VAK): links to room 40, above the count of 22",
            "stray-room: room 23 (RM23.VAK): above the count of 22: "
            "the browser cannot open it by number",
            "no-node-table: NODES.VAK: no node table: no node can claim an option to write a page",
            "leftover-work-file: WORK0.VAK: a page typed in a vakedit cut short; "
            "typing the next page replaces it",
        ], show(result))
        check(lines[-1] == "checked 23 rooms: 5 findings (1 link-above-count, 1 negative-link, "
                           "1 stray-room, 1 no-node-table, 1 leftover-work-file)", show(result))


def case_check_held_work_files(args):
    """A page another copy of vakedit is typing (WORK0.LCK held) is no
    leftover; nor is a door whose lock another copy holds shared."""
    with Door(args) as door:
        write(door.path, "WORK0.VAK", "B" + CRLF)
        with open(os.path.join(door.path, "WORK0.LCK"), "w") as work_lock, \
                open(os.path.join(door.path, "VAKEDIT.LCK"), "w") as program_lock:
            fcntl.flock(work_lock, fcntl.LOCK_EX)
            fcntl.flock(program_lock, fcntl.LOCK_SH)
            expect_status(door.run("check"), 0)


def case_temporaries_held_or_left(args):
    """A temporary that a writer holds (flocked, as every copy holds its own
    while it writes) is neither reported by check nor removed by the next
    change's recovery; one that no writer holds, left by a kill, is both."""
    with Door(args) as door:
        left, held = "~VAK00000001.TMP", "~VAK00000002.TMP"
        write(door.path, left, "half")
        write(door.path, held, "being written")

        def reported():
            findings = check_json(door)[1]
            return sorted(f["file"] for f in findings if f["kind"] == "leftover-work-file")

        with open(os.path.join(door.path, held)) as writer:
            fcntl.flock(writer, fcntl.LOCK_EX)
            check(reported() == [left], f"check reported {reported()}")
            door.run("repair")
            names = os.listdir(door.path)
            check(left not in names and held in names, f"after repair: {sorted(names)}")
        check(reported() == [held], f"check reported {reported()} once the writer let go")


def case_check_refuses_while_changed(args):
    """While another copy holds the program lock exclusively (a compaction),
    check and nodes refuse with one line and status 1."""
    with Door(args) as door:
        with open(os.path.join(door.path, "VAKEDIT.LCK"), "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            for command in (["check"], ["check", "--json"], ["nodes"], ["nodes", "--release", "1"]):
                expect_one_line_error(door.run(*command), 1, "another copy of vakedit")


def case_check_failed_read(args):
    """A data file that cannot be read ends the job with one line naming the
    file and the failure and status 3, never the run-time error report."""
    with Door(args) as door:
        os.remove(os.path.join(door.path, "NODES.VAK"))
        os.mkdir(os.path.join(door.path, "NODES.VAK"))
        result = door.run("check")
        expect_status(result, 3)
        check(result.stderr == "vakedit: NODES.VAK: cannot open: access denied\n" and
              "Runtime error" not in result.stdout, show(result))


def case_check_large_door_in_order(args):
    """A door large enough to be read in stretches side by side still gives
    its findings by room: those read in different stretches, the orphans
    found after all rooms and a claim on a room, merged in one order."""
    with Door(args) as door:
        rooms = 9003
        for number in range(1, rooms + 1):
            new_room(door.path, number, [number % 9000 + 1])
        set_count(door.path, rooms)
        add_option(door.path, 2000, "9500")
        add_option(door.path, 8000, "x")
        write(door.path, "NODES.VAK", CRLF.join(["0", "0", "3000", "1", "END"]) + CRLF)
        result, findings, summary = check_json(door)
        expect_status(result, 1)
        got = [(f["kind"], f["room"]) for f in findings]
        check(got == [("link-above-count", 2000), ("stale-claim", 3000), ("bad-link", 8000),
                      ("orphan", 9001), ("orphan", 9002), ("orphan", 9003)], show(result))
        check(summary["rooms"] == rooms, show(result))


# --- nodes ---------------------------------------------------------------------

# Node 1 writes the page behind room 1's empty option 4 (live); node 2's
# claim is on option 1, which leads to room 2 already (stale).
CLAIMS = CRLF.join(["0", "0", "1", "4", "1", "1", "\x1b[2J", "0", "END"]) + CRLF


def case_nodes_lists_the_table(args):
    with Door(args) as door:
        write(door.path, "NODES.VAK", CLAIMS)
        result = door.run("nodes")
        expect_status(result, 0)
        rows = [line.split(None, 3) for line in result.stdout.splitlines()]
        check(rows == [["node", "room", "option", "state"],
                       ["0", "0", "0", "free"],
                       ["1", "1", "4", "writing"],
                       ["2", "1", "1", "stale (option 1 of room 1 is no longer 0)"],
                       ["3", "?[2J", "0", "free"]], show(result))


def case_own_node_claim_lives_with_its_page_lock(args):
    """Node 0 is every copy of vakedit, which holds WORK0.LCK for as long as
    its sysop writes the page: without a holder the claim was left by a
    copy that crashed, and nodes, check and repair all call it stale."""
    own = CRLF.join(["1", "4", "0", "0", "END"]) + CRLF
    for held in (False, True):
        with Door(args) as door:
            write(door.path, "NODES.VAK", own)
            with open(os.path.join(door.path, "WORK0.LCK"), "a") as lock:
                if held:
                    fcntl.flock(lock, fcntl.LOCK_EX)
                result = door.run("nodes")
                expect_status(result, 0)
                row = result.stdout.splitlines()[1].split(None, 3)
                state = "writing" if held else "stale (no copy of vakedit holds WORK0.LCK)"
                check(row == ["0", "1", "4", state], f"held={held}: {show(result)}")
                result, findings, _ = check_json(door)
                stale = [(f["kind"], f["room"], f["option"]) for f in findings
                         if f["kind"] == "stale-claim"]
                check(stale == ([] if held else [("stale-claim", 1, 4)]),
                      f"held={held}: {show(result)}")
                door.run("repair")
                with open(os.path.join(door.path, "NODES.VAK"), newline="") as f:
                    table = f.read()
                freed = CRLF.join(["0", "0", "0", "0", "END"]) + CRLF
                check(table == (own if held else freed), f"held={held}: the table {table!r}")


def case_nodes_release(args):
    """--release N frees that node's entry and leaves every other line as
    it was; a node out of the table is refused with status 1."""
    with Door(args) as door:
        write(door.path, "NODES.VAK", CLAIMS)
        result = door.run("nodes", "--release", "1")
        expect_status(result, 0)
        check(result.stdout == "released the claim of node 1\n", show(result))
        with open(os.path.join(door.path, "NODES.VAK"), newline="") as f:
            check(f.read() == CRLF.join(["0", "0", "0", "0", "1", "1", "\x1b[2J", "0", "END"]) + CRLF,
                  "the table after the release")
        result = door.run("nodes", "--release", "0")
        expect_status(result, 0)
        check(result.stdout == "node 0 holds no claim\n", show(result))
        expect_one_line_error(door.run("nodes", "--release", "9"), 1, "no node 9")


def case_nodes_without_table(args):
    with Door(args) as door:
        os.remove(os.path.join(door.path, "NODES.VAK"))
        expect_one_line_error(door.run("nodes"), 1, "NODES.VAK")


# Each room's open held up this long (microseconds) by strace, so that a
# check of a small door runs for seconds, long enough for the bar.
SLOW_OPEN = ["-f", "-o", "/dev/null", "-e", "inject=openat:delay_exit=1000"]
SLOW_ROOMS = 3000


def need_strace():
    if shutil.which("strace") is None:
        raise CaseSkipped("strace is not installed")


def slow_door(path):
    for number in range(1, SLOW_ROOMS + 1):
        new_room(path, number, [number % SLOW_ROOMS + 1])
    set_count(path, SLOW_ROOMS)


def case_cron_no_progress(args):
    """As cron runs it: no terminal, standard input from /dev/null, standard
    error to a file. A check that runs for seconds shows no progress."""
    need_strace()
    with Door(args) as door:
        slow_door(door.path)
        with open(os.path.join(door.top, "stderr"), "w+") as err:
            result = subprocess.run(["strace", *SLOW_OPEN, os.path.abspath(args.vakedit), "-C",
                                     door.path, "check"], stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=err, timeout=60)
            err.seek(0)
            check(err.read() == "", "progress or diagnostics on standard error")
        expect_status(result, 0)


def case_progress_on_terminal(args):
    """On a terminal the same check shows its bar on standard error while it
    runs (rooms done of all, the rate), and with --quiet shows none."""
    need_strace()
    for quiet, shown in (((), True), (("--quiet",), False)):
        pane = Pane(shutil.which("strace"), args.door, "progress")
        slow_door(pane.door)
        pane.arguments = (*SLOW_OPEN, os.path.abspath(args.vakedit), *quiet, "check")
        with pane:
            seen = False
            while not os.path.exists(pane.path("status")):
                seen = seen or re.search(r"\d+/3000 rooms +\d+/s", pane.text()) is not None
                time.sleep(0.05)
            check(pane.wait_exit() == 0, "check did not end with 0")
            check(seen == shown, f"quiet={quiet}: bar seen {seen}; the pane shows:\n{pane.text()}")
            check("checked 3000 rooms: no findings" in pane.text(), pane.text())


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
NEEDS_TMUX = {"interactive_in_door_argument", "progress_on_terminal"}

CASES = {
    "help_lists_every_command": case_help_lists_every_command,
    "help_of_one_command": case_help_of_one_command,
    "version": case_version,
    "refused_command_lines": case_refused_command_lines,
    "missing_or_unreadable_door": case_missing_or_unreadable_door,
    "interactive_in_door_argument": case_interactive_in_door_argument,
    **{f"check_finds.{name}": (lambda a, h=how, e=expected: case_check_finds_each_kind(a, h, e))
       for name, how, expected in KIND_CASES},
    "check_clean_door": case_check_clean_door,
    "check_names_the_target_and_the_count_line": case_check_names_the_target_and_the_count_line,
    "check_text_sorted": case_check_text_sorted,
    "check_held_work_files": case_check_held_work_files,
    "temporaries_held_or_left": case_temporaries_held_or_left,
    "check_refuses_while_changed": case_check_refuses_while_changed,
    "check_failed_read": case_check_failed_read,
    "check_large_door_in_order": case_check_large_door_in_order,
    "cron_no_progress": case_cron_no_progress,
    "nodes_lists_the_table": case_nodes_lists_the_table,
    "nodes_release": case_nodes_release,
    "own_node_claim_lives_with_its_page_lock": case_own_node_claim_lives_with_its_page_lock,
    "nodes_without_table": case_nodes_without_table,
    "progress_on_terminal": case_progress_on_terminal,
}


if __name__ == "__main__":
    sys.exit(run_cases(CASES, __doc__, without_tmux=[c for c in CASES if c not in NEEDS_TMUX]))
