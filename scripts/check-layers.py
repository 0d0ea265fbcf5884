#!/usr/bin/env python3
"""Checks the code's folders against the layers of scripts/layers.txt.

Every #include "..." between the folders points down: a folder may not
include a folder above it or beside it, so the store never needs the
screen, and a screen shared by maintenance and the browser sits below
both. Every layer that a folder names as used is used by an include of
its own (an arrow no include needs would link a layer for nothing, as the
command line once linked the shell). A layer's tests (tests/<folder>) are
held to the same arrows, with the test support and the fixtures of the
layers below them.

The primitives that have one home stay there, in the program's code
(tests, bench/ and fuzz/ exempt): the POSIX file calls in platform/, the
terminal's in terminal/, Graphviz in the map's renderer; app/ takes
<unistd.h> for what main needs (isatty, chdir).

Usage: scripts/check-layers.py [source root]; exit 1 names each fault.
"""
import pathlib
import re
import sys

# Folders whose code is not the program: each links the program whole.
NOT_CODE = {"tests", "bench", "fuzz", "sanitize", "examples", "packaging", "man", "docs", "scripts"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SYSTEM_INCLUDE = re.compile(r"^\s*#\s*include\s+<([^>]+)>", re.MULTILINE)

# System headers and the places (a folder, or one file) that own them.
POSIX_FILES = {"dirent.h", "fcntl.h", "sys/stat.h", "unistd.h", "stdio.h", "sys/file.h",
               "sys/mman.h", "sys/sendfile.h", "sys/statvfs.h", "sys/uio.h", "linux/fs.h"}
TERMINAL = {"termios.h", "sys/ioctl.h", "poll.h", "signal.h", "curses.h", "term.h",
            "ncurses.h", "ncursesw/curses.h", "ncursesw/term.h", "ncursesw/ncurses.h"}
GRAPHVIZ_PREFIX = "graphviz/"
OWNERS = {
    "posix": ("platform/", "terminal/"),
    "terminal": ("terminal/",),
    "graphviz": ("map/map_render.cpp",),
}
APP_HEADERS = {"unistd.h"}

# Calls that have one home: a rename or removal of a door entry goes
# through platform/doorfs (its exact-name operations keep the case-blind
# names, the work folders and the read-only rule right); a read-only test
# goes through IsReadOnlyFileMode.
ONE_HOME_CALLS = [
    (re.compile(r"::(renameat2?|unlinkat|rename|unlink)\s*\("), "platform/doorfs/",
     "a rename or removal outside platform/doorfs"),
    (re.compile(r"\brenameat2\s*\("), "platform/doorfs/",
     "a rename outside platform/doorfs"),
    (re.compile(r"&\s*0222\b"), "platform/doorfs/",
     "a bare write-permission test (IsReadOnlyFileMode)"),
]


def read_layers(root):
    """The table of scripts/layers.txt: {folder: [folders it uses]}, in order."""
    layers = {}
    for line in (root / "scripts" / "layers.txt").read_text().splitlines():
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        folder, _, uses = line.partition(":")
        layers[folder.strip()] = uses.split()
    return layers


def reachable(layers, folder, seen=None):
    seen = set() if seen is None else seen
    for lower in layers[folder]:
        if lower not in seen:
            seen.add(lower)
            reachable(layers, lower, seen)
    return seen


def sources(directory):
    return [s for s in sorted(directory.glob("*")) if s.suffix in (".cpp", ".h")]


def folder_of(target):
    return str(pathlib.PurePosixPath(target).parent)


def check_folder(root, folder, allowed, wrong):
    """Wrong arrows of one folder; gives the folders its includes reach."""
    directory = root / folder
    used = set()
    if not directory.is_dir():
        wrong.append(f"{folder}: a layer with no folder")
        return used
    for source in sources(directory):
        for target in INCLUDE.findall(source.read_text(errors="replace")):
            if not (root / target).is_file():
                continue  # a generated header, or one of the system's
            target_folder = folder_of(target)
            used.add(target_folder)
            if target_folder not in allowed:
                wrong.append(f"{source.relative_to(root)}: {folder} -> {target}")
    return used


def owns(place, relative):
    return any(relative == owner or relative.startswith(owner) for owner in place)


def check_primitives(root, folder, wrong):
    for source in sources(root / folder):
        relative = str(source.relative_to(root))
        text = source.read_text(errors="replace")
        for header in SYSTEM_INCLUDE.findall(text):
            if header.startswith(GRAPHVIZ_PREFIX):
                kind = "graphviz"
            elif header in TERMINAL:
                kind = "terminal"
            elif header in POSIX_FILES:
                kind = "posix"
            else:
                continue
            if owns(OWNERS[kind], relative) or (folder == "app" and header in APP_HEADERS):
                continue
            wrong.append(f"{relative}: <{header}> outside {' '.join(OWNERS[kind])}")
        for pattern, home, what in ONE_HOME_CALLS:
            if pattern.search(text) and not relative.startswith(home):
                wrong.append(f"{relative}: {what}")


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    layers = read_layers(root)
    allowed = {folder: reachable(layers, folder) | {folder} for folder in layers}
    wrong = []
    for folder, uses in layers.items():
        used = check_folder(root, folder, allowed[folder], wrong)
        for lower in uses:
            if lower not in used:
                wrong.append(f"{folder}: uses {lower}, but no include of {folder}/ needs it")
        check_primitives(root, folder, wrong)
        # A layer's tests take what the layer may take, the test support,
        # and the fixtures of the layers below it.
        tests = "tests/" + folder
        if (root / tests).is_dir():
            below = allowed[folder] | {"tests/" + lower for lower in allowed[folder]}
            check_folder(root, tests, below | {"tests/support"}, wrong)
    # A folder of code that is in no layer would go unchecked.
    for top in sorted(root.iterdir()):
        if not top.is_dir() or top.name.startswith((".", "build")) or top.name in NOT_CODE:
            continue
        for source in sorted(top.glob("**/*.cpp")):
            folder = str(source.parent.relative_to(root))
            if folder not in layers:
                wrong.append(f"{folder}: code in no layer")
                layers[folder] = []
    for line in wrong:
        print(line)
    if wrong:
        print(f"{len(wrong)} fault(s) against the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
