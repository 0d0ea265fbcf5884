#!/usr/bin/env python3
"""The job commands of the real vakedit binary (delete, compact, export,
repair) run as cron runs them: standard input from /dev/null, standard
output and error captured, in a fresh copy of a small door. Each job must
leave the files the screens leave for the same job (the screens driven
through vak_scenario, named by VAK_SCENARIO), refuse with status 1 and
one line, and fail with status 3 and nothing lost.

  job_commands.py --vakedit PATH --door DIR CASE   run one case
  job_commands.py --list                          name every case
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
import zipfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "e2e"))
sys.path.insert(0, os.path.join(here, "..", "reliability"))

import door_fixture as fx  # noqa: E402
from cli_commands import SLOW_OPEN, need_strace, slow_door  # noqa: E402
from vakedit_e2e import CaseSkipped, Pane, check, run_cases  # noqa: E402

JOB_COMMANDS = ["repair", "delete", "compact", "export", "import"]
# Left by every copy of vakedit that took the program lock, and by one
# that rewrote the node table: files of the program's own (VAKEDIT.LCK
# holds the change generation).
LOCK_FILE = "VAKEDIT.LCK"
LOCK_FILES = (LOCK_FILE, "NODES.LCK")


class Door:
    """The small door of the reliability tests (rooms 1-7 with a gap at 5,
    a free node table, a pack SPRING) in a folder of its own."""

    def __init__(self, args, node_table=None, rooms=None):
        self.args = args
        self.node_table = node_table
        self.rooms = rooms or {}

    def __enter__(self):
        self.top = tempfile.mkdtemp(prefix="vak-jobs-")
        self.path = os.path.join(self.top, "door")
        if self.node_table is None:
            fx.make_door(self.path)
        else:
            fx.make_door(self.path, self.node_table)
        for name, data in self.rooms.items():
            with open(os.path.join(self.path, name), "wb") as f:
                f.write(data)
        return self

    def __exit__(self, *exc):
        shutil.rmtree(self.top, ignore_errors=True)

    def run(self, *arguments, env=None):
        vakedit = os.path.abspath(self.args.vakedit)
        return subprocess.run([vakedit, "-C", self.path, *arguments], stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, errors="replace", cwd=self.top,
                              timeout=60, env=env)

    def screens(self, keys):
        """The same job through the screens, in a copy of this door made now."""
        scenario = os.environ.get("VAK_SCENARIO")
        if not scenario:
            raise CaseSkipped("VAK_SCENARIO names no vak_scenario")
        other = os.path.join(self.top, "screens")
        fx.fresh_copy(self.path, other)
        status, screen = fx.run_session(scenario, other, keys)
        check(status == 0, f"the screens ended with {status}:\n{screen}")
        return other

    def tree(self):
        return tree(self.path)


def tree(path):
    """Every file under the door by its path, as bytes, but the lock files;
    a pack as its entries, since a zip's times differ from run to run."""
    files = {}
    for folder, _, names in os.walk(path):
        for name in names:
            if folder == path and name in LOCK_FILES:
                continue
            full = os.path.join(folder, name)
            relative = os.path.relpath(full, path)
            if name.upper().endswith(".PAK"):
                with zipfile.ZipFile(full) as archive:
                    files[relative] = sorted((i.filename, archive.read(i)) for i in
                                             archive.infolist())
            else:
                with open(full, "rb") as f:
                    files[relative] = f.read()
    return files


def door_bytes(path):
    """Every file under the door by its path, as bytes, but the lock files
    and the pack header export writes beside the rooms; a damaged pack
    too, which tree() cannot read as a zip."""
    files = {}
    for folder, _, names in os.walk(path):
        for name in names:
            if folder == path and name in LOCK_FILES + ("RMINFO.VAK",):
                continue
            full = os.path.join(folder, name)
            with open(full, "rb") as f:
                files[os.path.relpath(full, path)] = f.read()
    return files


def show(result):
    return f"status {result.returncode}\nstdout:\n{result.stdout}\nstderr:\n{result.stderr}"


def expect(result, status, stdout_words=(), stderr_words=()):
    check(result.returncode == status, f"expected status {status}; got {show(result)}")
    for word in stdout_words:
        check(word in result.stdout, f"standard output should hold {word!r}; got {show(result)}")
    for word in stderr_words:
        check(word in result.stderr, f"standard error should hold {word!r}; got {show(result)}")


def expect_refusal(result, *words):
    """Status 1, nothing on standard output, one 'vakedit: ' line on
    standard error holding every word."""
    expect(result, 1)
    lines = result.stderr.splitlines()
    check(result.stdout == "" and len(lines) == 1 and lines[0].startswith("vakedit: "),
          f"expected one line on standard error alone; got {show(result)}")
    for word in words:
        check(word in lines[0], f"the line should name {word!r}; got {show(result)}")


def differences(a, b):
    return sorted(name for name in set(a) | set(b) if a.get(name) != b.get(name))


# A node (node 1) writing the page behind option 3 of room 1 ("Down", link 0).
WRITING_NODE = "0\r\n0\r\n1\r\n3\r\nEND\r\n"


# --- the jobs leave what the screens leave -------------------------------------

def case_jobs_leave_what_the_screens_leave(args):
    # (command, the screens' session of the reliability tests, first line)
    table = [
        (["delete", "1"], "delete", "deleted room 1; cleared the links to it in 2 rooms"),
        (["delete", "1", "--compact"], "delete-compact",
         "compacted the rooms: 7 numbers to 5, 5 rooms renumbered"),
        (["compact"], "compact", "compacted the rooms: 7 numbers to 6, 2 rooms renumbered"),
        (["export", "AUTUMN"], "export", "exported 6 rooms to PACK/AUTUMN.PAK"),
        (["import", "SPRING", "--yes"], "import",
         "imported 3 rooms from PACK/SPRING.PAK; the room count is 3"),
    ]
    sessions = dict(fx.OPERATIONS)
    for command, session, line in table:
        with Door(args) as door:
            by_screens = tree(door.screens(sessions[session]))
            result = door.run(*command)
            expect(result, 0, stdout_words=[line])
            check(result.stderr == "", f"{command}: nothing on standard error: {show(result)}")
            by_command = door.tree()
            check(by_command == by_screens,
                  f"{command}: these differ from the screens' run: "
                  f"{differences(by_command, by_screens)}")


def case_a_room_del_cannot_delete(args):
    """DEL refuses a read-only room, as DOS does: the screens go on with its
    links cleared and the room still there. The command leaves the same
    files, compacts nothing, and ends with 3 saying so."""
    sessions = dict(fx.OPERATIONS)
    for command in (["delete", "1"], ["delete", "1", "--compact"]):
        with Door(args) as door:
            os.chmod(os.path.join(door.path, "RM1.VAK"), 0o444)
            by_screens = tree(door.screens(sessions["delete"]))
            result = door.run(*command)
            expect(result, 3)
            check(result.stdout == "" and result.stderr.splitlines() == [
                "vakedit: RM1.VAK: DEL: access denied",
                "vakedit: RM1.VAK could not be deleted; every link to it was cleared"],
                f"{command}: the two lines of the failure: {show(result)}")
            check(door.tree() == by_screens,
                  f"{command}: these differ from the screens' run: "
                  f"{differences(door.tree(), by_screens)}")


def case_export_makes_the_pack_folder(args):
    """A door that never saw the screens has no pack folder yet; export
    makes it, and runs with no terminal, no input and no environment."""
    with Door(args) as door:
        shutil.rmtree(os.path.join(door.path, "pack"))
        result = door.run("export", "NIGHTLY", env={})
        expect(result, 0, stdout_words=["exported 6 rooms to PACK/NIGHTLY.PAK"])
        pack = os.path.join(door.path, "PACK", "NIGHTLY.PAK")
        with zipfile.ZipFile(pack) as archive:
            names = sorted(archive.namelist())
        expected = sorted([f"RM{n}.VAK" for n in fx.ROOMS] + ["RMINFO.VAK"])
        check(names == expected, f"the pack holds {names}, not {expected}")


def case_pack_name_with_its_extension(args):
    """A name typed as the pack's file name, NAME.PAK in any case, is the
    pack NAME on both commands, so what export writes import finds."""
    for exported, imported in (("AUTUMN.PAK", "AUTUMN"), ("AUTUMN.pak", "autumn.Pak"),
                               ("AUTUMN", "AUTUMN.PAK")):
        with Door(args) as door:
            result = door.run("export", exported)
            expect(result, 0, stdout_words=["exported 6 rooms to PACK/AUTUMN.PAK"])
            packs = sorted(os.listdir(os.path.join(door.path, "pack")))
            check("AUTUMN.PAK" in packs and not any(".PAK.PAK" in p.upper() for p in packs),
                  f"export {exported}: the pack folder holds {packs}")
            result = door.run("import", imported, "--yes")
            expect(result, 0)
            check(result.stdout.upper().startswith("IMPORTED 6 ROOMS FROM PACK/AUTUMN.PAK;"),
                  f"import {imported}: {show(result)}")


# --- refusals and failures ----------------------------------------------------

def case_refusals_change_nothing(args):
    def read_only(path):
        os.chmod(os.path.join(path, "RM7.VAK"), 0o444)

    def count_spelled_twice(path):
        fx.write(path, "vak.dat", "30\r\n0\r\n0\r\n0\r\n")

    twice = ["VAK.DAT and vak.dat are both the count file", "nothing was changed"]
    # (node table, what the door is given first, command, words of the one line)
    table = [
        (None, None, ["delete", "5"], ["room 5 does not exist", "nothing was changed"]),
        (WRITING_NODE, None, ["compact"], ["a node is writing a page", "--force"]),
        (WRITING_NODE, None, ["delete", "2", "--compact"], ["a node is writing a page", "--force"]),
        (None, read_only, ["compact"], ["RM7.VAK is read-only", "nothing was changed"]),
        (None, count_spelled_twice, ["compact"], twice),
        (None, count_spelled_twice, ["delete", "2"], twice),
        (None, None, ["export", "../X"], ["'../X' is no pack name", "no pack was written"]),
        (WRITING_NODE, None, ["repair"], ["node 1 is writing a page", "--force"]),
        (WRITING_NODE, None, ["repair", "--dry-run"], ["node 1 is writing a page", "--force"]),
        (WRITING_NODE, None, ["import", "SPRING", "--yes"], ["a node is writing a page", "--force"]),
        (None, None, ["import", "SPRING"], ["give --yes", "nothing was changed"]),
        (None, None, ["import", "WINTER", "--yes"], ["PACK holds no pack WINTER.PAK"]),
        (None, None, ["import", "a/b", "--yes"], ["'a/b' is no pack name"]),
        (None, read_only, ["import", "SPRING", "--yes"], ["RM7.VAK is read-only"]),
    ]
    for node_table, prepare, command, words in table:
        with Door(args, node_table) as door:
            if prepare:
                prepare(door.path)
            before = door.tree()
            expect_refusal(door.run(*command), *words)
            after = door.tree()
            check(after == before, f"{command} changed {differences(after, before)}")


def case_forced_renumbering_goes_on(args):
    """--force is the answer y to the screens' question about the node."""
    # (command, the screens' keys with y for the question, first words)
    table = [
        (["compact", "--force"], "E" + "C\ry" + "Q\rq", "compacted the rooms"),
        (["import", "SPRING", "--yes", "--force"], "IIySPRING\ry" + " qq", "imported 3 rooms"),
    ]
    for command, keys, words in table:
        with Door(args, WRITING_NODE) as door:
            by_screens = tree(door.screens(keys))
            expect(door.run(*command), 0, stdout_words=[words])
            check(door.tree() == by_screens,
                  f"{command}: these differ from the screens': "
                  f"{differences(door.tree(), by_screens)}")


def case_another_copy_holds_the_lock(args):
    # (the other copy's lock, command, status)
    table = [
        (fcntl.LOCK_EX, ["compact"], 1),
        (fcntl.LOCK_EX, ["delete", "1"], 1),
        (fcntl.LOCK_EX, ["repair"], 1),
        (fcntl.LOCK_EX, ["export", "X"], 1),
        # Backups run beside each other.
        (fcntl.LOCK_SH, ["export", "X"], 0),
        (fcntl.LOCK_SH, ["compact"], 1),
        (fcntl.LOCK_SH, ["import", "SPRING", "--yes"], 1),
    ]
    for mode, command, status in table:
        with Door(args) as door:
            with open(os.path.join(door.path, LOCK_FILE), "a") as lock:
                fcntl.flock(lock, mode)
                before = door.tree()
                result = door.run(*command)
            if status == 1:
                # A copy that only reads (a backup) is not said to change them.
                doing = "is reading the rooms" if mode == fcntl.LOCK_SH else "is changing the rooms"
                expect_refusal(result, "another copy of vakedit " + doing, "nothing was changed")
                check(door.tree() == before, f"{command} changed {differences(door.tree(), before)}")
            else:
                expect(result, 0)


def case_a_lock_file_that_cannot_be_locked(args):
    """A lock file that is a folder, a link or a FIFO is never a reason to
    go on without the lock: status 1, the file named, the door unchanged."""
    def folder(path):
        os.mkdir(path)

    def dangling(path):
        os.symlink("made.lck", path)

    def fifo(path):
        os.mkfifo(path)

    kinds = [(folder, "is a folder"), (dangling, "is not a plain file"),
             (fifo, "is not a plain file")]
    # (the lock file, a command that needs it)
    commands = [(LOCK_FILE, ["compact"]), (LOCK_FILE, ["delete", "7"]),
                (LOCK_FILE, ["export", "X"]), (LOCK_FILE, ["check"]),
                ("NODES.LCK", ["nodes", "--release", "1"])]
    for make, words in kinds:
        for name, command in commands:
            with Door(args, node_table="0\r\n0\r\n2\r\n1\r\nEND\r\n") as door:
                make(os.path.join(door.path, name))
                before = door.tree()
                result = door.run(*command)
                expect_refusal(result, f"{name} {words}")
                check(door.tree() == before,
                      f"{command} beside {name} changed {differences(door.tree(), before)}")
                check(not os.path.lexists(os.path.join(door.path, "made.lck")),
                      "a file was made through the link")


def case_usage_errors(args):
    table = [["delete"], ["delete", "0"], ["delete", "32768"], ["delete", "x"], ["export"],
             ["compact", "3"], ["repair", "--yes"]]
    with Door(args) as door:
        before = door.tree()
        for command in table:
            result = door.run(*command)
            expect(result, 2)
            check(len(result.stderr.splitlines()) == 1, f"{command}: one line: {show(result)}")
        check(door.tree() == before, "a usage error changed the door")


def make_pack_a_file(path):
    shutil.rmtree(os.path.join(path, "pack"))
    fx.write(path, "PACK", "not a folder")


def make_count_no_number(path):
    fx.write(path, "VAK.DAT", "seven\r\n1\r\n2\r\n3\r\n")


def make_pack_read_only(path):
    os.chmod(os.path.join(path, "pack", "SPRING.PAK"), 0o444)


def case_failure_exits_3_and_loses_nothing(args):
    """A failure stops the job before any room changes: status 3 and one
    line saying what failed."""
    # (what breaks the door, command, how the line on standard error starts)
    table = [
        # The sysop must learn which file to mend, and why.
        (make_count_no_number, ["compact"], "vakedit: VAK.DAT: cannot read: it does not hold a number"),
        (make_count_no_number, ["delete", "2"], "vakedit: VAK.DAT: cannot read: it does not hold a number"),
        (make_pack_a_file, ["export", "X"], "vakedit: PACK: cannot create: file exists"),
        # DOS refuses to remove a read-only file; the sysop made the pack so.
        (make_pack_read_only, ["export", "SPRING"],
         "vakedit: PACK\\SPRING.PAK: cannot replace: permission denied"),
    ]
    for breaking, command, line in table:
        with Door(args) as door:
            breaking(door.path)
            before = door.tree()
            result = door.run(*command)
            expect(result, 3)
            lines = result.stderr.splitlines()
            check(result.stdout == "" and len(lines) == 1 and lines[0].startswith(line),
                  f"{command}: one line {line!r}...: {show(result)}")
            after = door.tree()
            check(after == before, f"{command} changed {differences(after, before)}")
            check(not [n for n in os.listdir(door.path) if n.upper().startswith("~VAK")],
                  f"{command} left work behind: {os.listdir(door.path)}")


def case_an_archiver_that_fails_exits_3(args):
    """The archiver cannot do its part: its own lines, then one line naming
    the pack and what the door was left with, status 3, no room changed."""
    def damage_pack(path):
        fx.write(os.path.join(path, "pack"), "SPRING.PAK", "PK but no archive at all")

    def pack_owned_by_another(path):
        if not fx.set_immutable(os.path.join(path, "pack", "SPRING.PAK"), True):
            raise CaseSkipped("no immutable files here (chattr +i refused)")

    # (what breaks the door, command, the last line on standard error)
    table = [
        (damage_pack, ["import", "SPRING", "--yes"],
         "vakedit: PACK\\SPRING.PAK could not be unpacked; nothing was changed"),
        (pack_owned_by_another, ["export", "SPRING"],
         "vakedit: PACK\\SPRING.PAK could not be written; no pack was written"),
    ]
    for breaking, command, line in table:
        with Door(args) as door:
            try:
                breaking(door.path)
                before = door_bytes(door.path)
                result = door.run(*command)
            finally:
                fx.set_immutable(os.path.join(door.path, "pack", "SPRING.PAK"), False)
            expect(result, 3)
            lines = result.stderr.splitlines()
            check(result.stdout == "" and len(lines) > 1 and lines[-1] == line,
                  f"{command}: the archiver's lines, then {line!r}: {show(result)}")
            after = door_bytes(door.path)
            check(after == before, f"{command} changed {differences(after, before)}")


def case_stuck_import_names_the_file(args):
    """An import past its commit record that a room stops (immutable, as if
    another user owned it): status 3 naming the file, the journal kept; the
    next command says why it cannot finish and does nothing; once the room
    is free the next command completes the import first."""
    stuck = "vakedit: the room pack import stopped: RM2.VAK cannot be replaced: " \
            "operation not permitted; the next start of vakedit completes it"
    still = "vakedit: the interrupted room pack import cannot be completed: RM2.VAK cannot " \
            "be replaced: operation not permitted"
    with Door(args) as door:
        room = os.path.join(door.path, "RM2.VAK")
        if not fx.set_immutable(room, True):
            raise CaseSkipped("no immutable files here (chattr +i refused)")
        try:
            result = door.run("import", "SPRING", "--yes")
            expect(result, 3)
            check(result.stderr.splitlines() == [stuck], f"the import's line: {show(result)}")
            check(fx.journals(door.path), "the import stopped without leaving its journal")
            result = door.run("compact")
            expect(result, 3)
            check(result.stdout == "" and result.stderr.splitlines() == [still],
                  f"the next command's line: {show(result)}")
        finally:
            fx.set_immutable(room, False)
        result = door.run("compact")
        expect(result, 0, stdout_words=["compacted the rooms: no gap among the 3 numbers"])
        check(result.stderr.splitlines() ==
              ["vakedit: the interrupted room pack import was completed"], show(result))
        rooms = {n: d for n, d in fx.snapshot(door.path).items() if n.startswith("RM")}
        expected = {f"RM{n}.VAK": t.encode("latin-1") for n, t in fx.PACK_ROOMS.items()}
        check(rooms == expected, f"the door holds {sorted(rooms)}")


def case_a_damaged_import_journal_stops_every_change(args):
    """An import's journal that cannot be read says neither how far the
    import got nor which rooms it brings: each change stops before it
    begins, naming the journal, and leaves every byte for the sysop."""
    line = "vakedit: the interrupted room pack import cannot be completed: ~VAKIMP.JNL is damaged"
    for command in (["compact"], ["export", "X"], ["import", "SPRING", "--yes"]):
        with Door(args) as door:
            fx.write(door.path, "~VAKIMP.JNL",
                     "VAKEDIT ROOM PACK IMPORT\r\nCOMMIT\r\n2\r\na\r\nb\r\nc\r\nRM1.VAK\r\n")
            before = door.tree()
            result = door.run(*command)
            expect(result, 3)
            check(result.stdout == "" and result.stderr.splitlines() == [line],
                  f"{command}: the journal's line: {show(result)}")
            check(door.tree() == before, f"{command} changed {differences(door.tree(), before)}")


def case_cut_short_work_is_finished_first(args):
    """A change or an import that a crash cut short before its commit is
    rolled back first, said on standard error, and the job goes on."""
    # (entries a crash left, the words of the line on standard error)
    table = [
        ({"~VAKJRNL/MANIFEST": "VAKJRNL 1\r\nOP\tcompaction of the rooms\r\n"},
         "vakedit: the interrupted compaction of the rooms was rolled back; no room was changed"),
        ({"~VAKIMP.JNL": "STAGE\r\n", "~VAKIMP.NEW/RM1.VAK": fx.PACK_ROOMS[1]},
         "vakedit: the interrupted room pack import was rolled back; no room was changed"),
    ]
    for entries, line in table:
        for command, printed in ((["compact"], "compacted the rooms"),
                                 (["export", "X"], "exported 6 rooms")):
            with Door(args) as door:
                for name, text in entries.items():
                    os.makedirs(os.path.dirname(os.path.join(door.path, name)), exist_ok=True)
                    fx.write(door.path, name, text)
                result = door.run(*command)
                expect(result, 0, stdout_words=[printed])
                check(result.stderr.splitlines() == [line],
                      f"{command}: the line of the recovery: {show(result)}")
                check(not [n for n in os.listdir(door.path) if n.upper().startswith("~VAK")],
                      f"left behind: {os.listdir(door.path)}")


# --- repair -------------------------------------------------------------------

CRLF = "\r\n"


def broken_door_rooms():
    """Rooms whose links lead to room 5, which is missing within the count
    of 7: some must go, the rest must stay."""
    return {
        # Option 2 leads to the missing room: repaired.
        "RM2.VAK": fx.room("Library", ["Books."], [("Back", 1), ("Gap", 5)]).encode(),
        # " 5" is not the text a renumbering touches; option 1 is claimed
        # by node 2, whose page may be being committed: both stay.
        "RM3.VAK": fx.room("Kitchen", ["Pots."], [("Claimed", 5), ("Blank", " 5")]).encode(),
        # Lone LF line ends elsewhere in the room stay as they are; the
        # marker in mid-line is an option all the same.
        "RM4.VAK": ("B\r\nAttic\r\n3\r\nTester\r\nDust.\nMore.\r\nGo `O\r\nUp\r\n5\r\n"
                    "`O\r\nAbove\r\n9\r\n").encode(),
    }


# node 0 free; node 1 claims option 3 of room 1 (link 0: a page being
# written); node 2 claims option 1 of room 3 (link 5: committed, never
# released, so stale); node 3 claims an option room 6 does not have.
REPAIR_NODES = "0\r\n0\r\n1\r\n3\r\n3\r\n1\r\n6\r\n9\r\nEND\r\n"
REPAIR_NODES_AFTER = "0\r\n0\r\n1\r\n3\r\n0\r\n0\r\n0\r\n0\r\nEND\r\n"


def case_repair_dry_run_changes_no_byte(args):
    with Door(args, REPAIR_NODES, broken_door_rooms()) as door:
        before = door.tree()
        # Node 1 is writing a page: the dry run refuses as the repair does.
        refused = "vakedit: node 1 is writing a page; nothing was changed (--force goes on)\n"
        for command in (["repair", "--dry-run"], ["repair"]):
            result = door.run(*command)
            expect(result, 1)
            check(result.stdout == "" and result.stderr == refused, f"{command}: {show(result)}")
        result = door.run("repair", "--dry-run", "--force")
        expect(result, 0, stdout_words=[
            "RM2.VAK: option 2 leads to missing room 5; its link becomes 0",
            "RM4.VAK: option 1 leads to missing room 5",
            "NODES.VAK: the claim of node 2 is stale (option 1 of room 3 is no longer 0)",
            "NODES.VAK: the claim of node 3 is stale (room 6 has no option 9)",
            "dry run: 2 links cleared, 2 claims released if repaired; nothing was changed"])
        check("RM3.VAK" not in result.stdout and "room 9" not in result.stdout,
              f"a claimed, inexact or above-count link was offered: {show(result)}")
        check(door.tree() == before, f"the dry run changed {differences(door.tree(), before)}")
        # A room the repair would not rewrite: the same refusal from both.
        shutil.copy(os.path.join(door.path, "RM2.VAK"), os.path.join(door.path, "rm2.vak"))
        before = door.tree()
        lines = set()
        for command in (["repair", "--dry-run", "--force"], ["repair", "--force"]):
            result = door.run(*command)
            expect_refusal(result, "are both room 2", "nothing was changed")
            lines.add(result.stderr)
        check(len(lines) == 1, f"the dry run and the repair refuse differently: {lines}")
        check(door.tree() == before, f"a refusal changed {differences(door.tree(), before)}")


def case_repair_changes_only_the_links_it_names(args):
    with Door(args, REPAIR_NODES, broken_door_rooms()) as door:
        before = door.tree()
        expect(door.run("repair"), 1)  # node 1 is writing a page
        result = door.run("repair", "--force")
        # What is left is the sysop's to judge: the claimed link and the
        # inexact one; repair did all it set out to do.
        expect(result, 0, stdout_words=["repaired: 2 links cleared, 2 claims released\n"])
        after = door.tree()
        expected = dict(before)
        expected["RM2.VAK"] = before["RM2.VAK"].replace(b"Gap\r\n5\r\n", b"Gap\r\n0\r\n")
        expected["RM4.VAK"] = before["RM4.VAK"].replace(b"Up\r\n5\r\n", b"Up\r\n0\r\n")
        expected["NODES.VAK"] = REPAIR_NODES_AFTER.encode()
        check(after == expected, f"these are not as expected: {differences(after, expected)}")
        # check finds no stale claim and only the missing-room links that
        # repair must leave: the claimed one and the inexact one.
        findings = [json.loads(line) for line in door.run("check", "--json").stdout.splitlines()]
        left = sorted((f["room"], f["option"]) for f in findings if f.get("kind") == "missing-room")
        check(left == [(3, 1), (3, 2)], f"missing-room findings left: {left}")
        check(not [f for f in findings if f.get("kind") == "stale-claim"], f"{findings}")
        faults = [f for f in findings if f.get("kind") not in ("summary", "gap")]
        check(result.stdout.endswith(f"\n{len(faults)} findings left: run vakedit check\n"),
              f"the findings left, {len(faults)}: {show(result)}")
        # The claim of node 2 released, the link it kept is offered now.
        again = door.run("repair", "--dry-run", "--force")
        expect(again, 0, stdout_words=[
            "RM3.VAK: option 1 leads to missing room 5",
            "dry run: 1 link cleared, 0 claims released"])


def case_repair_leaves_notices_and_other_faults(args):
    """A door with a gap and an orphan and nothing repair mends: the repair
    succeeds, says what is left, and the check tells the sysop the rest."""
    with Door(args) as door:
        with open(os.path.join(door.path, "RM8.VAK"), "wb") as f:
            f.write(fx.room("Attic", ["Dust."], [("Down", 1)]).encode())
        with open(os.path.join(door.path, "VAK.DAT"), "wb") as f:
            f.write(b"8\r\n0\r\n0\r\n0\r\n")
        result = door.run("repair")
        expect(result, 0)
        check(result.stdout == "repaired: 0 links cleared, 0 claims released\n"
                               "1 finding left: run vakedit check\n", show(result))
        result = door.run("check")
        expect(result, 1, stdout_words=["gap: room 5", "orphan: room 8"])


def case_repair_refuses_a_bad_count(args):
    """A count file line that is no number: the repair, dry or not, refuses
    with status 1 naming the line, not as an I/O failure."""
    with Door(args) as door:
        with open(os.path.join(door.path, "VAK.DAT"), "wb") as f:
            f.write(b"7\r\nseven\r\n0\r\n0\r\n")
        before = door.tree()
        for command in (["repair", "--dry-run"], ["repair"]):
            result = door.run(*command)
            expect(result, 1)
            check(result.stdout == "" and result.stderr ==
                  "vakedit: VAK.DAT: line 2 is not a number ('seven'), so no link can be judged; "
                  "nothing was changed (vakedit check reports it as bad-count-file)\n",
                  f"{command}: {show(result)}")
        check(door.tree() == before, f"changed {differences(door.tree(), before)}")


def case_repair_made_though_the_count_after_it_stops(args):
    """A repair made, then the count of the findings left stopped by a page
    lock that cannot be locked: the sysop is told the repair and that the
    rest was not counted, never that nothing was changed; the dry run ends
    as the repair does."""
    # Node 0 claims option 1 of room 1, which leads to room 2: stale.
    with Door(args, node_table="1\r\n1\r\nEND\r\n") as door:
        before = door.tree()
        # Made after the tree is read: reading a FIFO waits for a writer.
        os.mkfifo(os.path.join(door.path, "WORK0.LCK"))

        def node_table():
            with open(os.path.join(door.path, "NODES.VAK"), "rb") as f:
                return f.read()

        result = door.run("repair", "--dry-run")
        expect(result, 0, stdout_words=["0 links cleared, 1 claim released if repaired"])
        check(node_table() == before["NODES.VAK"], "the dry run changed the node table")
        result = door.run("repair")
        expect(result, 0, stdout_words=["repaired: 0 links cleared, 1 claim released\n"])
        check(result.stderr == "vakedit: WORK0.LCK is not a plain file; the findings left "
                               "were not counted (run vakedit check)\n", show(result))
        check(node_table() == b"0\r\n0\r\nEND\r\n", "the claim was not released")


def case_repair_prints_after_its_whole_job(args):
    """On a terminal repair prints its result only once its whole job is
    done, the rooms read again for the findings left included: its bar
    counts that reading too, and is gone before the first line."""
    need_strace()
    with Door(args) as door:
        trace = os.path.join(door.top, "trace")
        # Standard output a terminal, where each line goes out as printed.
        terminal, own = os.openpty()
        try:
            result = subprocess.run(
                ["strace", "-f", "-o", trace, "-e", "trace=openat,write",
                 os.path.abspath(args.vakedit), "-C", door.path, "repair"],
                stdin=subprocess.DEVNULL, stdout=own, stderr=own, timeout=60)
        finally:
            os.close(own)
            os.close(terminal)
        check(result.returncode == 0, f"repair ended with {result.returncode}")
        with open(trace, errors="replace") as f:
            calls = f.read().splitlines()
        rooms_read = [i for i, call in enumerate(calls)
                      if re.search(r'openat\(.*"RM\d+\.VAK"', call)]
        printed = [i for i, call in enumerate(calls) if re.search(r'write\(1, "repaired: ', call)]
        check(rooms_read and printed, "no room read or no result line in the trace")
        check(printed[0] > rooms_read[-1],
              "repair printed its result before its last room was read")


def case_help_lists_the_job_commands(args):
    result = subprocess.run([args.vakedit, "--help"], capture_output=True, text=True,
                            stdin=subprocess.DEVNULL)
    expect(result, 0)
    listed = result.stdout.split("Commands:")[-1]
    for command in JOB_COMMANDS:
        check(f"\n  {command} " in listed, f"--help should list {command}: {show(result)}")
    usages = {"delete": ["ROOM", "--compact", "--force"], "compact": ["--force"],
              "export": ["NAME"], "import": ["NAME", "--yes", "--force"],
              "repair": ["--dry-run", "--force"]}
    for command, words in usages.items():
        result = subprocess.run([args.vakedit, "help", command], capture_output=True, text=True,
                                stdin=subprocess.DEVNULL)
        expect(result, 0, stdout_words=[f"Usage: vakedit {command}"] + words)


def case_progress_on_terminal(args):
    """On a terminal a job that runs for seconds shows its bar on standard
    error (done of all, the rate), gone before the job's line; with --quiet
    none. Export, import and publish count their files and pages, an
    import the rooms put in place as well; repair its reading and its
    journal, in one bar. No bar runs back."""
    need_strace()
    # Compaction reads its rooms on up to eight threads: each open is made
    # slower for it to take seconds too.
    slower = ["-f", "-o", "/dev/null", "-e", "inject=openat:delay_exit=8000"]
    # (options, command, the job's line, the bar's unit or None when no bar
    # shows, the pack exported first). A bar whose total adds a journal's
    # steps (or the map) to the rooms counts "steps", not rooms.
    table = [
        ((), ["compact"], "compacted the rooms: no gap among the 3000 numbers", "steps", False),
        ((), ["repair", "--dry-run"], "dry run: 0 links cleared", "rooms", False),
        ((), ["repair"], "repaired: 0 links cleared", "steps", False),
        (("--quiet",), ["compact"], "compacted the rooms", None, False),
        ((), ["export", "SLOW"], "exported 3000 rooms to PACK", "rooms", False),
        ((), ["import", "SLOW", "--yes"], "imported 3000 rooms from PACK", "steps", True),
        ((), ["publish", "SITE"], "published 3000 rooms to", "steps", False),
    ]
    for options, command, line, unit, exported in table:
        pane = Pane(shutil.which("strace"), args.door, "job-progress")
        slow_door(pane.door)
        if exported:
            done = subprocess.run([args.vakedit, "-C", pane.door, "export", "SLOW"],
                                  capture_output=True, text=True, stdin=subprocess.DEVNULL)
            check(done.returncode == 0, f"the pack was not exported: {done.stderr}")
        words = [os.path.join(pane.root, word) if word == "SITE" else word for word in command]
        slowing = slower if command == ["compact"] else SLOW_OPEN
        pane.arguments = (*slowing, os.path.abspath(args.vakedit), *options, "-C", pane.door,
                          *words)
        with pane:
            seen = None
            counts = []  # (done, total) as the bar stood at each look
            while not os.path.exists(pane.path("status")):
                bar = re.search(r"(\d+)/(\d+) (\w+) +\d+/s", pane.text())
                seen = seen or (bar.group(3) if bar else None)
                if bar:
                    counts.append((int(bar.group(1)), int(bar.group(2))))
                time.sleep(0.05)
            check(pane.wait_exit() == 0, f"{command} did not end with 0: {pane.text()}")
            check(seen == unit, f"{command} {options}: bar {seen}, not {unit}:\n{pane.text()}")
            # Neither the count nor the total ever falls: the bar never runs back.
            for (done, total), (later, later_total) in zip(counts, counts[1:]):
                check(later >= done and later_total >= total,
                      f"{command}: the bar ran back from {done}/{total} to {later}/{later_total}")
            check(line in pane.text(), f"{command}: {line!r} not shown:\n{pane.text()}")


CASES = {
    "jobs_leave_what_the_screens_leave": case_jobs_leave_what_the_screens_leave,
    "a_room_del_cannot_delete": case_a_room_del_cannot_delete,
    "export_makes_the_pack_folder": case_export_makes_the_pack_folder,
    "repair_leaves_notices_and_other_faults": case_repair_leaves_notices_and_other_faults,
    "repair_refuses_a_bad_count": case_repair_refuses_a_bad_count,
    "pack_name_with_its_extension": case_pack_name_with_its_extension,
    "refusals_change_nothing": case_refusals_change_nothing,
    "forced_renumbering_goes_on": case_forced_renumbering_goes_on,
    "another_copy_holds_the_lock": case_another_copy_holds_the_lock,
    "usage_errors": case_usage_errors,
    "a_lock_file_that_cannot_be_locked": case_a_lock_file_that_cannot_be_locked,
    "failure_exits_3_and_loses_nothing": case_failure_exits_3_and_loses_nothing,
    "an_archiver_that_fails_exits_3": case_an_archiver_that_fails_exits_3,
    "cut_short_work_is_finished_first": case_cut_short_work_is_finished_first,
    "stuck_import_names_the_file": case_stuck_import_names_the_file,
    "a_damaged_import_journal_stops_every_change":
        case_a_damaged_import_journal_stops_every_change,
    "repair_dry_run_changes_no_byte": case_repair_dry_run_changes_no_byte,
    "repair_changes_only_the_links_it_names": case_repair_changes_only_the_links_it_names,
    "repair_made_though_the_count_after_it_stops":
        case_repair_made_though_the_count_after_it_stops,
    "repair_prints_after_its_whole_job": case_repair_prints_after_its_whole_job,
    "help_lists_the_job_commands": case_help_lists_the_job_commands,
    "progress_on_terminal": case_progress_on_terminal,
}
# Cases that need a terminal, given by tmux.
NEEDS_TMUX = {"progress_on_terminal"}


if __name__ == "__main__":
    sys.exit(run_cases(CASES, __doc__, without_tmux=[c for c in CASES if c not in NEEDS_TMUX]))
