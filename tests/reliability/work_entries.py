#!/usr/bin/env python3
"""vakedit's own work entries that are not what they seem, and door files
that would block an open.

A symbolic link put where vakedit keeps its journals, staging folders, work
file or lock files must never lead it out of the door: nothing outside is
written, created, moved into or removed. A FIFO in place of a door file
must never hang a session. Each case prepares a fresh door and a folder
beside it, runs one whole session of vak_scenario and judges both.

  work_entries.py --scenario PATH
"""

import argparse
import os
import sys
import tempfile

import door_fixture as fx

RESTART = fx.RESTART_KEYS
COMMIT = fx.NEW_PAGE + "/q\r1\rBack\r1\r" + "Q\rq"
IMPORT = "IIySPRING\r" + " qq"
SESSION_SECONDS = 20


def outside_folder(outside):
    """A folder outside the door with files a removal must leave alone."""
    folder = os.path.join(outside, "precious")
    os.makedirs(folder)
    for name in ("RM1.VAK", "notes.txt"):
        fx.write(folder, name, "keep me\r\n")
    return folder


def link_to_folder(name):
    def prepare(door, outside):
        os.symlink(outside_folder(outside), os.path.join(door, name))
    return prepare


def link_to_folder_with_import_journal(name):
    def prepare(door, outside):
        link_to_folder(name)(door, outside)
        fx.write(door, "~VAKIMP.JNL", "")
    return prepare


def work_file_link(door, outside):
    fx.write(outside, "target.txt", "keep me\r\n")
    os.symlink(os.path.join(outside, "target.txt"), os.path.join(door, "WORK0.VAK"))


def dangling_lock(door, outside):
    os.symlink(os.path.join(outside, "created.lck"), os.path.join(door, "NODES.LCK"))


def fifo(name):
    def prepare(door, outside):
        path = os.path.join(door, name)
        if os.path.exists(path):
            os.remove(path)
        os.mkfifo(path)
    return prepare


def tree(path):
    """Every entry under a folder by relative path: the bytes of a file,
    None for anything else."""
    found = {}
    for folder, folders, names in os.walk(path):
        for name in folders + names:
            full = os.path.join(folder, name)
            data = None
            if os.path.isfile(full) and not os.path.islink(full):
                with open(full, "rb") as f:
                    data = f.read()
            found[os.path.relpath(full, path)] = data
    return found


def no_room_is_a_link(door):
    return [f"{n} is a symbolic link" for n in os.listdir(door)
            if fx.INTEREST.match(n) and os.path.islink(os.path.join(door, n))]


# (name, prepare, keys). Every case checks the outside and that the
# session ended by itself.
CASES = [
    ("journal_folder_link", link_to_folder("~VAKJRNL"), RESTART),
    ("staging_folder_link", link_to_folder_with_import_journal("~VAKIMP.NEW"), RESTART),
    ("temporary_folder_link", link_to_folder_with_import_journal("~VAK00000001.TMP"), RESTART),
    ("backup_folder_link", link_to_folder("~VAKIMP.OLD"), IMPORT),
    ("work_file_link", work_file_link, COMMIT),
    ("dangling_node_lock", dangling_lock, "S3\r2\rq"),
    ("fifo_room_followed", fifo("RM2.VAK"), "E1\r" + "Q\rq"),
    ("fifo_count_file", fifo("VAK.DAT"), "E" + "Q\rq"),
    ("fifo_room_compacted", fifo("RM5.VAK"), "E" + "C\r" + "Q\rq"),
    ("fifo_import_journal", fifo("~VAKIMP.JNL"), RESTART),
]


def run_case(scenario, name, prepare, keys):
    root = tempfile.mkdtemp(prefix=f"vak-work-{name}-")
    door, outside = os.path.join(root, "door"), os.path.join(root, "outside")
    fx.make_door(door)
    os.makedirs(outside)
    prepare(door, outside)
    before = tree(outside)
    try:
        status, screen = fx.run_session(scenario, door, keys, timeout=SESSION_SECONDS)
    except Exception as error:  # a hang shows as the timeout
        return [f"the session did not end: {error}"]
    after = tree(outside)
    problems = no_room_is_a_link(door)
    if after != before:
        problems.append(f"outside the door {sorted(before)} became {sorted(after)}")
    if status == 162:
        problems.append("ended with a general failure (162)")
    if problems:
        problems.append(f"status {status}; the last screen:\n{screen}")
    fx.shutil.rmtree(root, ignore_errors=True)
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--scenario", required=True)
    args = parser.parse_args()
    failed = 0
    for name, prepare, keys in CASES:
        problems = run_case(args.scenario, name, prepare, keys)
        if problems:
            failed += 1
            print(f"FAILED {name}: " + "\n  ".join(problems))
        else:
            print(f"passed {name}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
