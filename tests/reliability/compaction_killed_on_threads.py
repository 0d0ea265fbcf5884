#!/usr/bin/env python3
"""A compaction of a door large enough that its staged rooms are renamed
several at once, killed at a rename of one of those threads (strace counts
each thread's calls apart, so the kill falls wherever the first thread
reaches that many). The next command completes it from the journal: the
door must then be exactly what the compaction leaves uncut."""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import door_fixture as fx  # noqa: E402

ROOMS = 600
KILLED_AT = [1, 4, 12, 30]  # the n-th rename of a thread


def make_door(path):
    os.makedirs(path)
    chosen = random.Random(7)
    for number in range(1, ROOMS + 1):
        if number % 10 == 5:
            continue  # a gap, so every room above moves
        links = [chosen.randint(0, ROOMS) for _ in range(3)]
        fx.write(path, f"RM{number}.VAK", fx.room(f"Room {number}", ["Text."],
                                                 [(f"Way {k}", link) for k, link in
                                                  enumerate(links)]))
    fx.write(path, "VAK.DAT", f"{ROOMS}\r\n0\r\n0\r\n0\r\n")
    fx.write(path, "VAK.CFG", "SYSOPFIRST Ann\r\nSYSOPLAST Lee\r\n")
    fx.write(path, "NODES.VAK", "0\r\n0\r\nEND\r\n")


def run(vakedit, door, *arguments, prefix=()):
    return subprocess.run([*prefix, vakedit, "-C", door, *arguments], stdin=subprocess.DEVNULL,
                          capture_output=True, env=fx.traced_env())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--vakedit", required=True)
    args = parser.parse_args()
    vakedit = os.path.abspath(args.vakedit)
    problems = []
    with tempfile.TemporaryDirectory(prefix="vakthreads.") as work:
        template = os.path.join(work, "template")
        make_door(template)
        uncut = os.path.join(work, "uncut")
        shutil.copytree(template, uncut)
        if run(vakedit, uncut, "compact").returncode != 0:
            sys.exit("FAIL the uncut compaction did not succeed")
        expected = fx.snapshot(uncut)
        for ordinal in KILLED_AT:
            door = os.path.join(work, f"killed-{ordinal}")
            shutil.copytree(template, door)
            killed = run(vakedit, door, "compact", prefix=[
                "strace", "-f", "-qq", "-o", "/dev/null",
                "-e", f"inject=rename,renameat,renameat2:signal=SIGKILL:when={ordinal}"])
            if killed.returncode != -9 and killed.returncode != 137:
                problems.append(f"rename {ordinal}: the compaction was not killed "
                                f"({killed.returncode})")
                continue
            # Any changing command completes the change first.
            after = run(vakedit, door, "export", "AFTER")
            if after.returncode != 0:
                problems.append(f"rename {ordinal}: the next command ended with "
                                f"{after.returncode}: {after.stderr.decode('latin-1')}")
            state = fx.snapshot(door)
            wrong = sorted(name for name in set(state) | set(expected)
                           if state.get(name) != expected.get(name))
            if wrong:
                problems.append(f"rename {ordinal}: not as the uncut compaction leaves them: "
                                f"{wrong[:5]}")
            if fx.leftovers(door):
                problems.append(f"rename {ordinal}: left in the door: {fx.leftovers(door)}")
    fx.exit_with(problems)


if __name__ == "__main__":
    main()
