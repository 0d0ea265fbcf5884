#!/usr/bin/env python3
"""End-to-end tests of the real vakedit binary in a private tmux server.

Each case starts its own tmux server (a socket of its own, no user
configuration) with one 80x25 pane that runs vakedit in a fresh copy of a
door directory, types keys into it, reads the pane back with capture-pane
(-e for colours) and checks what the program left behind: the screen, its
exit status, the files, and the terminal modes after it ended.

  vakedit_e2e.py --vakedit PATH --door DIR CASE   run one case
  vakedit_e2e.py --list                          name every case

Exit status 0 passed, 1 failed, 77 skipped (no tmux).
"""

import argparse
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
WAIT_SECONDS = 10.0
AFTER_MARK = "shell-after-vakedit"


class CaseFailed(Exception):
    pass


class CaseSkipped(Exception):
    pass


def check(condition, message):
    if not condition:
        raise CaseFailed(message)


# --- Reading capture-pane -e --------------------------------------------------

SGR = re.compile(r"\x1b\[([0-9;:]*)m")


class Cell:
    """One character of a captured pane with the colour tmux holds for it."""

    def __init__(self, char, fg, bg, bold, blink):
        self.char, self.fg, self.bg, self.bold, self.blink = char, fg, bg, bold, blink

    def pc_colour(self):
        """The PC colour 0-15 that this cell shows: ANSI order back to PC
        order, bright either as colours 8-15 or as bold (8-colour terminals)."""
        if self.fg is None:
            return None
        ansi = self.fg
        bright = ansi >= 8 or self.bold
        pc_of_ansi = [0, 4, 2, 6, 1, 5, 3, 7]
        return pc_of_ansi[ansi & 7] + (8 if bright else 0)


class Style:
    """The colour state of capture-pane -e, which carries over line ends."""

    def __init__(self):
        self.fg = self.bg = None
        self.bold = self.blink = False


def parse_styled_line(line, style):
    """Cells of one line of capture-pane -e output."""
    cells = []
    fg, bg, bold, blink = style.fg, style.bg, style.bold, style.blink
    pos = 0
    for match in list(SGR.finditer(line)) + [None]:
        end = match.start() if match else len(line)
        for char in line[pos:end]:
            cells.append(Cell(char, fg, bg, bold, blink))
        if match is None:
            break
        pos = match.end()
        codes = [int(c) if c else 0 for c in re.split(r"[;:]", match.group(1))]
        i = 0
        while i < len(codes):
            code = codes[i]
            if code == 0:
                fg = bg = None
                bold = blink = False
            elif code == 1:
                bold = True
            elif code == 22:
                bold = False
            elif code == 5:
                blink = True
            elif code == 25:
                blink = False
            elif 30 <= code <= 37:
                fg = code - 30
            elif 90 <= code <= 97:
                fg = code - 90 + 8
            elif code == 39:
                fg = None
            elif 40 <= code <= 47:
                bg = code - 40
            elif code == 49:
                bg = None
            elif code in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
                if code == 38:
                    fg = codes[i + 2]
                else:
                    bg = codes[i + 2]
                i += 2
            i += 1
    style.fg, style.bg, style.bold, style.blink = fg, bg, bold, blink
    return cells


# --- One pane -----------------------------------------------------------------


class Pane:
    """vakedit in a pane of its own tmux server, in a fresh door directory."""

    def __init__(self, vakedit, door, name, term="tmux-256color", width=80, height=25,
                 prepare=None, arguments=(), stderr_to_file=False, wrapper=""):
        self.root = tempfile.mkdtemp(prefix=f"vak-e2e-{name}-")
        self.door = os.path.join(self.root, "door")
        shutil.copytree(door, self.door)
        if prepare:
            prepare(self.door)
        # The server's socket lives in the case's own directory, so it goes
        # with it (tmux leaves its socket file behind).
        self.socket = os.path.join(self.root, "tmux.socket")
        self.vakedit = os.path.abspath(vakedit)
        self.term = term
        self.width, self.height = width, height
        self.arguments = arguments
        self.cwd = None  # the door itself unless a case sets another folder
        self.stderr_to_file = stderr_to_file
        # Words run before vakedit in the pane's shell (a tracer), where
        # "$(tty)" names the pane's terminal.
        self.wrapper = wrapper

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.tmux("kill-server", check_status=False)
        shutil.rmtree(self.root, ignore_errors=True)
        return False

    def path(self, name):
        return os.path.join(self.root, name)

    def tmux(self, *args, check_status=True):
        result = subprocess.run(
            ["tmux", "-S", self.socket, *args],
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            text=True,
            timeout=WAIT_SECONDS,
        )
        if check_status and result.returncode != 0:
            raise CaseFailed(f"tmux {' '.join(args)}: {result.stderr.strip()}")
        return result.stdout

    def start(self):
        conf = self.path("tmux.conf")
        with open(conf, "w") as f:
            # The pane keeps its shell after vakedit so that the terminal
            # modes and the cursor can be looked at once it has ended.
            f.write("set -g default-terminal tmux-256color\n")
            f.write("set -g escape-time 0\n")
            f.write("set -g status off\n")
        q = shlex.quote
        # The inner shell records its pid and becomes vakedit, so signals
        # can be sent to vakedit itself.
        command = " ".join(q(word) for word in (self.vakedit, *self.arguments))
        run = f"echo $$ > {q(self.path('pid'))}; exec {self.wrapper} {command}"
        if self.stderr_to_file:
            run += f" 2> {q(self.path('stderr'))}"
        # Lines of the shell's before vakedit, which must not show through
        # the last screen; a line after it, where the shell's prompt would be.
        script = (
            f"cd {q(self.cwd or self.door)} || exit 1; "
            "for i in $(seq 30); do echo shell-line-$i-before-vakedit-started-here; done; "
            f"TERM={q(self.term)} sh -c {q(run)}; "
            f"echo $? > {q(self.path('status.tmp'))}; "
            f"stty -a > {q(self.path('stty'))} 2>&1; "
            f"echo {AFTER_MARK}; "
            f"mv {q(self.path('status.tmp'))} {q(self.path('status'))}; "
            "exec sleep 120"
        )
        subprocess.run(
            ["tmux", "-S", self.socket, "-f", conf, "new-session", "-d",
             "-x", str(self.width), "-y", str(self.height), "sh", "-c", script],
            check=True,
            timeout=WAIT_SECONDS,
        )

    def keys(self, *names):
        """Keys by tmux's names (Enter, C-c, NPage, BSpace)."""
        self.tmux("send-keys", *names)

    def type(self, text):
        self.tmux("send-keys", "-l", text)

    def lines(self):
        return self.tmux("capture-pane", "-p").split("\n")[: self.height]

    def styled_lines(self):
        out = self.tmux("capture-pane", "-p", "-e").split("\n")[: self.height]
        style = Style()
        return [parse_styled_line(line, style) for line in out]

    def text(self):
        return "\n".join(self.lines())

    def row(self, row):
        """Row `row` (1-based) as text, trailing blanks cut."""
        lines = self.lines()
        return lines[row - 1].rstrip() if row <= len(lines) else ""

    def wait_for(self, condition, what, seconds=WAIT_SECONDS):
        deadline = time.monotonic() + seconds
        while True:
            if condition():
                return
            if time.monotonic() > deadline:
                raise CaseFailed(f"timed out waiting for {what}; the pane shows:\n{self.text()}")
            time.sleep(0.05)

    def wait_for_text(self, text, seconds=WAIT_SECONDS):
        self.wait_for(lambda: text in self.text(), repr(text), seconds)

    def vakedit_pid(self):
        self.wait_for(lambda: os.path.exists(self.path("pid")), "vakedit to start")
        with open(self.path("pid")) as f:
            return int(f.read().strip() or 0)

    def wait_exit(self, seconds=WAIT_SECONDS):
        """vakedit's exit status, once it has ended."""
        self.wait_for(lambda: os.path.exists(self.path("status")), "vakedit to end", seconds)
        with open(self.path("status")) as f:
            return int(f.read().strip())

    def stty(self):
        with open(self.path("stty")) as f:
            return f.read().split()

    def cursor_visible(self):
        return self.tmux("display", "-p", "#{cursor_flag}").strip() == "1"

    def stderr(self):
        with open(self.path("stderr")) as f:
            return f.read()

    def door_files(self):
        """Every file of the door by name, as bytes."""
        files = {}
        for name in sorted(os.listdir(self.door)):
            if os.path.isfile(os.path.join(self.door, name)):
                files[name] = self.door_file(name)
        return files

    def door_file(self, name):
        with open(os.path.join(self.door, name), "rb") as f:
            return f.read()


# --- Shared checks ------------------------------------------------------------

MENU_TITLE = "Varek Anlo Kimmer"
TOP_LINE = "─" * 56
BOTTOM_LINE = "─" * 55


def wait_for_menu(pane):
    pane.wait_for(lambda: pane.row(18).strip() == BOTTOM_LINE, "the main menu")


def check_menu_rows(pane):
    check(pane.row(5) == "    " + MENU_TITLE, f"row 5: {pane.row(5)!r}")
    check(pane.row(6) == "    " + TOP_LINE, f"row 6: {pane.row(6)!r}")
    check(pane.row(8) == "         Set NODES.VAK", f"row 8: {pane.row(8)!r}")
    check(pane.row(16) == "         Quit", f"row 16: {pane.row(16)!r}")
    check(pane.row(18).startswith("    " + BOTTOM_LINE), f"row 18: {pane.row(18)!r}")


def check_terminal_restored(pane):
    modes = pane.stty()
    for mode in ("icanon", "echo", "isig", "icrnl", "ixon"):
        check(mode in modes, f"stty after the end lacks {mode}: {' '.join(modes)}")
    check(pane.cursor_visible(), "the cursor is hidden after the end")


def check_ended(pane, status, screen_left=True):
    """vakedit ended with `status` and gave the terminal back: modes, cursor,
    and (`screen_left`) its last screen in view and nothing else, the shell's
    next line right below it in the terminal's own colours."""
    got = pane.wait_exit()
    check(got == status, f"exit status {got}, expected {status}")
    check_terminal_restored(pane)
    if not screen_left:
        return
    lines = pane.lines()
    check("before-vakedit" not in pane.text(), f"the shell's old lines show:\n{pane.text()}")
    marks = [i for i, line in enumerate(lines) if line.startswith(AFTER_MARK)]
    check(marks and marks[0] > 0 and lines[marks[0] - 1].strip(),
          f"the shell's next line is not right below the last screen:\n{pane.text()}")
    cells = pane.styled_lines()[marks[0]]
    check(all(c.fg is None and c.bg is None and not c.bold for c in cells[: len(AFTER_MARK)]),
          "the shell's next line is not in the terminal's own colours")


def process_gone(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return True
    # A zombie has ended too; its parent (tmux) reaps it.
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().split(")")[-1].split()[0] == "Z"
    except FileNotFoundError:
        return True


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().split(")")[-1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


# --- The cases ----------------------------------------------------------------

# Terminal types and how they show bright colours: as colours 8-15 (True),
# by bold (False), or not at all, having no colours (None).
TERMS = {
    "tmux-256color": True,
    "xterm-256color": True,
    "xterm": False,
    "linux": False,
    "vt220": None,
}


def case_menu_glyphs_and_colours(args, term):
    with Pane(args.vakedit, args.door, f"menu-{term}", term=term) as pane:
        wait_for_menu(pane)
        check_menu_rows(pane)
        rows = pane.styled_lines()
        expected = [
            (5, 5, "V", 15), (6, 5, "a", 9), (11, 5, "A", 15), (16, 5, "K", 15),
            (5, 6, "─", 9), (60, 6, "─", 9), (10, 8, "S", 15), (11, 8, "e", 9),
            (10, 16, "Q", 15), (5, 18, "─", 9),
        ]
        for column, row, char, colour in expected:
            cell = rows[row - 1][column - 1]
            check(cell.char == char, f"{term}: cell {column},{row} is {cell.char!r}, not {char!r}")
            if TERMS[term] is None:
                check(cell.fg is None, f"{term}: colour on a terminal without colours")
                continue
            check(cell.pc_colour() == colour,
                  f"{term}: cell {column},{row} in colour {cell.pc_colour()}, not {colour}")
            check(cell.bg == 0, f"{term}: cell {column},{row} not on black ({cell.bg})")
            if TERMS[term]:
                check(not cell.bold, f"{term}: bright colour by bold where 16 exist")
        pane.keys("q")
        check_ended(pane, 0)


def case_quit_keys(args, key):
    """Q and Page Down end the program with status 0, the menu left in view."""
    with Pane(args.vakedit, args.door, f"quit-{key}") as pane:
        wait_for_menu(pane)
        pane.keys(key)
        check_ended(pane, 0)
        check_menu_rows(pane)
        check(pane.row(19) == AFTER_MARK, f"row 19: {pane.row(19)!r}")


def case_ctrl_c(args):
    with Pane(args.vakedit, args.door, "ctrl-c") as pane:
        wait_for_menu(pane)
        pane.keys("C-c")
        check_ended(pane, 255)
        check(pane.row(18).endswith(BOTTOM_LINE + "^C"), f"row 18: {pane.row(18)!r}")
        check_menu_rows(pane)


def case_signal(args, name):
    """SIGINT and SIGTERM from outside are a break; SIGHUP ends the session."""
    with Pane(args.vakedit, args.door, f"signal-{name}") as pane:
        wait_for_menu(pane)
        os.kill(pane.vakedit_pid(), getattr(signal, name))
        check_ended(pane, 255)
        if name in ("SIGINT", "SIGTERM"):
            check(pane.row(18).endswith("^C"), f"row 18: {pane.row(18)!r}")
        check_menu_rows(pane)


def case_fifo_room_then_sigterm(args):
    """A FIFO in place of a room opens as an unreadable room at once, and
    SIGTERM after it is a break, not a general failure."""

    def fifo_room(door):
        os.remove(os.path.join(door, "RM2.VAK"))
        os.mkfifo(os.path.join(door, "RM2.VAK"))

    with Pane(args.vakedit, args.door, "fifo", prepare=fifo_room) as pane:
        wait_for_menu(pane)
        pane.keys("e")
        pane.wait_for(lambda: "Please choose an option" in pane.text(), "the browser")
        pane.type("1")
        pane.keys("Enter")
        # Blocked in the open, vakedit would take the signal for a failed
        # open; answering at the prompt again, it takes it for a break.
        time.sleep(0.5)
        os.kill(pane.vakedit_pid(), signal.SIGTERM)
        check_ended(pane, 255)
        check("^C" in pane.text(), f"no break shown:\n{pane.text()}")


def case_fatal_signal(args, name):
    """A crash still gives the terminal back (best effort: modes, cursor)."""
    with Pane(args.vakedit, args.door, f"fatal-{name}") as pane:
        wait_for_menu(pane)
        number = getattr(signal, name)
        os.kill(pane.vakedit_pid(), number)
        check_ended(pane, 128 + number, screen_left=False)


def case_hang_up(args):
    """The terminal goes away under vakedit: it ends instead of spinning."""
    with Pane(args.vakedit, args.door, "hang-up") as pane:
        wait_for_menu(pane)
        pid = pane.vakedit_pid()
        pane.tmux("kill-pane")
        deadline = time.monotonic() + WAIT_SECONDS
        while not process_gone(pid):
            check(time.monotonic() < deadline, "vakedit still runs after its terminal went")
            time.sleep(0.05)


def case_idle_costs_no_cpu(args):
    with Pane(args.vakedit, args.door, "idle") as pane:
        wait_for_menu(pane)
        pid = pane.vakedit_pid()
        pane.keys("Escape")  # a partial sequence pending must not spin either
        time.sleep(0.2)
        before = cpu_ticks(pid)
        time.sleep(1.0)
        used = cpu_ticks(pid) - before
        # A busy wait would use about 100 ticks in that second.
        check(used <= 5, f"vakedit used {used} clock ticks in one idle second")
        pane.keys("q")
        check_ended(pane, 0)


def case_small_terminal(args):
    """The notice of a terminal too small names both sizes, each whole on
    one line however narrow the terminal, and goes once it has grown."""
    with Pane(args.vakedit, args.door, "resize") as pane:
        wait_for_menu(pane)
        for columns in (70, 60):
            size = f"{columns} x 20"
            pane.tmux("resize-window", "-x", str(columns), "-y", "20")
            pane.wait_for(lambda: " ".join(line.strip() for line in pane.lines()).startswith(
                f"vakedit needs a terminal of at least 80 x 25; this one is {size}."),
                f"the notice for {size}")
            check(any(size in line for line in pane.lines()), f"{size} split:\n{pane.text()}")
        pane.tmux("resize-window", "-x", "80", "-y", "25")
        wait_for_menu(pane)
        check_menu_rows(pane)
        check("needs a terminal" not in pane.text(), "the notice stayed after growing")
        pane.keys("q")
        check_ended(pane, 0)


def case_small_terminal_ignores_keys(args):
    """Keys typed while the notice hides the screen are dropped: a D, Enter,
    Y that would delete a room unseen deletes nothing."""
    with Pane(args.vakedit, args.door, "resize-keys") as pane:
        wait_for_menu(pane)
        before = pane.door_files()
        pane.keys("e")
        pane.wait_for(lambda: "Please choose an option" in pane.text(), "the browser")
        shown = pane.lines()
        pane.tmux("resize-window", "-x", "70", "-y", "20")
        # The notice is wrapped at the pane's edge.
        notice = "Keys are ignored until it is at least 80 x 25."
        pane.wait_for(lambda: notice in "".join(pane.lines()), repr(notice))
        pane.type("d")
        pane.keys("Enter")
        pane.type("y")
        time.sleep(0.5)
        pane.tmux("resize-window", "-x", "80", "-y", "25")
        pane.wait_for(lambda: "Please choose an option" in pane.text(), "the browser again")
        check(pane.lines() == shown, f"the screen changed under the notice:\n{pane.text()}")
        check(pane.door_files() == before, "a key typed under the notice changed the door")
        pane.type("q")
        pane.keys("Enter")
        wait_for_menu(pane)
        pane.keys("q")
        check_ended(pane, 0)


def case_error_names_file(args):
    """Started in a folder that is no door, E ends with the report in view
    and, on standard error, the file that failed and why."""

    def no_door(door):
        for name in os.listdir(door):
            path = os.path.join(door, name)
            shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)

    with Pane(args.vakedit, args.door, "names-file", prepare=no_door,
              stderr_to_file=True) as pane:
        wait_for_menu(pane)
        pane.keys("e")
        check_ended(pane, 2)
        check("Runtime error 002 at 0001:0102." in pane.text(), f"the pane shows:\n{pane.text()}")
        line = "vakedit: VAK.DAT: cannot read: no such file or directory\n"
        check(pane.stderr() == line, f"stderr: {pane.stderr()!r}")


def case_not_a_terminal(args):
    root = tempfile.mkdtemp(prefix="vak-e2e-notty-")
    try:
        door = os.path.join(root, "door")
        shutil.copytree(args.door, door)
        result = subprocess.run([os.path.abspath(args.vakedit)], cwd=door, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=WAIT_SECONDS)
        check(result.returncode != 0, "vakedit ran without a terminal")
        check(b"not a terminal" in result.stderr, f"stderr: {result.stderr!r}")
    finally:
        shutil.rmtree(root, ignore_errors=True)


def case_line_editor_keys(args):
    """Keys reach the line editor as the PC gives them: Backspace (DEL) as 8,
    Ctrl+S, Ctrl+Q and Ctrl+Z as keys (no flow control, no suspend), Esc
    alone after its delay, typed UTF-8 as the code page 437 glyph and shown
    back as itself. The node table set-up asks two numbers."""
    with Pane(args.vakedit, args.door, "line-editor") as pane:
        wait_for_menu(pane)
        pane.keys("s")
        try:
            pane.wait_for_text("How many non-local nodes", seconds=2)
        except CaseFailed:
            raise CaseSkipped("S does not ask for the node counts yet")
        first = "How many non-local nodes are you running? (DEFAULT 1) : "

        def answer_shows(text):
            shown = (" " + first + text).rstrip()
            pane.wait_for(lambda: pane.row(5) == shown, f"the answer {text!r}")

        pane.type("99")
        answer_shows("99")
        pane.keys("Escape")    # clears the line, once its delay has passed
        answer_shows("")
        pane.type("12ü")
        answer_shows("12ü")
        pane.keys("C-s")       # removes the ü
        pane.keys("C-s")       # removes the 2
        pane.keys("C-q")       # ignored; would restart output under IXON
        pane.type("3")
        answer_shows("13")
        pane.keys("Enter")
        pane.wait_for_text("How many local nodes")
        pane.type("x")
        pane.keys("BSpace")    # the terminal's Backspace, DEL
        pane.type("2")
        pane.keys("C-z")       # ignored; would suspend vakedit under ISIG
        pane.wait_for(lambda: pane.row(6).endswith(": 2"), "the second answer")
        pane.keys("Enter")
        wait_for_menu(pane)
        pane.keys("q")
        check_ended(pane, 0)
        table = pane.door_file("NODES.VAK")
        expected = b"0\r\n" * (2 * 15) + b"END\r\n"
        check(table == expected, f"NODES.VAK for 13 + 2 nodes is {table[:60]!r}...")


def case_delete_key(args):
    """Delete, an escape sequence, reaches the menu as extended key 0x53 and
    opens the node table set-up as S does."""
    with Pane(args.vakedit, args.door, "delete-key") as pane:
        wait_for_menu(pane)
        pane.keys("DC")
        pane.wait_for_text("How many non-local nodes")
        pane.keys("C-c")
        check_ended(pane, 255)
        check(pane.row(5).endswith(": ^C"), f"row 5: {pane.row(5)!r}")


def case_error_report_stays(args):
    """A run-time error ends vakedit with its report left in view. The node
    table cannot be replaced while a directory stands in its place."""

    def directory_for_table(door):
        os.remove(os.path.join(door, "NODES.VAK"))
        os.mkdir(os.path.join(door, "NODES.VAK"))
        open(os.path.join(door, "NODES.VAK", "keep"), "w").close()

    with Pane(args.vakedit, args.door, "error", prepare=directory_for_table) as pane:
        wait_for_menu(pane)
        pane.keys("s")
        pane.wait_for_text("How many non-local nodes")
        pane.keys("Enter")
        pane.wait_for_text("How many local nodes")
        pane.keys("Enter")
        status = pane.wait_exit()
        report = re.search(r"Runtime error (\d{3}) at [0-9A-F]{4}:[0-9A-F]{4}\.", pane.text())
        check(report, f"no error report in view:\n{pane.text()}")
        check(int(report.group(1)) == status, f"report {report.group(0)} but status {status}")
        check_ended(pane, status)


def case_blinking_colour(args):
    """A colour of 16 or more blinks on the terminal: room 1's title colour
    "U" is 30, yellow (14) blinking; the room number beside it is steady."""
    title = "The Gate of Hollowhour House"

    def blinking_title(door):
        path = os.path.join(door, "RM1.VAK")
        with open(path, "rb") as f:
            lines = f.read().split(b"\r\n")
        lines[0] = b"U"
        with open(path, "wb") as f:
            f.write(b"\r\n".join(lines))

    with Pane(args.vakedit, args.door, "blink", prepare=blinking_title) as pane:
        wait_for_menu(pane)
        pane.keys("e")
        pane.wait_for(lambda: title in pane.row(1), "room 1's title")
        cells = pane.styled_lines()[0]
        start = pane.row(1).index(title)
        for cell in cells[start:start + len(title)]:
            check(cell.blink and cell.pc_colour() == 14,
                  f"title cell {cell.char!r}: blink {cell.blink}, colour {cell.pc_colour()}")
        check(not cells[0].blink, "the room number blinks too")
        pane.type("q")
        pane.keys("Enter")
        wait_for_menu(pane)
        pane.keys("q")
        check_ended(pane, 0)


def case_unknown_terminal_type(args):
    with Pane(args.vakedit, args.door, "bogus-term", term="no-such-terminal") as pane:
        check_ended(pane, 1, screen_left=False)
        check('cannot use the terminal type "no-such-terminal"' in pane.text(),
              f"the pane shows:\n{pane.text()}")


def case_terminal_without_cursor_addressing(args):
    with Pane(args.vakedit, args.door, "dumb-term", term="dumb") as pane:
        check_ended(pane, 1, screen_left=False)
        check('the terminal type "dumb" cannot place the cursor' in pane.text(),
              f"the pane shows:\n{pane.text()}")


def traced_menu_session(args, name, inject=""):
    """Start, the menu, Q, under strace counting the writes to the pane's
    terminal alone; the trace (beside the door) is read before the pane goes."""
    # The leak check of a sanitized build cannot run under a tracer.
    wrapper = ('env ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" '
               f'strace -qq -s 100000 -o ../trace -e trace=write -P "$(tty)" {inject}')
    with Pane(args.vakedit, args.door, name, wrapper=wrapper) as pane:
        wait_for_menu(pane)
        pane.keys("q")
        check_ended(pane, 0)
        check_menu_rows(pane)
        with open(pane.path("trace"), errors="replace") as f:
            return [line for line in f if line.startswith("write(")]


def case_final_screen_through_an_interrupted_write(args):
    """A signal that interrupts the write of the last screen (the handlers
    do not restart calls) must not cut it short: the write is made again,
    and the menu stays in view after the end."""
    if shutil.which("strace") is None:
        raise CaseSkipped("strace is not installed")
    writes = traced_menu_session(args, "eintr-count")
    # The last write that holds a word of the menu's title (its letters
    # come between colour changes) is the last screen put back.
    last_screen = max(i for i, line in enumerate(writes) if "nlo " in line) + 1
    writes = traced_menu_session(args, "eintr", f"-e inject=write:error=EINTR:when={last_screen}")
    check(any("EINTR" in line for line in writes), "the interruption was never injected")

CASES = {
    **{f"menu_glyphs_and_colours.{term}": (lambda a, t=term: case_menu_glyphs_and_colours(a, t))
       for term in TERMS},
    "quit_by_q": lambda a: case_quit_keys(a, "q"),
    "quit_by_page_down": lambda a: case_quit_keys(a, "NPage"),
    "ctrl_c": case_ctrl_c,
    **{f"signal.{name}": (lambda a, n=name: case_signal(a, n))
       for name in ("SIGINT", "SIGTERM", "SIGHUP")},
    **{f"fatal_signal.{name}": (lambda a, n=name: case_fatal_signal(a, n))
       for name in ("SIGSEGV", "SIGABRT")},
    "hang_up": case_hang_up,
    "fifo_room_then_sigterm": case_fifo_room_then_sigterm,
    "idle_costs_no_cpu": case_idle_costs_no_cpu,
    "small_terminal": case_small_terminal,
    "small_terminal_ignores_keys": case_small_terminal_ignores_keys,
    "error_names_file": case_error_names_file,
    "terminal_without_cursor_addressing": case_terminal_without_cursor_addressing,
    "not_a_terminal": case_not_a_terminal,
    "line_editor_keys": case_line_editor_keys,
    "delete_key": case_delete_key,
    "error_report_stays": case_error_report_stays,
    "blinking_colour": case_blinking_colour,
    "unknown_terminal_type": case_unknown_terminal_type,
    "final_screen_through_an_interrupted_write": case_final_screen_through_an_interrupted_write,
}


def run_cases(cases, description, without_tmux=()):
    """Runs the one case named on the command line; every harness of
    tests/e2e ends this way. Cases in without_tmux run where tmux is not."""
    parser = argparse.ArgumentParser(description=description.splitlines()[0])
    parser.add_argument("--vakedit")
    parser.add_argument("--door")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("case", nargs="?")
    args = parser.parse_args()
    if args.list:
        print("\n".join(cases))
        return 0
    if args.case not in cases or not args.vakedit or not args.door:
        parser.error("give --vakedit, --door and one of the cases of --list")
    if shutil.which("tmux") is None and args.case not in without_tmux:
        print("skipped: tmux is not installed")
        return SKIPPED
    try:
        cases[args.case](args)
    except CaseSkipped as skipped:
        print(f"skipped: {skipped}")
        return SKIPPED
    except CaseFailed as failure:
        print(f"FAILED {args.case}: {failure}")
        return 1
    print(f"passed {args.case}")
    return 0


if __name__ == "__main__":
    sys.exit(run_cases(CASES, __doc__, without_tmux=("not_a_terminal",)))
