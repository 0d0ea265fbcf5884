#!/usr/bin/env python3
"""An import whose rooms cannot all be replaced or removed once its commit
record is written: a room made immutable (chattr +i), standing in for one
another user owns. The import must stop naming the file, never roll back;
every start while the file stays immutable must say in words which file
stops it; the start after the sysop clears the attribute completes the
import. Skipped (status 77) where the file system or the user's rights
give no immutable files."""

import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import door_fixture as fx  # noqa: E402

SKIPPED = 77
IMPORT_KEYS = dict(fx.OPERATIONS)["import"]
# Room 2 the pack replaces; room 4 it does not hold, so it is removed.
CASES = [("RM2.VAK", "RM2.VAK cannot be replaced: operation not permitted"),
         ("RM4.VAK", "RM4.VAK cannot be removed: operation not permitted")]


def pack_rooms():
    return {f"RM{n}.VAK": text.encode("latin-1") for n, text in fx.PACK_ROOMS.items()}


def try_case(tool, door, room, words):
    """What went wrong with one immutable room, or None."""
    fx.make_door(door)
    fx.write(door, "RMINFO.VAK", "7\r\n")
    path = os.path.join(door, room)
    if not fx.set_immutable(path, True):
        return "skip"
    try:
        status, screen = fx.run_session(tool, door, IMPORT_KEYS)
        if status != 5 or words not in fx.screen_words(screen):
            return f"the import ended with {status}, not naming the file: {fx.screen_words(screen)[-300:]}"
        if not fx.journals(door):
            return "the import stopped without leaving its journal"
        status, screen = fx.run_session(tool, door, fx.RESTART_KEYS)
        if status != 5 or words not in fx.screen_words(screen):
            return f"a start that cannot finish ended with {status}: {fx.screen_words(screen)[-300:]}"
    finally:
        fx.set_immutable(path, False)
    status, screen = fx.run_session(tool, door, fx.RESTART_KEYS)
    if status != 0:
        return f"the start after the mend ended with {status}: {fx.screen_words(screen)[-300:]}"
    state = fx.snapshot(door)
    rooms = {name: data for name, data in state.items() if name.startswith("RM")}
    if rooms != pack_rooms():
        return f"the door does not hold the pack's rooms: {sorted(rooms)}"
    if state.get("VAK.DAT") != b"3\r\n1\r\n2\r\n3\r\n":
        return f"the count file reads {state.get('VAK.DAT')!r}"
    if left := fx.leftovers(door):
        return f"left behind: {left}"
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--scenario", required=True)
    args = parser.parse_args()
    problems = []
    with tempfile.TemporaryDirectory(prefix="vakstuck.") as work:
        for room, words in CASES:
            problem = try_case(args.scenario, os.path.join(work, room), room, words)
            if problem == "skip":
                print("skipped: no immutable files here (chattr +i refused)")
                return SKIPPED
            if problem:
                problems.append(f"{room}: {problem}")
    for problem in problems:
        print("FAILED:", problem)
    if problems:
        return 1
    print("passed: each stuck room is named, and the import completes once it is free")
    return 0


if __name__ == "__main__":
    sys.exit(main())
