#!/usr/bin/env python3
"""End-to-end tests of page authoring in the real vakedit, through the tmux
harness of vakedit_e2e.py: a new page written behind an empty option of the
demo adventure, with a line that wraps at 80 columns, and followed back.

  authoring_e2e.py --vakedit PATH --door DIR CASE   run one case
  authoring_e2e.py --list                          name every case

Exit status 0 passed, 1 failed, 77 skipped (no tmux).
"""

import fcntl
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
from browser_e2e import SEPARATOR, cell, command, wait_for_room  # noqa: E402

GATE = "The Gate of Hollowhour House"
SHELTER = "The Bus Shelter"
# Typed as one run of keys: the editor cuts it after the last blank within
# 80 columns and carries the rest to the next line.
LONG_LINE = ("The shelter smells of rain and old timetables. A moth circles the lamp "
             "above you, patient as a clock.")


def answer(pane, prompt, text):
    pane.wait_for_text(prompt.rstrip())
    command(pane, text)


def wrapped(text):
    cut = text[:80].rfind(" ") + 1
    return text[:cut], text[cut:]


def start_shelter_page(pane):
    """From the main menu to the entry screen of a page behind option 4 of
    room 1, its header typed."""
    wait_for_menu(pane)
    pane.keys("e")
    wait_for_room(pane, 1, GATE)
    command(pane, "4")
    pane.wait_for_text("Would you like to create a new page? [Y/N]")
    pane.type("y")
    answer(pane, " What color would you like the title to appear in ((1-9) or (A-F)) : ", "e")
    answer(pane, " Please enter a title : ", SHELTER)
    answer(pane, " What color would you like the author to appear in ((1-9) or (A-F)) : ", "b")
    answer(pane, " Please enter an author name : ", "Night Owl")
    pane.wait_for(lambda: pane.row(3) == SEPARATOR, "the entry screen")


def case_write_page_and_follow_it_back(args):
    """Option 4 of room 1 leads nowhere; the sysop writes room 23 behind it
    with a wrapped line, sees it, goes back to room 1 and follows option 4
    to the new room again."""
    first, rest = wrapped(LONG_LINE)
    with Pane(args.vakedit, args.door, "authoring-demo") as pane:
        nodes_before = pane.door_file("NODES.VAK")
        gate_before = pane.door_file("RM1.VAK")
        start_shelter_page(pane)
        check(pane.row(1) == "Room # 23".ljust((80 - len(SHELTER)) // 2 - 1) + SHELTER,
              f"row 1 of the entry screen: {pane.row(1)!r}")
        check(cell(pane, (80 - len(SHELTER)) // 2, 1).pc_colour() == 14, "title not in yellow")
        check(pane.row(2).strip() == "by Night Owl", f"row 2: {pane.row(2)!r}")

        pane.type(LONG_LINE)
        pane.wait_for(lambda: pane.row(5) == rest, "the carried word on the next row")
        check(pane.row(4) == first.rstrip(), f"row 4 after the wrap: {pane.row(4)!r}")
        pane.keys("Enter")
        command(pane, "/q")
        answer(pane, " Enter number of options : ", "1")
        answer(pane, " Option 1 Label : ", "Back to the gate")
        answer(pane, " Option 1 Link Page Number : ", "1")

        wait_for_room(pane, 23, SHELTER)
        check(pane.row(4) == first.rstrip(), f"row 4 of room 23: {pane.row(4)!r}")
        check(pane.row(5) == rest, f"row 5 of room 23: {pane.row(5)!r}")
        check(pane.row(6) == " ( 1 ) Back to the gate", f"row 6 of room 23: {pane.row(6)!r}")

        room = [b"E", SHELTER.encode(), b"B", b"Night Owl", first.encode(), rest.encode(),
                b"`O", b"Back to the gate", b"1"]
        check(pane.door_file("RM23.VAK") == b"".join(line + b"\r\n" for line in room),
              f"RM23.VAK holds {pane.door_file('RM23.VAK')!r}")
        check(pane.door_file("VAK.DAT") == b"23\r\n0\r\n0\r\n0\r\n",
              f"VAK.DAT holds {pane.door_file('VAK.DAT')!r}")
        check(pane.door_file("NODES.VAK") == nodes_before, "the node entry is not free")
        check(not os.path.exists(os.path.join(pane.door, "WORK0.VAK")), "WORK0.VAK is left")
        last_link = gate_before.rstrip(b"\r\n").rsplit(b"\r\n", 1)
        check(last_link[1] == b"0", "option 4 of the demo's room 1 does not lead nowhere")
        check(pane.door_file("RM1.VAK") == last_link[0] + b"\r\n23\r\n",
              "only option 4's link line of room 1 should change")

        command(pane, "b")
        wait_for_room(pane, 1, GATE)
        command(pane, "4")
        wait_for_room(pane, 23, SHELTER)
        command(pane, "1")
        wait_for_room(pane, 1, GATE)
        command(pane, "q")
        wait_for_menu(pane)
        pane.keys("q")
        check_ended(pane, 0)


def case_commit_waits_for_another_copy_and_ctrl_c_ends_it(args):
    """Another copy of vakedit takes the program lock (a compaction) while
    the sysop types the options: the commit shows that it waits, and
    Ctrl-C still ends the program, the typed page kept in WORK0.VAK."""
    with Pane(args.vakedit, args.door, "authoring-wait") as pane:
        count_before = pane.door_file("VAK.DAT")
        start_shelter_page(pane)
        command(pane, "/q")
        answer(pane, " Enter number of options : ", "1")
        answer(pane, " Option 1 Label : ", "Back to the gate")
        with open(os.path.join(pane.door, "VAKEDIT.LCK"), "a") as other_copy:
            fcntl.flock(other_copy, fcntl.LOCK_EX)
            answer(pane, " Option 1 Link Page Number : ", "1")
            pane.wait_for_text("Another copy of vakedit is changing the rooms; "
                               "nothing was changed.")
            pane.keys("C-c")
            check_ended(pane, 255)
        check(pane.door_file("VAK.DAT") == count_before, "the count changed")
        check(b"Back to the gate" in pane.door_file("WORK0.VAK"), "the typed page is lost")
        check(not os.path.exists(os.path.join(pane.door, "RM23.VAK")), "a room was made")


CASES = {
    "write_page_and_follow_it_back": case_write_page_and_follow_it_back,
    "commit_waits_for_another_copy_and_ctrl_c_ends_it":
        case_commit_waits_for_another_copy_and_ctrl_c_ends_it,
}


if __name__ == "__main__":
    sys.exit(run_cases(CASES, __doc__))
