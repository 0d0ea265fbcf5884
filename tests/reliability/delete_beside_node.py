#!/usr/bin/env python3
"""A door node commits a page behind room 100 while `vakedit delete 200`
stands between reading room 100 and replacing it with its relinked copy.
The window is held open by a delay on the journal folder's fsync, right
after the commit marker appears. Afterwards room 100 must keep both
changes: the node's link to its new page, and the link to room 200
cleared; the new page must be no orphan."""

import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import door_fixture as fx  # noqa: E402

ROOMS = 200
PARENT = 100
DELETED = 200
DELAY_US = 3_000_000


def make_door(path):
    os.makedirs(path)
    for number in range(1, ROOMS + 1):
        options = [("Back", 1)]
        if number == PARENT:
            options = [("Door", 0), ("Far", DELETED)]
        fx.write(path, f"RM{number}.VAK", fx.room(f"Room {number}", ["Text."], options))
    fx.write(path, "VAK.DAT", f"{ROOMS}\r\n0\r\n0\r\n0\r\n")
    fx.write(path, "VAK.CFG", "SYSOPFIRST Ann\r\nSYSOPLAST Lee\r\n")
    fx.write(path, "NODES.VAK", "0\r\n0\r\n0\r\n0\r\nEND\r\n")


def wait_for(path, limit):
    end = time.monotonic() + limit
    while not os.path.exists(path):
        if time.monotonic() > end:
            return False
        time.sleep(0.005)
    return True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--vakedit", required=True)
    parser.add_argument("--node", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="vakdelnode.") as work:
        door = os.path.join(work, "door")
        make_door(door)
        # Only the folder's first sync, the one that makes the marker
        # durable: the staged rooms, the manifest and the lock file's
        # generation are synced before the marker appears.
        delayed = ["strace", "-f", "-qq", "-o", "/dev/null",
                   "-P", os.path.join(door, "~VAKJRNL"), "-e", "trace=fsync",
                   "-e", f"inject=fsync:delay_enter={DELAY_US}:when=1"]
        delete = subprocess.Popen(delayed + [args.vakedit, "-C", door, "delete", str(DELETED)],
                                  stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, env=fx.traced_env())
        problems = []
        if not wait_for(os.path.join(door, "~VAKJRNL", "COMMIT"), 30):
            problems.append("the delete never reached its commit marker")
        node = subprocess.run([args.node, door, "1", str(PARENT), "1"], capture_output=True,
                              text=True, timeout=30)
        committed = [line.split() for line in node.stdout.splitlines()
                     if line.startswith("committed")]
        out, _ = delete.communicate(timeout=60)
        if delete.returncode != 0:
            problems.append(f"delete ended with {delete.returncode}: {out.decode('latin-1')}")
        if len(committed) != 1:
            problems.append(f"the node committed no page: {node.stdout.strip()}")
        else:
            new_room = committed[0][1]
            state = fx.snapshot(door)
            _, links = fx.parse_room(state[f"RM{PARENT}.VAK"])
            if links != [new_room, "0"]:
                problems.append(f"room {PARENT} links {links}, not [{new_room}, '0']: "
                                "the node's link or the cleared link was lost")
            if f"RM{new_room}.VAK" not in state:
                problems.append(f"the node's page RM{new_room}.VAK is gone")
        if fx.leftovers(door):
            problems.append(f"left in the door: {fx.leftovers(door)}")
        fx.exit_with(problems)


if __name__ == "__main__":
    main()
