#!/usr/bin/env python3
"""Eight door nodes write pages behind parent rooms of their own while
vakedit sessions commit pages behind room 1. Afterwards every page vakedit
reported committed exists once, under the number room 1 links to; every
page a node committed is still its own (vakedit replaced no room file);
NODES.VAK is whole and ends with END.

A naive node may write back a count it read before vakedit's commit, so
no bound on the final count is asserted."""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import door_fixture as fx  # noqa: E402

NODES = 8
NODE_PAGES = 30
VAKEDIT_PAGES = 16
TIME_LIMIT = 90  # seconds; CI allows two minutes


def make_door(path):
    os.makedirs(os.path.join(path, "pack"))
    hub = [(f"Way {k}", 0) for k in range(1, VAKEDIT_PAGES + 1)]
    fx.write(path, "RM1.VAK", fx.room("Hub", ["Where vakedit writes."], hub))
    for node in range(1, NODES + 1):
        options = [(f"Door {k}", 0) for k in range(1, NODE_PAGES + 1)]
        fx.write(path, f"RM{node + 1}.VAK", fx.room(f"Parent {node}", ["A node's own."], options))
    fx.write(path, "VAK.DAT", f"{NODES + 1}\r\n0\r\n0\r\n0\r\n")
    fx.write(path, "VAK.CFG", "SYSOPFIRST Ann\r\nSYSOPLAST Lee\r\n")
    fx.write(path, "NODES.VAK", "0\r\n0\r\n" * (NODES + 1) + "END\r\n")


def commit_keys(option):
    # Ends right after the commit, so the final screen is the new page.
    return (f"E{option}\ry" + f"B\rVakedit page {option}\r3\rSysop\r" + "Typed by the sysop.\r" +
            "/q\r1\rBack\r1\r")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--scenario", required=True)
    parser.add_argument("--node", required=True)
    parser.add_argument("--keep", help="leave the door here for a look afterwards")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="vaknodes.") as work:
        if args.keep:
            work = args.keep
            os.makedirs(work, exist_ok=True)
        door = os.path.join(work, "door")
        make_door(door)
        start = time.monotonic()
        nodes = [subprocess.Popen([args.node, door, str(n), str(n + 1), str(NODE_PAGES), "10"],
                                  stdout=subprocess.PIPE, text=True)
                 for n in range(1, NODES + 1)]
        reported, crashed = [], []
        option = 1
        while option <= VAKEDIT_PAGES and time.monotonic() - start < TIME_LIMIT:
            status, screen = fx.run_session(os.path.abspath(args.scenario), door,
                                            commit_keys(option))
            # After a commit the browser shows the new page under its number.
            shown = re.match(rf"Room # (\d+) +Vakedit page {option}\n", screen)
            if status == 255 and shown and "Please choose an option" in screen:
                reported.append((option, int(shown.group(1))))
            else:
                last = [line.strip() for line in screen.splitlines() if line.strip()][-2:]
                print(f"vakedit page {option} not committed: status {status}, {last}")
                # A node caught rewriting a file may cost the page, never
                # the session: it ends with its keys or its error report.
                if status != 255 and f"Runtime error {status:03d}" not in screen:
                    crashed.append(f"vakedit page {option}: session ended with {status}")
            option += 1
        node_pages, failed = [], []
        for process in nodes:
            out, _ = process.communicate(timeout=max(5, TIME_LIMIT - (time.monotonic() - start)))
            node_pages += [line.split()[1:] for line in out.splitlines()
                           if line.startswith("committed")]
            failed += [line for line in out.splitlines() if line.startswith("failed")]
        problems = crashed + check(door, reported, node_pages)
        print(f"vakedit pages committed {len(reported)} of {VAKEDIT_PAGES}; "
              f"node pages committed {len(node_pages)} of {NODES * NODE_PAGES}; "
              f"{time.monotonic() - start:.1f} s")
        why = {}
        for line in failed:
            why[line.split()[-1]] = why.get(line.split()[-1], 0) + 1
        print("node pages refused, by step:", why)
        for problem in problems:
            print("FAIL", problem)
        sys.exit(1 if problems or not reported else 0)


def check(door, reported, node_pages):
    state = fx.snapshot(door)
    problems = []
    titles = {}
    for name, data in state.items():
        if name.startswith("RM"):
            title = data.decode("latin-1").split("\r\n")[1]
            titles.setdefault(title, []).append(int(name[2:-4]))
    _, hub_links = fx.parse_room(state["RM1.VAK"])
    for option, number in reported:
        title = f"Vakedit page {option}"
        where = titles.get(title, [])
        if where != [number]:
            problems.append(f"{title}, shown as room {number}, stands in room files {where}")
        elif hub_links[option - 1] != str(number):
            problems.append(f"{title} is room {number}, room 1 links {hub_links[option - 1]}")
    for room, parent, option in node_pages:
        node = int(parent) - 1
        data = state.get(f"RM{room}.VAK", b"").decode("latin-1")
        if f"Node {node} page {parent}.{option}\r\n" not in data:
            problems.append(f"node {node}'s room {room} was replaced")
    problem = fx.node_table_problem(state.get("NODES.VAK"))
    if problem:
        problems.append(problem)
    return problems


if __name__ == "__main__":
    main()
