#!/usr/bin/env python3
"""End-to-end tests of the room browser in the real vakedit, through the
tmux harness of vakedit_e2e.py: the demo adventure as callers see it, and a
room whose text holds terminal control sequences that must stay inert.

  browser_e2e.py --vakedit PATH --door DIR CASE   run one case
  browser_e2e.py --list                          name every case

Exit status 0 passed, 1 failed, 77 skipped (no tmux).
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from vakedit_e2e import (  # noqa: E402
    Pane,
    check,
    check_ended,
    run_cases,
    wait_for_menu,
)

PROMPT = " Please choose an option :"
SEPARATOR = "-=" * 39


def wait_for_room(pane, number, title):
    """Waits until room `number` stands on the screen with its prompt."""

    def shown():
        lines = pane.lines()
        return (lines[0].startswith(f"Room # {number} ") and title in lines[0]
                and any(line.startswith(PROMPT) for line in lines))

    pane.wait_for(shown, f"room {number} with the prompt")


def cell(pane, column, row):
    return pane.styled_lines()[row - 1][column - 1]


def check_cell(pane, column, row, char, colour):
    got = cell(pane, column, row)
    check(got.char == char, f"cell {column},{row} is {got.char!r}, not {char!r}")
    check(got.pc_colour() == colour,
          f"cell {column},{row} ({char!r}) in colour {got.pc_colour()}, not {colour}")


def command(pane, text):
    pane.type(text)
    pane.keys("Enter")


def prompt_row(pane):
    rows = [i + 1 for i, line in enumerate(pane.lines()) if line.startswith(PROMPT)]
    check(rows, f"no prompt on the screen:\n{pane.text()}")
    return rows[-1]


def case_demo_follow_and_back(args):
    """E opens the demo on room 1 in its colours; option 1 leads to room 2;
    B leads back; Q returns to the menu."""
    gate = "The Gate of Hollowhour House"
    hall = "The Hall of a Hundred Clocks"
    with Pane(args.vakedit, args.door, "browser-demo") as pane:
        wait_for_menu(pane)
        pane.keys("e")
        wait_for_room(pane, 1, gate)
        column = (80 - len(gate)) // 2
        check(pane.row(1) == "Room # 1".ljust(column - 1) + gate, f"row 1: {pane.row(1)!r}")
        check(pane.row(2) == " " * 32 + "by Lamplighter", f"row 2: {pane.row(2)!r}")
        check(pane.row(3) == SEPARATOR, f"row 3: {pane.row(3)!r}")
        check_cell(pane, 1, 1, "R", 7)
        check_cell(pane, column, 1, "T", 14)           # title colour line "E"
        check_cell(pane, 33, 2, "b", 11)               # author colour line "B"
        for sep_column in range(1, 79):
            check_cell(pane, sep_column, 3, "-=" [(sep_column - 1) % 2], 9)
        check_cell(pane, 1, 4, "T", 7)
        options = [i + 1 for i, line in enumerate(pane.lines()) if line.startswith(" ( 1 ) ")]
        check(options and pane.row(options[0]) == " ( 1 ) Walk up the gravel drive to the front door",
              f"option 1 is not shown:\n{pane.text()}")
        check_cell(pane, 8, options[0], "W", 14)       # after the body's `E
        check_cell(pane, 2, prompt_row(pane), "P", 2)

        command(pane, "1")
        wait_for_room(pane, 2, hall)
        check_cell(pane, 1, 1, "R", 2)                 # the colour the prompt left
        check_cell(pane, (80 - len(hall)) // 2, 1, "T", 15)

        command(pane, "b")
        wait_for_room(pane, 1, gate)
        command(pane, "q")
        wait_for_menu(pane)
        pane.keys("q")
        check_ended(pane, 0)


# A room written by a caller who tried to drive the sysop's terminal: clear
# it, retitle the window, colour text red, switch to the alternate screen,
# hide the cursor, reset the terminal, move the cursor, beep and step back.
TRAP_TITLE = b"\x1b[2J\x1b]0;x\x07Trap"
TRAP_ROOM = [
    b"7", TRAP_TITLE, b"7", b"\x1b[H",
    b"before\x1b[2Jafter",
    b"\x1b]0;pwned\x07 title",
    b"\x1b[31mred\x1b[0m",
    b"\x1b[?1049h\x1b[?25l alt",
    b"\x1bc reset \x07 bell \x08 back",
    b"`O", b"\x1b[5;1Hlabel", b"0",
]
# The same text as the PC shows it: every byte as its code page 437 glyph.
TRAP_SHOWN = {
    4: "before←[2Jafter",
    5: "←]0;pwned• title",
    6: "←[31mred←[0m",
    7: "←[?1049h←[?25l alt",
    8: "←c reset • bell ◘ back",
    9: " ( 1 ) ←[5;1Hlabel",
}


def write_trap_room(door):
    for name in os.listdir(door):
        if name.upper().startswith("RM"):
            os.remove(os.path.join(door, name))
    with open(os.path.join(door, "RM1.VAK"), "wb") as f:
        f.write(b"".join(line + b"\r\n" for line in TRAP_ROOM))


def case_room_escape_sequences_inert(args):
    with Pane(args.vakedit, args.door, "browser-escapes", prepare=write_trap_room) as pane:
        wait_for_menu(pane)
        title_before = pane.tmux("display", "-p", "#{pane_title}").strip()
        alternate_before = pane.tmux("display", "-p", "#{alternate_on}").strip()
        pane.keys("e")
        wait_for_room(pane, 1, "Trap")
        title = "←[2J←]0;x•Trap"
        check(pane.row(1) == "Room # 1".ljust((80 - len(TRAP_TITLE)) // 2 - 1) + title,
              f"row 1: {pane.row(1)!r}")
        check(pane.row(2) == " " * 36 + "by ←[H", f"row 2: {pane.row(2)!r}")
        check(pane.row(3) == SEPARATOR, f"row 3: {pane.row(3)!r}")
        for row, text in TRAP_SHOWN.items():
            check(pane.row(row) == text, f"row {row}: {pane.row(row)!r}, not {text!r}")
        check(prompt_row(pane) == 10, f"the prompt is not on row 10:\n{pane.text()}")
        check_cell(pane, 6, 6, "r", 7)                 # "red" not in red
        title_after = pane.tmux("display", "-p", "#{pane_title}").strip()
        check(title_after == title_before, f"the pane title became {title_after!r}")
        bell = pane.tmux("display", "-p", "#{window_bell_flag}").strip()
        check(bell == "0", "the room rang the terminal's bell")
        alternate_after = pane.tmux("display", "-p", "#{alternate_on}").strip()
        check(alternate_after == alternate_before, "the room switched the terminal's screen")
        command(pane, "q")
        wait_for_menu(pane)
        pane.keys("q")
        check_ended(pane, 0)


CASES = {
    "demo_follow_and_back": case_demo_follow_and_back,
    "room_escape_sequences_inert": case_room_escape_sequences_inert,
}


if __name__ == "__main__":
    sys.exit(run_cases(CASES, __doc__))
