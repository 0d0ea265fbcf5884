#!/usr/bin/env python3
"""The order a power loss depends on: a delete and a compaction, traced,
must have synced the journal's manifest (fdatasync or fsync of it) after
its last write and before the first rename or link that puts anything
outside the journal folder, so that no room changes while the steps that
would complete or undo the change may still be lost."""

import argparse
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import door_fixture as fx  # noqa: E402

CALLS = "openat,write,fsync,fdatasync,rename,renameat,renameat2,link,linkat"
CALL = re.compile(r"^(\d+) +(?:<\.\.\. )?(\w+)(?:\(| resumed>)(.*)$")
JOURNAL = "~VAKJRNL/"
MANIFEST = "~VAKJRNL/MANIFEST"
# A rename or link: its source and target, as the door's descriptor and a
# name relative to it, or as a path.
MOVE = re.compile(r'^(?:\d+<[^>]*>, )?"([^"]*)", (?:\d+<[^>]*>, )?"([^"]*)"')


def trace(vakedit, door, arguments, work):
    out = os.path.join(work, "trace")
    done = subprocess.run(["strace", "-f", "-qq", "-y", "-o", out, "-e", "trace=" + CALLS,
                           vakedit, "-C", door, *arguments],
                          stdin=subprocess.DEVNULL, capture_output=True, env=fx.traced_env())
    with open(out, encoding="latin-1") as f:
        return done.returncode, f.read().splitlines()


def order_problem(lines):
    """None when the manifest was synced between its last write and the
    first rename or link out of the journal; else what is wrong."""
    last_write = first_out = None
    syncs = []
    pending = {}  # pid: a sync of the manifest that has not returned yet
    for index, line in enumerate(lines):
        m = CALL.match(line)
        if not m:
            continue
        pid, name, rest = m.groups()
        if name == "write" and MANIFEST + ">" in rest.split(",")[0]:
            last_write = index
        elif name in ("fsync", "fdatasync"):
            if MANIFEST + ">" in rest and "<unfinished" in rest:
                pending[pid] = True
            elif (MANIFEST + ">" in rest or pending.pop(pid, False)) and rest.endswith("= 0"):
                syncs.append(index)
        elif name in ("rename", "renameat", "renameat2", "link", "linkat") and first_out is None:
            move = MOVE.match(rest)
            if move and JOURNAL not in move.group(2):
                first_out = index
    if last_write is None:
        return "no write of the manifest was traced"
    if first_out is None:
        return "no rename out of the journal was traced"
    if not any(last_write < sync < first_out for sync in syncs):
        return (f"no sync of the manifest between its last write (trace line {last_write + 1}) "
                f"and the first rename out of the journal (line {first_out + 1}): "
                f"{lines[first_out].strip()[:120]}")
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--vakedit", required=True)
    args = parser.parse_args()
    problems = []
    # Deleting room 6 rewrites rooms 3 and 7, which link to it; compaction
    # rewrites and moves the rooms above the gap at 5.
    for arguments in (["delete", "6"], ["compact"]):
        with tempfile.TemporaryDirectory(prefix="vaksyncorder.") as work:
            door = os.path.join(work, "door")
            fx.make_door(door)
            status, lines = trace(os.path.abspath(args.vakedit), door, arguments, work)
            problem = f"ended with {status}" if status != 0 else order_problem(lines)
            if problem:
                problems.append(f"{' '.join(arguments)}: {problem}")
    for problem in problems:
        print("FAIL", problem)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
