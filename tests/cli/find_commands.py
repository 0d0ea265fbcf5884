#!/usr/bin/env python3
"""find and stats of the real vakedit binary on a small fixture door, run
as a script runs them (standard input from /dev/null, the output captured),
or on a pseudo-terminal where the output's look on a terminal is the point.

  find_commands.py --vakedit PATH --door DIR CASE   run one case
  find_commands.py --list                          name every case

Exit status 0 passed, 1 failed.
"""

import contextlib
import fcntl
import json
import os
import pty
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from cli_commands import json_lines, show  # noqa: E402
from vakedit_e2e import check, run_cases  # noqa: E402

CRLF = b"\r\n"
HIGHLIGHT_ON, HIGHLIGHT_OFF = "\x1b[7m", "\x1b[27m"

# The fixture: markup in a body word, in a title and in a label, the
# sysop's names, a code page 437 letter, an unknown code, a link line that
# holds a word, authors that differ in case, an unwritten option, an
# orphan without options. Room 1 leads to 2, 2 to 4, 4 to 3.
ROOMS = {
    1: [b"B", b"Entrance", b"3", b"Ann", b"Welcome, `N `L, to the coast.",
        b"`O", b"Climb to the lighthouse", b"2", b"`O", b"Dig a hole", b"0"],
    2: [b"B", b"li`Eght house", b"3", b"Vandal", b"The li`Egh`Fthouse lamp turns.",
        b"Caf\x82 au lait.", b"`O", b"Back", b"1", b"`O", b"Up the stairs", b"4"],
    3: [b"B", b"Cellar", b"3", b"vandal", b"A `Xsecret word here.",
        b"`O", b"Go `Ewest", b"lighthouse"],
    4: [b"B", b"Tower", b"3", b"Ben", b"The Lighthouse keeper.", b"`O", b"Down", b"3"],
    5: [b"B", b"Lonely", b"3", b"Ben", b"Nobody comes here."],
}
# Room file times (local time); room 5 keeps the time it was written.
TIMES = {1: "2020-01-01 12:00", 2: "2023-05-01 12:00", 3: "2023-05-02 12:00",
         4: "2023-05-03 12:00"}


def epoch(text):
    return time.mktime(time.strptime(text, "%Y-%m-%d %H:%M"))


@contextlib.contextmanager
def fixture_door():
    top = tempfile.mkdtemp(prefix="vak-find-")
    path = os.path.join(top, "door")
    os.mkdir(path)
    try:
        write(path, "VAK.DAT", CRLF.join([b"5", b"0", b"0", b"0"]) + CRLF)
        write(path, "VAK.CFG", b"SYSOPFIRST Rosalind\r\nSYSOPLAST Quimby\r\n")
        for room, lines in ROOMS.items():
            write(path, f"RM{room}.VAK", CRLF.join(lines) + CRLF)
        for room, when in TIMES.items():
            os.utime(os.path.join(path, f"RM{room}.VAK"), (epoch(when), epoch(when)))
        yield path
    finally:
        shutil.rmtree(top, ignore_errors=True)


def write(door, name, data):
    with open(os.path.join(door, name), "wb") as f:
        f.write(data)


def run(args, door, *arguments, env=None):
    return subprocess.run([os.path.abspath(args.vakedit), "-C", door, *arguments],
                          stdin=subprocess.DEVNULL, capture_output=True, text=True,
                          errors="replace", timeout=30, env=env)


def rooms_listed(result):
    """The numbers of find -l, the generation line left aside."""
    return [int(line) for line in result.stdout.splitlines() if not line.startswith("#")]


# --- what find finds ----------------------------------------------------------

# (name, arguments, the rooms found)
FIND_CASES = [
    ("plain_word_everywhere", ["lighthouse"], [1, 2, 4]),
    ("capitals_told_apart", ["--case", "Lighthouse"], [4]),
    ("body_only", ["--in", "body", "lighthouse"], [2, 4]),
    ("labels_only", ["--in", "options", "lighthouse"], [1]),
    ("two_places", ["--in", "title,options", "lighthouse"], [1]),
    ("sysop_names_put_in", ["rosalind quimby,"], [1]),
    ("code_page_437_letter", ["café"], [2]),
    ("code_page_437_capital", ["CAFÉ AU"], [2]),
    ("unknown_code_dropped", ["secret word"], [3]),
    ("link_line_never_searched", ["--in", "body,options", "lighthouse"], [1, 2, 4]),
    ("markup_kept_in_label", ["--in", "options", "`Ewest"], [3]),
    ("markup_kept_in_title", ["--in", "title", "li`Eght"], [2]),
    ("markup_gone_from_body", ["--in", "body", "li`E"], []),
    ("regex_anchored_line", ["--regex", "--case", "^The L"], [4]),
    ("regex_across_markup", ["--regex", "li[a-z]+house"], [1, 2, 4]),
    ("author_whole_case_blind", ["--author", "VANDAL"], [2, 3]),
    ("author_part_is_not_whole", ["--author", "Van"], []),
    ("author_by_pattern", ["--regex", "--author", "^v"], [2, 3]),
    ("author_with_text", ["--author", "ben", "keeper"], [4]),
    ("unwritten_option", ["--unwritten"], [1]),
    ("changed_since_span", ["--changed-since", "3d"], [5]),
    ("changed_since_date", ["--changed-since", "2021-01-01"], [2, 3, 4, 5]),
    ("changed_since_date_time", ["--changed-since", "2023-05-02 11:00"], [3, 4, 5]),
    ("filters_together", ["--changed-since", "2021-01-01", "--author", "ben"], [4, 5]),
]


def case_find(args, arguments, expected):
    with fixture_door() as door:
        result = run(args, door, "find", "-l", *arguments)
        check(result.returncode == (0 if expected else 1),
              f"status 0 when found, 1 when not: {show(result)}")
        check(rooms_listed(result) == expected,
              f"{arguments}: expected rooms {expected}; {show(result)}")
        check(result.stderr == "", f"nothing on standard error: {show(result)}")


def case_find_text_lines(args):
    with fixture_door() as door:
        result = run(args, door, "find", "lighthouse")
        check(result.returncode == 0, show(result))
        lines = result.stdout.splitlines()
        expected = [
            "1  Entrance  by Ann  2020-01-01 12:00",
            "    ( 1 ) Climb to the lighthouse",
            "2  li`Eght house  by Vandal  2023-05-01 12:00",
            "    The lighthouse lamp turns.",
            "4  Tower  by Ben  2023-05-03 12:00",
            "    The Lighthouse keeper.",
        ]
        check(lines == expected, f"expected {expected}; {show(result)}")
        check("\x1b" not in result.stdout, f"no marking without a terminal: {show(result)}")


def case_find_json(args):
    with fixture_door() as door:
        result = run(args, door, "find", "--json", "lighthouse")
        check(result.returncode == 0, show(result))
        rooms, summary = json_lines(result)
        check([room["room"] for room in rooms] == [1, 2, 4], show(result))
        check(rooms[0]["title"] == "Entrance" and rooms[0]["author"] == "Ann"
              and rooms[0]["time"] == "2020-01-01 12:00:00", f"room 1: {rooms[0]}")
        check(rooms[0]["matches"] == [{"in": "options", "option": 1,
                                       "text": "Climb to the lighthouse", "spans": [[13, 23]]}],
              f"room 1's match: {rooms[0]}")
        check(rooms[1]["matches"] == [{"in": "body", "line": 5,
                                       "text": "The lighthouse lamp turns.", "spans": [[4, 14]]}],
              f"room 2's match, the file's line 5: {rooms[1]}")
        check(summary["rooms"] == 3 and summary["read"] == 5, f"summary: {summary}")
        cafe = run(args, door, "find", "--json", "caf")
        rooms, _ = json_lines(cafe)
        check(rooms[0]["matches"][0]["text"] == "Café au lait.", f"UTF-8 text: {show(cafe)}")


def on_terminal(args, door, *arguments, env_extra=None):
    """find with its standard output a pseudo-terminal; what it wrote there."""
    env = dict(os.environ)
    env.pop("NO_COLOR", None)
    env.update(env_extra or {})
    leader, follower = pty.openpty()
    process = subprocess.Popen([os.path.abspath(args.vakedit), "-C", door, *arguments],
                               stdin=subprocess.DEVNULL, stdout=follower,
                               stderr=subprocess.DEVNULL, env=env)
    os.close(follower)
    output = b""
    while True:
        try:
            chunk = os.read(leader, 4096)
        except OSError:
            break
        if not chunk:
            break
        output += chunk
    process.wait(timeout=30)
    os.close(leader)
    return output.decode("utf-8", "replace")


def case_find_marks_matches_on_terminal(args):
    with fixture_door() as door:
        marked = on_terminal(args, door, "find", "lighthouse")
        check(f"The {HIGHLIGHT_ON}lighthouse{HIGHLIGHT_OFF} lamp" in marked,
              f"the match marked on a terminal: {marked!r}")
        for arguments, extra in ((["--no-color"], None), ([], {"NO_COLOR": "1"})):
            plain = on_terminal(args, door, "find", *arguments, "lighthouse", env_extra=extra)
            check("The lighthouse lamp" in plain and "\x1b" not in plain,
                  f"{arguments} {extra}: no marking: {plain!r}")


# --- refusals and statuses ------------------------------------------------------

def expect_refusal(result, status, *words):
    check(result.returncode == status, f"expected status {status}: {show(result)}")
    check(result.stdout == "", f"nothing on standard output: {show(result)}")
    lines = result.stderr.splitlines()
    check(len(lines) == 1 and lines[0].startswith("vakedit: "), f"one line: {show(result)}")
    for word in words:
        check(word in lines[0], f"the line should hold {word!r}: {show(result)}")


def case_find_usage_errors(args):
    table = [
        ([], ["TEXT or a filter"]),
        (["--in", "body"], ["--in", "no TEXT"]),
        (["--in", "cellar", "x"], ["--in", "'cellar'"]),
        (["--changed-since", "yesterday", "x"], ["--changed-since", "'yesterday'"]),
        (["--regex", "(unclosed"], ["find: '(unclosed' is no pattern of RE2's syntax",
                                    "missing )"]),
        (["-l", "--json", "x"], ["--rooms-only does not go with --json"]),
    ]
    with fixture_door() as door:
        for arguments, words in table:
            expect_refusal(run(args, door, "find", *arguments), 2, *words)


def entries(path):
    return sorted(os.listdir(path))


def case_no_door_refused_creating_nothing(args):
    with tempfile.TemporaryDirectory() as folder:
        write(folder, "RM1.VAK", CRLF.join(ROOMS[1]) + CRLF)
        before = entries(folder)
        for command in (["find", "lighthouse"], ["stats"]):
            expect_refusal(run(args, folder, *command), 2, "no door", "VAK.DAT")
            check(entries(folder) == before, f"{command} created {entries(folder)}")


def case_door_not_read_whole(args):
    # (how the door is spoiled, words of the line), each exit status 3
    def linked_room(door):
        os.symlink("/etc/passwd", os.path.join(door, "RM6.VAK"))

    def journal(door):
        os.mkdir(os.path.join(door, "~VAKJRNL"))

    def import_journal(door):
        write(door, "~VAKIMP.JNL", b"")

    def unreadable_room(door):
        os.remove(os.path.join(door, "RM4.VAK"))
        os.mkdir(os.path.join(door, "RM4.VAK"))

    table = [(linked_room, ["RM6.VAK", "symbolic link"]), (journal, ["~VAKJRNL"]),
             (import_journal, ["~VAKIMP.JNL"]), (unreadable_room, ["RM4.VAK"])]
    for spoil, words in table:
        for command in (["find", "root"], ["stats"]):
            with fixture_door() as door:
                spoil(door)
                expect_refusal(run(args, door, *command), 3, *words)


def case_another_copy_changing(args):
    with fixture_door() as door:
        with open(os.path.join(door, "VAKEDIT.LCK"), "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            for command in (["find", "lighthouse"], ["stats"]):
                expect_refusal(run(args, door, *command), 3, "another copy")
        check(rooms_listed(run(args, door, "find", "-l", "lighthouse")) == [1, 2, 4],
              "found once the other copy is done")


# --- stats ----------------------------------------------------------------------

def case_stats_text(args):
    with fixture_door() as door:
        result = run(args, door, "stats", "--authors")
        check(result.returncode == 0 and result.stderr == "", show(result))
        for line in ["rooms: 5", "room count: 5", "authors: 4", "words: 23",
                     "options: 5 written, 1 not written yet",
                     "dead ends (rooms without options): 1",
                     "orphans (rooms room 1 does not lead to): 1",
                     "farthest from room 1: 3 options",
                     "oldest room file: room 1, 2020-01-01 12:00"]:
            check(line in result.stdout.splitlines(), f"expected the line {line!r}: {show(result)}")
        table = result.stdout.split("\n\n", 1)[1].splitlines()
        check(table[1].split()[:3] == ["2", "6", "5"] and table[1].endswith("Ben"),
              f"Ben first, 2 rooms, 6 words, newest room 5: {show(result)}")


def case_stats_json(args):
    with fixture_door() as door:
        result = run(args, door, "stats", "--json", "--authors")
        check(result.returncode == 0, show(result))
        authors, summary = json_lines(result)
        check([a["author"] for a in authors][0] == "Ben" and len(authors) == 4, show(result))
        expected = {"rooms": 5, "count": 5, "authors": 4, "words": 23, "optionsWritten": 5,
                    "optionsUnwritten": 1, "deadEnds": 1, "orphans": 1, "farthest": 3}
        for key, value in expected.items():
            check(summary[key] == value, f"{key}: expected {value}; {summary}")
        check(summary["oldest"] == {"room": 1, "time": "2020-01-01 12:00:00"}, f"{summary}")
        check(summary["newest"]["room"] == 5, f"{summary}")


# --- deleting many rooms ------------------------------------------------------

def door_files(door):
    files = {}
    for name in sorted(os.listdir(door)):
        path = os.path.join(door, name)
        if os.path.isfile(path) and name != "VAKEDIT.LCK":
            with open(path, "rb") as f:
                files[name] = f.read()
    return files


def links_of(door, room):
    """The link lines of a room's options, as text."""
    with open(os.path.join(door, f"RM{room}.VAK"), "rb") as f:
        lines = f.read().split(CRLF)
    return [lines[i + 2].decode() for i, line in enumerate(lines) if line == b"`O"]


def count_of(door):
    with open(os.path.join(door, "VAK.DAT"), "rb") as f:
        return int(f.read().split(CRLF)[0])


# (rooms named, the count after, the rooms left, room 1's links after)
MANY_CASES = [
    (["2", "4"], 5, [1, 3, 5], ["0", "0"]),
    (["5", "4"], 3, [1, 2, 3], ["2", "0"]),
    (["3", "5"], 4, [1, 2, 4], ["2", "0"]),
    (["2", "2", "02"], 5, [1, 3, 4, 5], ["0", "0"]),
]


def case_delete_many_in_one_change(args):
    for named, count, left, links in MANY_CASES:
        with fixture_door() as door:
            trace = os.path.join(door, "..", "trace")
            result = subprocess.run(
                ["strace", "-f", "-qq", "-o", trace, "-e", "trace=mkdir,mkdirat",
                 os.path.abspath(args.vakedit), "-C", door, "delete", *named],
                stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=30)
            check(result.returncode == 0, f"{named}: {show(result)}")
            deleted = sorted({int(n) for n in named})
            check(result.stdout.splitlines()[:len(deleted)] ==
                  [f"deleted room {room}" for room in deleted] if len(deleted) > 1 else
                  result.stdout.startswith(f"deleted room {deleted[0]};"),
                  f"{named}: each room named: {show(result)}")
            rooms = sorted(int(n[2:-4]) for n in os.listdir(door) if n.startswith("RM"))
            check(rooms == left, f"{named}: rooms left {rooms}, expected {left}")
            check(count_of(door) == count, f"{named}: count {count_of(door)}, expected {count}")
            check(links_of(door, 1) == links, f"{named}: room 1's links {links_of(door, 1)}")
            with open(trace) as f:
                journals = [line for line in f if "~VAKJRNL" in line and "= 0" in line]
            check(len(journals) == 1, f"{named}: one journal made, not {journals}")


def case_delete_many_refused_whole(args):
    # (arguments, standard input, words of the refusal, status)
    table = [
        (["2", "9"], "", ["room 9 does not exist"], 1),
        (["-"], "", ["standard input holds no room number"], 1),
        (["-"], "# generation 3\n\n", ["holds no room number"], 1),
        (["-"], "2\n9\n", ["room 9 does not exist"], 1),
        (["-"], "2 x4\n", ["standard input", "'x4'"], 1),
        (["2", "abc"], "", ["ROOM must be a room number", "'abc'"], 2),
    ]
    for arguments, given, words, status in table:
        with fixture_door() as door:
            before = door_files(door)
            result = subprocess.run([os.path.abspath(args.vakedit), "-C", door, "delete",
                                     *arguments], input=given, capture_output=True, text=True,
                                    timeout=30)
            expect_refusal(result, status, *words)
            check(door_files(door) == before, f"{arguments} {given!r}: the door changed")


def case_find_into_delete_pipe(args):
    """find -l into delete -, with find's release of its lock held back half
    a second: delete reads its input to the end before it takes the lock,
    and find closes its output only after it has released the lock."""
    with fixture_door() as door:
        vakedit = os.path.abspath(args.vakedit)
        lock = os.path.join(door, "VAKEDIT.LCK")
        open(lock, "w").close()
        finder = subprocess.Popen(
            ["strace", "-f", "-qq", "-o", "/dev/null", "-P", lock,
             "-e", "inject=close,flock:delay_enter=500000", vakedit, "-C", door,
             "find", "-l", "--author", "vandal"],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        deleter = subprocess.run([vakedit, "-C", door, "delete", "-", "--compact"],
                                 stdin=finder.stdout, capture_output=True, text=True,
                                 timeout=60)
        finder.stdout.close()
        finder.wait(timeout=30)
        check(finder.returncode == 0, f"find: {finder.returncode} {finder.stderr.read()!r}")
        check(deleter.returncode == 0, f"delete: {show(deleter)}")
        check(deleter.stdout.splitlines()[:2] == ["deleted room 2", "deleted room 3"],
              f"delete names each room: {show(deleter)}")
        check("compacted the rooms" in deleter.stdout, show(deleter))
        rooms = sorted(int(n[2:-4]) for n in os.listdir(door) if n.startswith("RM"))
        check(rooms == [1, 2, 3], f"rooms 1, 4, 5 renumbered to 1 to 3: {rooms}")


def case_find_list_ends_with_the_generation(args):
    with fixture_door() as door:
        first = run(args, door, "find", "-l", "lighthouse")
        last = first.stdout.splitlines()[-1]
        check(re.fullmatch(r"# generation \d+", last), f"the last line: {show(first)}")
        check(run(args, door, "delete", "5").returncode == 0, "delete 5")
        again = run(args, door, "find", "-l", "lighthouse").stdout.splitlines()[-1]
        check(int(again.split()[-1]) > int(last.split()[-1]),
              f"a delete raises the generation: {last!r} then {again!r}")


def case_stale_list_refused(args):
    """A list made before rooms were removed, renumbered or replaced names
    other rooms now: delete - refuses it whole."""
    for between in (["compact"], ["delete", "5"]):
        with fixture_door() as door:
            os.remove(os.path.join(door, "RM4.VAK"))  # a gap for the compaction
            listed = run(args, door, "find", "-l", "--author", "vandal").stdout
            check(run(args, door, *between).returncode == 0, f"{between}")
            before = door_files(door)
            result = subprocess.run([os.path.abspath(args.vakedit), "-C", door, "delete", "-"],
                                    input=listed, capture_output=True, text=True, timeout=30)
            expect_refusal(result, 1, "since the list", "generation")
            check(door_files(door) == before, f"after {between}: the door changed")
    with fixture_door() as door:
        before = door_files(door)
        result = subprocess.run([os.path.abspath(args.vakedit), "-C", door, "delete", "-"],
                                input="2\n# generation x\n", capture_output=True, text=True,
                                timeout=30)
        expect_refusal(result, 1, "no generation line")
        check(door_files(door) == before, "a bad generation line changed the door")


CASES = {
    **{f"find.{name}": (lambda a, arguments=arguments, rooms=rooms: case_find(a, arguments, rooms))
       for name, arguments, rooms in FIND_CASES},
    "find_text_lines": case_find_text_lines,
    "find_json": case_find_json,
    "find_marks_matches_on_terminal": case_find_marks_matches_on_terminal,
    "find_usage_errors": case_find_usage_errors,
    "no_door_refused_creating_nothing": case_no_door_refused_creating_nothing,
    "door_not_read_whole": case_door_not_read_whole,
    "another_copy_changing": case_another_copy_changing,
    "stats_text": case_stats_text,
    "stats_json": case_stats_json,
    "delete_many_in_one_change": case_delete_many_in_one_change,
    "delete_many_refused_whole": case_delete_many_refused_whole,
    "find_into_delete_pipe": case_find_into_delete_pipe,
    "find_list_ends_with_the_generation": case_find_list_ends_with_the_generation,
    "stale_list_refused": case_stale_list_refused,
}


if __name__ == "__main__":
    sys.exit(run_cases(CASES, __doc__, without_tmux=list(CASES)))
