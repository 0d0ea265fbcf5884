#!/usr/bin/env python3
"""Every byte value 0-255 in a room's title, author, body and labels and
in the sysop's names, shown by the real vakedit on a pseudo-terminal. What
reaches the terminal may hold the escape sequences the terminal layer
itself sends, and glyphs; never a control byte or sequence from the data."""

import argparse
import fcntl
import os
import pty
import re
import select
import struct
import subprocess
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import door_fixture as fx  # noqa: E402

# Bytes a line cannot hold: CR ends it, Ctrl-Z ends the file.
LINE_BREAKERS = {13, 26}
EVERY_BYTE = bytes(b for b in range(256) if b not in LINE_BREAKERS)

# What curses sends: CSI sequences, charset and keypad selections, cursor
# save and restore, reverse index. Everything else with ESC is not ours.
OWN_SEQUENCE = re.compile(r"\x1b(\[[0-?]*[ -/]*[@-~]|[()][0-9A-Za-z]|[=>78MDEc])")
# Cursor motion curses may use besides sequences.
OWN_CONTROLS = {"\r", "\n", "\b", "\t"}
# Whole sequences a caller could type into a page: ask the sysop's
# terminal to answer (cursor report, window title report) or retitle it.
# They look like curses' own, so they are looked for by themselves.
PLANTED = [b"\x1b[6n", b"\x1b[21t", b"\x1b]0;owned\x07"]


def hostile_door(path):
    os.makedirs(os.path.join(path, "pack"))
    body = [EVERY_BYTE[i:i + 60] for i in range(0, len(EVERY_BYTE), 60)]
    # A backtick starts markup; keep each one from swallowing its neighbour
    # by letting it pair with a plain letter.
    body = [line.replace(b"`", b"`x") for line in body]
    lines = [b"B", EVERY_BYTE[:120].replace(b"`", b"`x"), b"3", EVERY_BYTE[120:].replace(b"`", b"`x")]
    lines += body + [b"".join(PLANTED), b"Names: `N and `L."]
    for start in range(0, len(EVERY_BYTE), 50):
        lines += [b"`O", EVERY_BYTE[start:start + 50], b"1"]
    with open(os.path.join(path, "RM1.VAK"), "wb") as f:
        f.write(b"\r\n".join(lines) + b"\r\n")
    with open(os.path.join(path, "VAK.DAT"), "wb") as f:
        f.write(b"1\r\n0\r\n0\r\n0\r\n")
    with open(os.path.join(path, "VAK.CFG"), "wb") as f:
        f.write(b"SYSOPFIRST " + EVERY_BYTE[:128] + b"\r\nSYSOPLAST " + EVERY_BYTE[128:] + b"\r\n")
    fx.write(path, "NODES.VAK", "0\r\n0\r\nEND\r\n")


def run_on_pty(program, door, keys):
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.chdir(door)
        env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        os.execve(program, [program], env)
    os.set_blocking(fd, False)
    output = bytearray()
    deadline = time.monotonic() + 30
    pending = list(keys)
    last_key = 0.0
    while time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            output += chunk
        elif pending and time.monotonic() - last_key > 0.3:
            os.write(fd, pending.pop(0))
            last_key = time.monotonic()
        finished, status = os.waitpid(pid, os.WNOHANG)
        if finished:
            break
    else:
        os.kill(pid, 9)
        raise SystemExit("vakedit did not end on the pty")
    return bytes(output)


def foreign_controls(output):
    """Control bytes and sequences in the output that curses did not send."""
    text = output.decode("utf-8", errors="replace")
    if "\ufffd" in text:
        return ["output is not UTF-8"]
    found = [f"planted {seq!r} reached the terminal" for seq in PLANTED
             if seq.decode("latin-1") in text]
    rest = OWN_SEQUENCE.sub("", text)
    for i, ch in enumerate(rest):
        code = ord(ch)
        if (code < 0x20 and ch not in OWN_CONTROLS) or 0x7F <= code <= 0x9F:
            found.append(f"U+{code:04X} near {rest[max(0, i - 20):i + 5]!r}")
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--vakedit", required=True)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory(prefix="vakpty.") as work:
        door = os.path.join(work, "door")
        hostile_door(door)
        # The browser shows room 1 (more than a screen: Enter at <MORE>),
        # then Q leaves it and q ends the program.
        keys = [b"E", b"\r", b"\r", b"\r", b"Q", b"\r", b"q"]
        output = run_on_pty(os.path.abspath(args.vakedit), door, keys)
    glyphs = sum(1 for ch in output.decode("utf-8", "replace") if ord(ch) > 0x7F)
    problems = foreign_controls(output)
    print(f"{len(output)} bytes reached the terminal, {glyphs} of them non-ASCII glyphs")
    for problem in problems[:20]:
        print("FAIL", problem)
    if glyphs < 100:
        problems.append("the hostile page was not shown")
        print("FAIL the hostile page was not shown")
    # ESC is the glyph U+2190 on the DOS screen: the planted line was drawn.
    if "\u2190[6n" not in output.decode("utf-8", "replace"):
        problems.append("the planted sequences were not shown as glyphs")
        print("FAIL the planted sequences were not shown as glyphs")
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
