#!/usr/bin/env python3
"""The order a power loss depends on: a delete and a compaction, traced,
must have synced the journal's manifest (fdatasync or fsync of it, or a
sync of the whole file system) after its last write and before the first
rename or link that puts anything outside the journal folder, so that no
room changes while the steps that would complete or undo the change may
still be lost. Every staged room must be synced too (one sync of the file
system, or fdatasync or fsync of each) after its last write and before the
commit marker is created: a marker that outlives a staged room's bytes has
the next start rename an empty file over a caller's room. The marker
itself is synced (its folder's fsync, or the file system's sync) before
the first rename out of the journal."""

import argparse
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import door_fixture as fx  # noqa: E402

CALLS = "openat,write,fsync,fdatasync,syncfs,rename,renameat,renameat2,link,linkat"
CALL = re.compile(r"^(\d+) +(<\.\.\. )?(\w+)(?:\(| resumed>)(.*)$")
JOURNAL = "~VAKJRNL/"
MANIFEST = "~VAKJRNL/MANIFEST"
MARKER = re.compile(r'"(?:[^"]*/)?~VAKJRNL/COMMIT"')
# A descriptor as strace -y shows it: its number and its path.
DESCRIPTOR = re.compile(r"^\d+<([^>]*)>")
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


def calls(lines):
    """The traced calls as (line index, name, arguments, result), each at
    the line where it returned: a call another thread cut in two is put
    back together."""
    started = {}  # pid: (name, the arguments so far)
    for index, line in enumerate(lines):
        m = CALL.match(line)
        if not m:
            continue
        pid, resumed, name, rest = m.groups()
        if resumed:
            rest = started.pop(pid, (name, ""))[1] + rest
        elif rest.endswith("<unfinished ...>"):
            started[pid] = (name, rest[:-len("<unfinished ...>")])
            continue
        arguments, _, result = rest.rpartition(") = ")
        yield index, name, arguments, result


def descriptor_path(arguments):
    """The path of a call's first argument, when it is a descriptor."""
    m = DESCRIPTOR.match(arguments)
    return m.group(1) if m else None


def order_problem(lines):
    """None when the manifest and every staged room were synced in time
    and the marker before the first rename out of the journal; else what
    is wrong."""
    last_write = first_out = marker = None
    staged_writes = {}  # a staged file's path: the line of its last write
    staged_syncs = {}  # a staged file's path: the lines of its syncs
    manifest_syncs, whole_syncs, folder_syncs = [], [], []
    for index, name, arguments, result in calls(lines):
        path = descriptor_path(arguments) or ""
        ok = result.startswith("0")
        if name == "write" and path.endswith("/" + MANIFEST):
            last_write = index
        elif name == "write" and "/" + JOURNAL in path and marker is None:
            staged_writes[path] = index
        elif name in ("fsync", "fdatasync") and ok:
            if path.endswith("/" + MANIFEST):
                manifest_syncs.append(index)
            elif path.endswith("/" + JOURNAL.rstrip("/")):
                folder_syncs.append(index)
            elif "/" + JOURNAL in path:
                staged_syncs.setdefault(path, []).append(index)
        elif name == "syncfs" and ok:
            whole_syncs.append(index)
        elif name == "openat" and MARKER.search(arguments) and "O_CREAT" in arguments:
            marker = index if marker is None else marker
        elif name in ("rename", "renameat", "renameat2", "link", "linkat") and first_out is None:
            move = MOVE.match(arguments)
            if move and JOURNAL not in move.group(2):
                first_out = index
    if last_write is None:
        return "no write of the manifest was traced"
    if not staged_writes:
        return "no write of a staged room was traced"
    if marker is None:
        return "no creation of the commit marker was traced"
    if first_out is None:
        return "no rename out of the journal was traced"
    if not any(last_write < sync < first_out for sync in manifest_syncs + whole_syncs):
        return (f"no sync of the manifest between its last write (trace line {last_write + 1}) "
                f"and the first rename out of the journal (line {first_out + 1}): "
                f"{lines[first_out].strip()[:120]}")
    last_staged = max(staged_writes.values())
    each_synced = all(any(written < sync < marker for sync in staged_syncs.get(path, []))
                      for path, written in staged_writes.items())
    if not each_synced and not any(last_staged < sync < marker for sync in whole_syncs):
        return (f"the staged rooms were not synced between the last write of one (trace line "
                f"{last_staged + 1}) and the creation of the commit marker (line {marker + 1})")
    if not any(marker < sync < first_out for sync in folder_syncs + whole_syncs):
        return (f"the commit marker (trace line {marker + 1}) was not synced before the first "
                f"rename out of the journal (line {first_out + 1})")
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
    fx.exit_with(problems)


if __name__ == "__main__":
    main()
