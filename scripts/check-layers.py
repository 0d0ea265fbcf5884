#!/usr/bin/env python3
"""Checks that every #include "..." between the code's folders points down.

The layers' order is written here: each folder and the folders it may use
directly; what those may use it may use too. (CMakeLists.txt names each
library's DEPS to the same order, for linking.) A folder may not include a
folder above it or beside it, so the store never needs the screen, and a
screen shared by maintenance and the browser sits below both. A layer's
tests (tests/<folder>) are held to the same arrows, with the test support
and the fixtures of the layers below them.
Usage: scripts/check-layers.py [source root]; exit 1 names each wrong arrow.
"""
import pathlib
import re
import sys

LAYERS = {
    "platform/doorfs": [],
    "platform/archive": ["platform/doorfs"],
    "platform/interpreter": ["platform/archive"],
    "text": ["platform/doorfs"],
    "console": ["text"],
    "store": ["text"],
    "changes": ["store", "platform/interpreter"],
    "terminal": ["console"],
    "screens": ["console", "changes"],
    "maintenance": ["screens"],
    "authoring": ["screens"],
    "packs": ["screens"],
    "browser": ["maintenance", "authoring"],
    "map": ["changes"],
    "publish": ["map", "console"],
    "shell": ["browser", "packs"],
    "cli": ["publish"],
    "app": ["cli", "shell", "terminal"],
}

# Folders whose code is not the program: each links the program whole.
NOT_CODE = {"tests", "bench", "fuzz", "sanitize", "examples", "packaging", "man", "docs", "scripts"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def reachable(folder, seen=None):
    seen = set() if seen is None else seen
    for lower in LAYERS[folder]:
        if lower not in seen:
            seen.add(lower)
            reachable(lower, seen)
    return seen


def check_folder(root, folder, allowed, wrong):
    directory = root / folder
    if not directory.is_dir():
        wrong.append(f"{folder}: a layer with no folder")
        return
    for source in sorted(directory.glob("*")):
        if source.suffix not in (".cpp", ".h"):
            continue
        for target in INCLUDE.findall(source.read_text(errors="replace")):
            if not (root / target).is_file():
                continue  # a generated header, or one of the system's
            target_folder = str(pathlib.PurePosixPath(target).parent)
            if target_folder not in allowed:
                wrong.append(f"{source.relative_to(root)}: {folder} -> {target}")


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    allowed = {folder: reachable(folder) | {folder} for folder in LAYERS}
    wrong = []
    for folder in LAYERS:
        check_folder(root, folder, allowed[folder], wrong)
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
            if folder not in LAYERS:
                wrong.append(f"{folder}: code in no layer")
                LAYERS[folder] = []
    for line in wrong:
        print(line)
    if wrong:
        print(f"{len(wrong)} include(s) against the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
