#!/usr/bin/env python3
"""A new page whose parent cannot be read at the moment it is linked: the
page is already in place as a room, so the session must end with the
run-time error report instead of carrying on as if the parent were linked.
The room stays for J and the claim is released; found by the fault sweep,
kept here because the sweep also accepts a session that goes on."""

import argparse
import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import door_fixture as fx  # noqa: E402

KEYS = fx.NEW_PAGE + "/q\r1\rBack\r1\r" + "Q\rq"
PARENT = re.compile(r'openat\(.*"RM1\.VAK", O_RDONLY')
FREE_TABLE = b"0\r\n0\r\n0\r\n0\r\nEND\r\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--scenario", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="vakparent.") as work:
        door, trace = os.path.join(work, "dry"), os.path.join(work, "dry.trace")
        fx.make_door(door)
        fx.run_session(args.scenario, door, KEYS,
                       ["strace", "-f", "-qq", "-o", trace, "-e", "trace=openat,renameat2"])
        # The first read of the parent after the work file became its room
        # is the one that links it.
        with open(trace, encoding="latin-1") as f:
            calls = [line for line in f if "openat(" in line or "renameat2(" in line]
        placed = next(i for i, line in enumerate(calls)
                      if "renameat2(" in line and '"WORK0.VAK"' in line)
        link = next(i for i in range(placed, len(calls)) if PARENT.search(calls[i]))
        ordinal = sum(1 for line in calls[:link + 1] if "openat(" in line)
        door = os.path.join(work, "faulted")
        fx.make_door(door)
        status, screen = fx.run_session(
            args.scenario, door, KEYS,
            ["strace", "-f", "-qq", "-o", os.devnull, "-e", "trace=openat",
             "-e", f"inject=openat:error=EIO:when={ordinal}"])
        state = fx.snapshot(door)
        problems = []
        if status != 162 or "Runtime error 162" not in screen:
            problems.append(f"ended with {status}, not the report 162: {screen.strip()[-200:]}")
        if "RM8.VAK" not in state:
            problems.append("the new room is not in place")
        if state.get("NODES.VAK") != FREE_TABLE:
            problems.append(f"the claim was kept: {state.get('NODES.VAK')!r}")
        if problems:
            print("FAILED: " + "; ".join(problems))
            return 1
    print("passed: the unreadable parent is reported, the room kept, the claim released")
    return 0


if __name__ == "__main__":
    sys.exit(main())
