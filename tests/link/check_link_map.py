#!/usr/bin/env python3
"""Fails when a link map names a library of the screens or the terminal.

Usage: check_link_map.py MAP. The map of GNU ld lists each archive member
it took ("lib.a(object.o)") and each library it loaded ("LOAD lib.a").
"""
import re
import sys

SCREENS = ["screens", "maintenance", "authoring", "packs", "browser", "shell", "terminal"]
# The libraries the program must take objects from, or the map was not read.
EXPECTED = ["cli", "map", "publish", "changes", "store"]

LIBRARY = re.compile(r"libvak_([a-z]+)\.a\b(?:\(([^)]+)\))?")


def main():
    text = open(sys.argv[1], errors="replace").read()
    loaded, taken = set(), {}
    for match in LIBRARY.finditer(text):
        loaded.add(match.group(1))
        if match.group(2):
            taken.setdefault(match.group(1), set()).add(match.group(2))
    wrong = [f"links vak_{name}: {' '.join(sorted(taken.get(name, ()))) or 'no object taken'}"
             for name in SCREENS if name in loaded]
    wrong += [f"takes no object of vak_{name}" for name in EXPECTED if name not in taken]
    for line in wrong:
        print(line)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())
