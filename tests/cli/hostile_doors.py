#!/usr/bin/env python3
"""The command line of the real vakedit against doors that someone who can
write in them has made hostile, and against folders that are no door:
rooms that are links to other files, a map asked to land among the door's
files, packs that would break the door, names spelled twice. Each command
must refuse with its status and one line, and leave every file as it was.

  hostile_doors.py --vakedit PATH --door DIR CASE   run one case
  hostile_doors.py --list                          name every case
"""

import fcntl
import json
import os
import resource
import shutil
import signal
import subprocess
import sys
import zipfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "e2e"))
sys.path.insert(0, os.path.join(here, "..", "reliability"))

import door_fixture as fx  # noqa: E402
from job_commands import Door, differences, expect, expect_refusal, show, tree  # noqa: E402
from vakedit_e2e import CaseSkipped, check, run_cases  # noqa: E402

SECRET = "root:the password of the machine\n"


def run_vakedit(args, arguments, cwd, **extra):
    return subprocess.run([os.path.abspath(args.vakedit), *arguments], stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, errors="replace", cwd=cwd, timeout=60,
                          **extra)


def listing(path):
    return sorted(os.listdir(path))


def write_secret(door):
    """A file outside the door that the job can read and nobody may see."""
    secret = os.path.join(door.top, "shadow")
    with open(secret, "w") as f:
        f.write(SECRET)
    return secret


def link_room(door, number, target):
    room = os.path.join(door.path, f"RM{number}.VAK")
    if os.path.exists(room):
        os.remove(room)
    os.symlink(target, room)


# --- rooms that are links ------------------------------------------------------

def case_linked_room_is_never_read_through(args):
    """publish, export and map refuse a door with a room that is a link,
    naming it, and make nothing; check reports it without reading it."""
    with Door(args) as door:
        link_room(door, 7, write_secret(door))
        before = tree(door.path)
        site = os.path.join(door.top, "site")
        drawn = os.path.join(door.top, "map.svg")
        table = [
            (["publish", site], "vakedit: RM7.VAK is a symbolic link; nothing was published"),
            (["export", "X"], "vakedit: RM7.VAK is a symbolic link; nothing was exported"),
            (["map", "-o", drawn], "vakedit: RM7.VAK is a symbolic link; nothing was drawn"),
            (["map", "--format", "dot", "-o", "-"],
             "vakedit: RM7.VAK is a symbolic link; nothing was drawn"),
        ]
        for command, line in table:
            result = door.run(*command)
            expect_refusal(result)
            check(result.stderr.splitlines() == [line], f"{command}: {show(result)}")
            check(SECRET.strip() not in result.stdout + result.stderr, f"{command} leaked it")
        check(not os.path.exists(site) and not os.path.exists(drawn), "something was made")
        check(tree(door.path) == before, f"changed: {differences(tree(door.path), before)}")

        result = door.run("check", "--json")
        expect(result, 1)
        findings = [json.loads(line) for line in result.stdout.splitlines()]
        linked = [f for f in findings if f["kind"] == "linked-room"]
        check([(f["room"], f["file"]) for f in linked] == [(7, "RM7.VAK")], show(result))
        check(findings[-1]["counts"].get("linked-room") == 1, show(result))
        check(SECRET.strip() not in result.stdout, "check printed the linked file")


def case_door_reached_through_a_link_works(args):
    """The rule is about the door's entries: a door folder named through a
    link is the door itself, and every reader works in it."""
    with Door(args) as door:
        through = os.path.join(door.top, "through")
        os.symlink(door.path, through)
        door.path = through
        expect(door.run("check"), 0)
        expect(door.run("export", "X"), 0, stdout_words=["exported 6 rooms"])
        expect(door.run("map", "-o", os.path.join(door.top, "map.dot")), 0)
        expect(door.run("publish", os.path.join(door.top, "site")), 0,
               stdout_words=["published 6 rooms"])


# --- what a folder or a reader may be made to write -----------------------------

# Every command that works in a door, with arguments that would let it run.
DOOR_COMMANDS = [["check"], ["check", "--json"], ["nodes"], ["nodes", "--release", "1"],
                 ["map", "-o", "-"], ["publish", "SITE"], ["repair"], ["repair", "--dry-run"],
                 ["delete", "1"], ["compact"], ["export", "X"], ["import", "SPRING", "--yes"]]


def case_folder_without_count_file_is_no_door(args):
    """A folder without VAK.DAT (a folder of the sysop's, or a door whose
    count file is gone) is refused by every command with status 2 before
    anything is made in it: no lock file, no pack folder."""
    with Door(args) as door:
        folder = os.path.join(door.top, "folder")
        os.mkdir(folder)
        with open(os.path.join(folder, "notes.txt"), "w") as f:
            f.write("the sysop's notes\n")
        shutil.rmtree(os.path.join(door.path, "pack"))
        os.remove(os.path.join(door.path, "VAK.DAT"))
        for place in (folder, door.path):
            before = tree(place)
            for command in DOOR_COMMANDS:
                command = [os.path.join(door.top, "SITE") if a == "SITE" else a for a in command]
                result = run_vakedit(args, ["-C", place, *command], door.top)
                expect(result, 2)
                check(result.stdout == "" and result.stderr.splitlines() == [
                    f"vakedit: {place} is no door: it holds no count file (VAK.DAT); "
                    "nothing was changed"], f"{command}: {show(result)}")
                check(tree(place) == before and "VAKEDIT.LCK" not in listing(place),
                      f"{command} left {listing(place)}")
        check(not os.path.exists(os.path.join(door.top, "SITE")), "a site was made")


def case_readers_make_nothing_but_the_lock(args):
    """check, map and publish leave the door as it was but for VAKEDIT.LCK,
    even in a door with a page being typed and claims in the table."""
    node_table = "0\r\n0\r\n1\r\n3\r\nEND\r\n"
    with Door(args, node_table=node_table) as door:
        fx.write(door.path, "WORK0.VAK", "B\r\n")
        before = tree(door.path)
        names = listing(door.path)
        for command in (["check"], ["check", "--json"],
                        ["map", "-o", os.path.join(door.top, "m.svg")], ["map", "-o", "-"],
                        ["publish", os.path.join(door.top, "site")]):
            result = door.run(*command)
            check(result.returncode in (0, 1), f"{command}: {show(result)}")
            check(listing(door.path) == sorted(names + ["VAKEDIT.LCK"]),
                  f"{command} left {listing(door.path)}")
            check(tree(door.path) == before,
                  f"{command} changed {differences(tree(door.path), before)}")


def case_map_never_lands_in_the_door(args):
    """-o naming a file of the door's folder, however the path spells it, is
    refused and the door keeps every byte (a door file's own name is no map
    name at all); elsewhere the map is written."""
    with Door(args) as door:
        before = tree(door.path)
        through = os.path.join(door.top, "through")
        os.symlink(door.path, through)
        # (the name from the door folder, status)
        table = [("NEW.SVG", 1), ("./MAP.png", 1), ("../door/graph.dot", 1),
                 (os.path.join(door.path, "ROOMS.SVG"), 1), (os.path.join(through, "x.svg"), 1),
                 ("RM1.VAK", 2), ("vak.dat", 2)]
        for cwd in (door.path, door.top):
            for name, status in table:
                if cwd == door.top and not name.startswith("/"):
                    name = os.path.join("door", name)
                result = run_vakedit(args, ["-C", door.path, "map", "-o", name], cwd)
                expect(result, status)
                if status == 1:
                    expect_refusal(result, name, "door directory")
                check(tree(door.path) == before,
                      f"-o {name} from {cwd}: changed {differences(tree(door.path), before)}")
        expect(door.run("map", "-o", "elsewhere.svg"), 0)
        check(os.path.getsize(os.path.join(door.top, "elsewhere.svg")) > 0, "no map written")


def case_full_disk_keeps_the_previous_map(args):
    """A map that cannot be written whole leaves the previous map as it was
    and no temporary beside it; status 3 with one line."""
    with Door(args) as door:
        previous = os.path.join(door.top, "map.svg")
        with open(previous, "w") as f:
            f.write("<svg>the previous map</svg>\n")

        def small_files():
            # The file size limit stands for a full disk: the write fails
            # (EFBIG) part way instead of killing the process.
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (1024, 1024))

        result = run_vakedit(args, ["-C", door.path, "map", "-o", previous], door.top,
                             preexec_fn=small_files)
        expect(result, 3)
        check(len(result.stderr.splitlines()) == 1 and "map.svg" in result.stderr, show(result))
        with open(previous) as f:
            check(f.read() == "<svg>the previous map</svg>\n", "the previous map was lost")
        check(listing(door.top) == ["door", "map.svg"], f"left {listing(door.top)}")
        missing = os.path.join(door.top, "gone", "map.svg")
        result = door.run("map", "-o", missing)
        expect(result, 3)
        check(result.stderr.splitlines() ==
              [f"vakedit: {missing}: cannot write: no such file or directory"], show(result))


# --- packs and names that would break the door ------------------------------------

def write_pack(path, entries):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, text in entries:
            archive.writestr(name, text)


def case_import_refuses_a_count_outside_the_rooms(args):
    """A pack whose count the browser could not open rooms by is refused,
    the door as it was; the highest count the door can number is taken."""
    rooms = [(f"RM{n}.VAK", text) for n, text in sorted(fx.PACK_ROOMS.items())]
    for count in ("-5", "99999", "32768", "$FFFF", "-1"):
        with Door(args) as door:
            write_pack(os.path.join(door.path, "pack", "BAD.PAK"),
                       [("RMINFO.VAK", count + "\r\n")] + rooms)
            before = tree(door.path)
            result = door.run("import", "BAD", "--yes")
            expect_refusal(result, "vakedit: the pack's room count, ",
                           ", is outside 0 to 32767; nothing was changed")
            check(tree(door.path) == before,
                  f"count {count}: changed {differences(tree(door.path), before)}")
            check(not [n for n in os.listdir(door.path) if n.upper().startswith("~VAK")],
                  f"count {count}: left {listing(door.path)}")
    with Door(args) as door:
        write_pack(os.path.join(door.path, "pack", "TOP.PAK"), [("RMINFO.VAK", "32767\r\n")] + rooms)
        expect(door.run("import", "TOP", "--yes"), 0, stdout_words=["the room count is 32767"])


def case_import_refuses_a_pack_with_a_room_twice(args):
    """A pack holding RM1.VAK and rm1.vak is refused whole: which would be
    room 1 is no choice to make silently."""
    with Door(args) as door:
        write_pack(os.path.join(door.path, "pack", "TWICE.PAK"),
                   [("RMINFO.VAK", "3\r\n"), ("RM1.VAK", fx.PACK_ROOMS[1]),
                    ("rm1.vak", "another room 1\r\n"), ("RM2.VAK", fx.PACK_ROOMS[2])])
        before = tree(door.path)
        result = door.run("import", "TWICE", "--yes")
        expect_refusal(result)
        check(result.stderr.splitlines() == [
            "vakedit: RM1.VAK and rm1.vak are one room spelled twice; nothing was changed"],
            show(result))
        check(tree(door.path) == before, f"changed {differences(tree(door.path), before)}")


def case_refusal_keeps_names_as_spelled(args):
    """Room 5 held twice, neither spelling in capitals: the import of a pack
    with RM5.VAK is refused naming both files as they are spelled."""
    with Door(args) as door:
        write_pack(os.path.join(door.path, "pack", "FIVE.PAK"),
                   [("RMINFO.VAK", "5\r\n"), ("RM5.VAK", fx.room("Five", ["Pack."], []))])
        fx.write(door.path, "rm5.vak", "small\r\n")
        fx.write(door.path, "Rm5.vak", "capital first\r\n")
        before = tree(door.path)
        result = door.run("import", "FIVE", "--yes")
        expect_refusal(result)
        check(result.stderr.splitlines() ==
              ["vakedit: Rm5.vak and rm5.vak are one room spelled twice; nothing was changed"],
              show(result))
        check(tree(door.path) == before, f"changed {differences(tree(door.path), before)}")


def case_check_finds_an_unfinished_option(args):
    """A room whose last line is an option's marker with nothing after it."""
    with Door(args) as door:
        with open(os.path.join(door.path, "RM7.VAK"), "ab") as f:
            f.write(b"`O\r\n")
        result = door.run("check", "--json")
        expect(result, 1)
        findings = [json.loads(line) for line in result.stdout.splitlines()]
        got = [(f["kind"], f["room"]) for f in findings[:-1] if f["kind"] != "gap"]
        check(got == [("unfinished-option", 7)], show(result))


# --- a change cut short -------------------------------------------------------------

def stuck_import(door):
    """An import stopped past its commit record (a room another user owns,
    immutable, cannot be replaced): some rooms the pack's, some the old
    ones, the old count. False where no file can be made immutable."""
    room = os.path.join(door.path, "RM2.VAK")
    if not fx.set_immutable(room, True):
        return False
    try:
        expect(door.run("import", "SPRING", "--yes"), 3)
    finally:
        fx.set_immutable(room, False)
    check(fx.journals(door.path), "the import stopped without leaving its journal")
    return True


PACK_ROOM_FILES = {f"RM{n}.VAK": t.encode("latin-1") for n, t in fx.PACK_ROOMS.items()}


def rooms_of(path):
    return {n: d for n, d in fx.snapshot(path).items() if n.upper().startswith("RM")}


def case_readers_complete_a_cut_short_change_first(args):
    """publish and map, as export, first complete an import a crash cut
    short and say so; they never hand on half old and half new rooms."""
    table = [
        (lambda d: ["publish", os.path.join(d.top, "site")], "published 3 rooms"),
        (lambda d: ["map", "--format", "dot", "-o", "-"], "digraph"),
        (lambda d: ["export", "AFTER"], "exported 3 rooms"),
    ]
    for command, printed in table:
        with Door(args) as door:
            if not stuck_import(door):
                raise CaseSkipped("no immutable files here (chattr +i refused)")
            result = door.run(*command(door))
            expect(result, 0, stdout_words=[printed])
            check(result.stderr.splitlines() ==
                  ["vakedit: the interrupted room pack import was completed"], show(result))
            check(rooms_of(door.path) == PACK_ROOM_FILES, f"the door holds {rooms_of(door.path)}")
            check(not fx.journals(door.path), f"left {listing(door.path)}")


def case_check_reports_a_cut_short_change_and_changes_nothing(args):
    """With a journal in the door check reports it, judges no room and
    changes no byte: the next start or change completes it."""
    with Door(args) as door:
        if not stuck_import(door):
            raise CaseSkipped("no immutable files here (chattr +i refused)")
        before = tree(door.path)
        result = door.run("check", "--json")
        expect(result, 1)
        findings = [json.loads(line) for line in result.stdout.splitlines()]
        kinds = {f["kind"] for f in findings[:-1]}
        check(kinds == {"leftover-work-file"}, show(result))
        check("~VAKIMP.JNL" in [f["file"] for f in findings[:-1]], show(result))
        check(tree(door.path) == before, f"changed {differences(tree(door.path), before)}")


def case_readers_refuse_while_the_change_cannot_be_completed(args):
    """A journal that cannot be completed now, since other copies hold the
    lock shared, or the lock held exclusively by a copy at work: publish,
    map and export refuse with status 1 and change nothing."""
    for lock_mode, words in ((fcntl.LOCK_SH, "its journal is in the door"),
                             (fcntl.LOCK_EX, "another copy of vakedit")):
        with Door(args) as door:
            if not stuck_import(door):
                raise CaseSkipped("no immutable files here (chattr +i refused)")
            before = tree(door.path)
            with open(os.path.join(door.path, "VAKEDIT.LCK"), "a") as lock:
                fcntl.flock(lock, lock_mode)
                for command in (["publish", os.path.join(door.top, "site")],
                                ["map", "-o", "-"], ["export", "X"]):
                    result = door.run(*command)
                    expect_refusal(result, words)
                    check(tree(door.path) == before,
                          f"{command}: changed {differences(tree(door.path), before)}")
            check(not os.path.exists(os.path.join(door.top, "site")), "a site was made")


CASES = {
    "linked_room_is_never_read_through": case_linked_room_is_never_read_through,
    "door_reached_through_a_link_works": case_door_reached_through_a_link_works,
    "folder_without_count_file_is_no_door": case_folder_without_count_file_is_no_door,
    "readers_make_nothing_but_the_lock": case_readers_make_nothing_but_the_lock,
    "map_never_lands_in_the_door": case_map_never_lands_in_the_door,
    "full_disk_keeps_the_previous_map": case_full_disk_keeps_the_previous_map,
    "import_refuses_a_count_outside_the_rooms": case_import_refuses_a_count_outside_the_rooms,
    "import_refuses_a_pack_with_a_room_twice": case_import_refuses_a_pack_with_a_room_twice,
    "refusal_keeps_names_as_spelled": case_refusal_keeps_names_as_spelled,
    "check_finds_an_unfinished_option": case_check_finds_an_unfinished_option,
    "readers_complete_a_cut_short_change_first": case_readers_complete_a_cut_short_change_first,
    "check_reports_a_cut_short_change_and_changes_nothing":
        case_check_reports_a_cut_short_change_and_changes_nothing,
    "readers_refuse_while_the_change_cannot_be_completed":
        case_readers_refuse_while_the_change_cannot_be_completed,
}


if __name__ == "__main__":
    sys.exit(run_cases(CASES, __doc__, without_tmux=list(CASES)))
