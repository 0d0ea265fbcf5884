#!/usr/bin/env python3
"""A room that no one may change (chattr +i, standing in for a room another
user owns) in the way of a compaction: no check beforehand can see it, so
the compaction stops past its commit with the room named and the system's
reason, and the run-time error report. Every start after that says the
same and leaves the journal; once the room may be changed again, the next
start completes the compaction and the door is as a compaction alone
leaves it. Skipped (77) where the file system or the user cannot set the
immutable flag."""

import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import door_fixture as fx  # noqa: E402

KEYS = dict(fx.OPERATIONS)["delete-compact"]
ROOM = "RM7.VAK"  # the last room: compaction rewrites and moves it
REASON = f"{ROOM} cannot be replaced: operation not permitted."
# A start that ends at the first key wait: the recovery's line, which waits
# for a key, is then the last screen (status 255: the input ended).
FIRST_SCREEN = ""


def check(scenario, work):
    reference = os.path.join(work, "reference")
    fx.make_door(reference)
    fx.run_session(scenario, reference, KEYS)
    door = os.path.join(work, "door")
    fx.make_door(door)
    if not fx.set_immutable(os.path.join(door, ROOM), True):
        return None
    problems = []
    try:
        status, screen = fx.run_session(scenario, door, KEYS)
        if status != 5 or "Runtime error 005" not in screen or REASON not in fx.screen_words(screen):
            problems.append(f"the stop: status {status}, screen {fx.screen_words(screen)[-300:]!r}")
        status, screen = fx.run_session(scenario, door, FIRST_SCREEN)
        if REASON not in fx.screen_words(screen) or not fx.journals(door):
            problems.append(f"the start: status {status}, screen {fx.screen_words(screen)[:300]!r}, "
                            f"journal {fx.journals(door)}")
    finally:
        fx.set_immutable(os.path.join(door, ROOM), False)
    status, screen = fx.run_session(scenario, door, FIRST_SCREEN)
    if "was completed" not in screen or fx.journals(door):
        problems.append(f"the start once mended: status {status}, screen {fx.screen_words(screen)[:300]!r}")
    if fx.snapshot(door) != fx.snapshot(reference):
        problems.append("the door is not as the compaction alone leaves it")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--scenario", required=True)
    args = parser.parse_args()
    # /tmp may be a tmpfs without the flag; the build folder is on a disk.
    for base in (tempfile.gettempdir(), os.getcwd()):
        with tempfile.TemporaryDirectory(prefix="vakimmutable.", dir=base) as work:
            problems = check(os.path.abspath(args.scenario), work)
        if problems is not None:
            break
    else:
        print("skipped: chattr +i does not work here (not root, or no such flag on this disk)")
        return 77
    if problems:
        print("FAILED: " + "; ".join(problems))
        return 1
    print("passed: the immutable room is named, the journal kept, the compaction completed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
