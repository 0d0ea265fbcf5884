#!/usr/bin/env python3
"""An import of a pack large enough that its rooms are renamed in several
at once, killed (SIGKILL, through strace) in the middle of those renames:
the next start must complete it, leaving exactly the pack's rooms and
count, whatever renames the threads had made. The sweeps' small pack is
renamed in by one thread only, so this kill is kept apart."""

import argparse
import os
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import door_fixture as fx  # noqa: E402

DOOR_ROOMS, PACK_ROOMS = 2000, 1500


def numbered_room(n, kind):
    return fx.room(f"{kind} {n}", [f"The {kind} room {n}."], [("Back", 1)])


def make_door(door):
    os.makedirs(os.path.join(door, "pack"), exist_ok=True)
    for n in range(1, DOOR_ROOMS + 1):
        fx.write(door, f"RM{n}.VAK", numbered_room(n, "old"))
    fx.write(door, "VAK.DAT", f"{DOOR_ROOMS}\r\n1\r\n2\r\n3\r\n")
    fx.write(door, "VAK.CFG", "SYSOPFIRST Ann\r\nSYSOPLAST Lee\r\n")
    fx.write(door, "NODES.VAK", "0\r\n0\r\n0\r\n0\r\nEND\r\n")
    with zipfile.ZipFile(os.path.join(door, "pack", "SPRING.PAK"), "w") as archive:
        archive.writestr("RMINFO.VAK", f"{PACK_ROOMS}\r\n")
        for n in range(1, PACK_ROOMS + 1):
            archive.writestr(f"RM{n}.VAK", numbered_room(n, "pack"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--scenario", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="vakkilled.") as work:
        door = os.path.join(work, "door")
        make_door(door)
        # Counted per thread: the first to make its 60th rename is killed,
        # and every thread with it.
        status, _ = fx.run_session(
            args.scenario, door, dict(fx.OPERATIONS)["import"],
            ["strace", "-f", "-qq", "-o", os.devnull, "-e", "trace=renameat",
             "-e", "inject=renameat:signal=SIGKILL:when=60"])
        problems = []
        if status != -9 and status != 137:
            problems.append(f"the import was not killed (status {status})")
        elif not fx.journals(door):
            problems.append("the killed import left no journal")
        status, screen = fx.run_session(args.scenario, door, fx.RESTART_KEYS)
        state = fx.snapshot(door)
        rooms = {name: data for name, data in state.items() if name.startswith("RM")}
        expected = {f"RM{n}.VAK": numbered_room(n, "pack").encode("latin-1")
                    for n in range(1, PACK_ROOMS + 1)}
        if status != 0:
            problems.append(f"the restart ended with {status}: {screen.strip()[:200]}")
        if rooms != expected:
            wrong = sorted(set(rooms) ^ set(expected)) or [
                n for n in expected if rooms.get(n) != expected[n]]
            problems.append(f"{len(wrong)} rooms are not the pack's, {wrong[:5]} among them")
        if state.get("VAK.DAT") != f"{PACK_ROOMS}\r\n1\r\n2\r\n3\r\n".encode():
            problems.append(f"the count file reads {state.get('VAK.DAT')!r}")
        if left := fx.leftovers(door):
            problems.append(f"left behind: {left}")
    for problem in problems:
        print("FAILED:", problem)
    if problems:
        return 1
    print("passed: the import killed among its renames is completed at the next start")
    return 0


if __name__ == "__main__":
    sys.exit(main())
