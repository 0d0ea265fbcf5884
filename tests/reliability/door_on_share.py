#!/usr/bin/env python3
"""Every writing session of vakedit with the door on a network share, a
loopback sshfs mount: once as sshfs offers it (no rename that refuses to
replace, so a hard link stands in) and once with hard links refused too,
as on an SMB share of the DOS machine without Unix extensions. Each session
must end as the same session on a local folder: the same exit status, the
same last screen, the same files in the door.

Exits 77 (skipped) when the machine cannot serve the share, saying why."""

import argparse
import os
import signal
import stat
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import door_fixture as fx  # noqa: E402
from loopback_share import LoopbackShare, Unavailable  # noqa: E402

SKIPPED = 77
# (what the share is, sshfs options)
SHARES = [("hard links", []), ("no hard links", ["disable_hardlink"])]


def pack_entries(full):
    """A room pack by its entries: the stored times follow the clock."""
    try:
        with zipfile.ZipFile(full) as archive:
            return sorted((info.filename, archive.read(info)) for info in archive.infolist())
    except zipfile.BadZipFile:
        with open(full, "rb") as f:
            return f.read()


def door_files(door):
    """Every entry under the door by its exact path: a folder, or a file's
    bytes and whether it is read-only (the DOS attribute nodes honour)."""
    files = {}
    for folder, folders, names in os.walk(door):
        for name in folders + names:
            full = os.path.join(folder, name)
            mode = os.lstat(full).st_mode
            key = os.path.relpath(full, door)
            if stat.S_ISDIR(mode):
                files[key] = "folder"
            elif name.upper().endswith(".PAK"):
                files[key] = (pack_entries(full), mode & 0o222 == 0)
            else:
                with open(full, "rb") as f:
                    files[key] = (f.read(), mode & 0o222 == 0)
    return files


def run(tool, template, door, keys):
    """(status, last screen, files) of one session in a fresh copy."""
    fx.fresh_copy(template, door)
    status, screen = fx.run_session(tool, door, keys)
    return status, screen.replace(door, "<door>"), door_files(door)


def differences(local, shared):
    status, screen, files = local
    share_status, share_screen, share_files = shared
    found = []
    if share_status != status:
        found.append(f"ended with {share_status}, not {status}")
    if share_screen != screen:
        last = [line.strip() for line in share_screen.splitlines() if line.strip()][-1:]
        found.append(f"another screen ({(last or [''])[0][:80]})")
    for name in sorted(set(files) | set(share_files)):
        if name not in share_files:
            found.append(f"{name} missing")
        elif name not in files:
            found.append(f"{name} left")
        elif share_files[name] != files[name]:
            found.append(f"{name} differs")
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--scenario", required=True)
    args = parser.parse_args()
    # A test stopped from outside still unmounts and stops its sshd.
    for stop in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(stop, lambda number, frame: sys.exit(f"stopped by signal {number}"))
    tool = os.path.abspath(args.scenario)
    started = time.monotonic()
    failures, cases = [], 0
    with tempfile.TemporaryDirectory(prefix="vakshare.") as work:
        template = os.path.join(work, "template")
        fx.make_door(template)
        local = {name: run(tool, template, os.path.join(work, "local", name), keys)
                 for name, keys in fx.OPERATIONS}
        try:
            with LoopbackShare(work) as share:
                for number, (what, options) in enumerate(SHARES):
                    served = os.path.join(work, f"served{number}")
                    mounted = os.path.join(work, f"mounted{number}")
                    os.makedirs(served)
                    share.mount(served, mounted, options)
                    for name, keys in fx.OPERATIONS:
                        cases += 1
                        shared = run(tool, template, os.path.join(mounted, name), keys)
                        found = differences(local[name], shared)
                        print(f"{what:14} {name:15}", "; ".join(found) or "as on a local folder")
                        if found:
                            failures.append(f"{what}, {name}: {found[0]}")
        except Unavailable as reason:
            print(f"SKIPPED: no loopback share on this machine: {reason}")
            sys.exit(SKIPPED)
    for failure in failures:
        print("FAIL", failure)
    print(f"{cases} sessions on the share, {len(failures)} unlike a local folder,",
          f"{time.monotonic() - started:.1f} s")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
