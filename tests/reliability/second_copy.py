#!/usr/bin/env python3
"""A second vakedit started in the door while the first compacts or imports
a large door. The second must roll nothing back (the first is at work, not
cut short) and reach the main menu; the first must finish as alone: every
room renumbered with its links, or every room of the pack in place.

The second copy is started at several moments after the first's journal
appears, so that it meets the journal at different stages."""

import argparse
import os
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import door_fixture as fx  # noqa: E402

ROOMS = 4000
DELAYS = [0.0, 0.05, 0.2]  # seconds after the journal appears
COMPACT_KEYS = "E" + "D\ryy" + "Q\rq"  # delete room 1, then compact
IMPORT_KEYS = "IIySPRING\r" + " qq"


def chain_room(n, count):
    """Room n of a chain: Back to n - 1, On to n + 1 (0 at the ends)."""
    back = n - 1 if n > 1 else 0
    on = n + 1 if n < count else 0
    return fx.room(f"Room {n}", [f"Text {n}."], [("Back", back), ("On", on)])


def make_door(path):
    os.makedirs(os.path.join(path, "pack"))
    for n in range(1, ROOMS + 1):
        fx.write(path, f"RM{n}.VAK", chain_room(n, ROOMS))
    fx.write(path, "VAK.DAT", f"{ROOMS}\r\n1\r\n2\r\n3\r\n")
    fx.write(path, "VAK.CFG", "SYSOPFIRST Ann\r\nSYSOPLAST Lee\r\n")
    fx.write(path, "NODES.VAK", "0\r\n0\r\n0\r\n0\r\nEND\r\n")
    with zipfile.ZipFile(os.path.join(path, "pack", "SPRING.PAK"), "w") as pack:
        pack.writestr("RMINFO.VAK", f"{ROOMS}\r\n")
        for n in range(1, ROOMS + 1):
            pack.writestr(f"RM{n}.VAK", fx.room(f"Pack room {n}", ["Spring."], [("Hall", 1)]))


def compacted_problems(door):
    """Room 1 deleted and the rest moved down one, links following them:
    RMk holds "Room k+1", whose Back leads to k - 1 and On to k + 1."""
    count = ROOMS - 1
    problems = []
    with open(os.path.join(door, "VAK.DAT"), "rb") as f:
        if f.readline().strip() != str(count).encode():
            problems.append("VAK.DAT does not say " + str(count))
    for k in range(1, count + 1):
        try:
            with open(os.path.join(door, f"RM{k}.VAK"), "rb") as f:
                identity, links = fx.parse_room(f.read())
        except FileNotFoundError:
            problems.append(f"RM{k}.VAK missing")
            continue
        back = k - 1 if k > 1 else 0
        on = k + 1 if k < count else 0
        if identity.split("\n")[1] != f"Room {k + 1}" or links != [str(back), str(on)]:
            problems.append(f"RM{k}.VAK holds {identity.split(chr(10))[1]} with links {links}")
    return problems[:5]


def imported_problems(door):
    problems = []
    with open(os.path.join(door, "VAK.DAT"), "rb") as f:
        if f.readline().strip() != str(ROOMS).encode():
            problems.append("VAK.DAT does not say " + str(ROOMS))
    for n in range(1, ROOMS + 1):
        path = os.path.join(door, f"RM{n}.VAK")
        if not os.path.exists(path):
            problems.append(f"RM{n}.VAK missing")
            continue
        with open(path, "rb") as f:
            if f"Pack room {n}\r\n".encode() not in f.read():
                problems.append(f"RM{n}.VAK is not the pack's")
    return problems[:5]


def journal_of(door, operation):
    name = "~VAKJRNL" if operation == "compact" else "~VAKIMP.JNL"
    return os.path.join(door, name)


def one_run(tool, work, template, operation, delay):
    door = os.path.join(work, f"{operation}-{delay}")
    fx.fresh_copy(template, door)
    keyfile = door + ".first.keys"
    keys = COMPACT_KEYS if operation == "compact" else IMPORT_KEYS
    with open(keyfile, "wb") as f:
        f.write(keys.encode("latin-1"))
    first = subprocess.Popen([tool, door, keyfile], stdout=subprocess.PIPE)
    journal = journal_of(door, operation)
    while not os.path.exists(journal) and first.poll() is None:
        time.sleep(0.001)
    met = first.poll() is None
    time.sleep(delay)
    status, screen = fx.run_session(tool, door, fx.RESTART_KEYS)
    out, _ = first.communicate(timeout=120)
    problems = []
    if status != 0:
        problems.append(f"the second copy ended with {status}")
    if "interrupted" in screen:
        problems.append("the second copy said: " + screen.strip().splitlines()[0].strip())
    if first.returncode != 0:
        last = out.decode("latin-1").rstrip().splitlines()[-1:] or [""]
        problems.append(f"the first copy ended with {first.returncode} ({last[0].strip()})")
    problems += (compacted_problems if operation == "compact" else imported_problems)(door)
    if left := fx.leftovers(door):
        problems.append(f"left behind: {left}")
    return met, problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--scenario", required=True)
    args = parser.parse_args()
    tool = os.path.abspath(args.scenario)
    failures, met = [], 0
    with tempfile.TemporaryDirectory(prefix="vaksecond.") as work:
        template = os.path.join(work, "template")
        make_door(template)
        for operation in ("compact", "import"):
            for delay in DELAYS:
                was_met, problems = one_run(tool, work, template, operation, delay)
                met += was_met
                print(f"{operation:8} second copy after {delay:.2f} s:",
                      "; ".join(problems) or "both whole")
                failures += [f"{operation} after {delay} s: {p}" for p in problems]
    if met == 0:
        failures.append("the first copy always finished before its journal was seen")
    for failure in failures:
        print("FAIL", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
