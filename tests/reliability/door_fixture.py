"""A small adventure for the reliability tests, the sessions that change
it, and how its files are read back and judged. Shared by the fault, kill
and node tests."""

import os
import re
import shutil
import subprocess
import sys
import zipfile

CRLF = "\r\n"


def room(title, body, options, author="Tester"):
    lines = ["B", title, "3", author] + body
    for label, link in options:
        lines += ["`O", label, str(link)]
    return CRLF.join(lines) + CRLF


# Seven room numbers with a gap at 5, so compaction has work; room 1 has an
# empty option for a new page; every other room links somewhere.
ROOMS = {
    1: room("Hall", ["A hall.", "`2Green`7 text."], [("North", 2), ("East", 3), ("Down", 0)]),
    2: room("Library", ["Books."], [("Back", 1), ("Stairs", 4)]),
    3: room("Kitchen", ["Pots."], [("Back", 1), ("Cellar", 6)]),
    4: room("Attic", ["Dust."], [("Down", 2), ("Window", 7)]),
    6: room("Cellar", ["Dark."], [("Up", 3), ("Tunnel", 7)]),
    7: room("Tunnel", ["Wet."], [("Cellar", 6), ("Attic", 4)]),
}


def make_door(path, node_table="0\r\n0\r\n0\r\n0\r\nEND\r\n"):
    os.makedirs(path, exist_ok=True)
    for number, text in sorted(ROOMS.items()):
        write(path, f"RM{number}.VAK", text)
    write(path, "VAK.DAT", "7\r\n1\r\n2\r\n3\r\n")
    write(path, "VAK.CFG", "SYSOPFIRST Ann\r\nSYSOPLAST Lee\r\n")
    write(path, "NODES.VAK", node_table)
    os.makedirs(os.path.join(path, "pack"), exist_ok=True)
    write_pack(os.path.join(path, "pack", "SPRING.PAK"))


# A room pack of three rooms unlike the door's, for the import to put in
# place of its six.
PACK_ROOMS = {
    1: room("Spring hall", ["Blossom."], [("Garden", 2), ("Pond", 3)]),
    2: room("Garden", ["Bees."], [("Hall", 1)]),
    3: room("Pond", ["Frogs."], [("Hall", 1), ("Garden", 2)]),
}


def write_pack(pack):
    with zipfile.ZipFile(pack, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr("RMINFO.VAK", "3" + CRLF)
        for number, text in sorted(PACK_ROOMS.items()):
            archive.writestr(f"RM{number}.VAK", text)


def write(path, name, text):
    with open(os.path.join(path, name), "wb") as f:
        f.write(text.encode("latin-1"))


# The sessions that write: (name, keys). Keys are DOS bytes; each ends at
# the main menu with Q. The maintenance sessions work on room 1, the room
# the browser opens with: had they gone to another room first, a refused
# open of it would leave the browser on room 1, and the keys typed ahead
# would change a room the session never meant.
NEW_PAGE = "E3\ry" + "B\rNew room\r3\rMe\r" + "Hello.\r"
OPERATIONS = [
    ("setup", "S3\r2\rq"),
    ("edit", "E" + "E\r2\rNew title\r" + "Q\rq"),
    ("delete", "E" + "D\ryn" + "Q\rq"),
    ("compact", "E" + "C\r" + "Q\rq"),
    ("delete-compact", "E" + "D\ryy" + "Q\rq"),
    ("commit", NEW_PAGE + "/q\r1\rBack\r1\r" + "Q\rq"),
    ("abandon", NEW_PAGE + "/a\r" + "Q\rq"),
    # From the pack menu; a blank answers a failure message, and the menu
    # ignores it otherwise.
    ("export", "IEAUTUMN\r" + " qq"),
    ("import", "IIySPRING\r" + " qq"),
]

# The same jobs as commands of the command line, and the repair no screen
# offers: (name, arguments after -C DOOR).
COMMAND_OPERATIONS = [
    ("cmd-delete", ["delete", "1"]),
    ("cmd-compact", ["compact"]),
    ("cmd-delete-compact", ["delete", "1", "--compact"]),
    # Three rooms in one change, the last two the highest: the count drops
    # twice, as deleting them from the highest down would leave it.
    ("cmd-delete-many", ["delete", "3", "7", "6"]),
    ("cmd-export", ["export", "AUTUMN"]),
    ("cmd-import", ["import", "SPRING", "--yes"]),
    ("cmd-repair", ["repair"]),
]
ALL_OPERATIONS = OPERATIONS + COMMAND_OPERATIONS


def break_links_and_claims(path):
    """Two links to the missing room 5 and a claim left behind by a node
    whose page was committed (option 1 of room 2 leads to room 1 now), for
    repair to mend."""
    write(path, "RM2.VAK", room("Library", ["Books."], [("Back", 1), ("Stairs", 4), ("Gap", 5)]))
    write(path, "RM6.VAK", room("Cellar", ["Dark."], [("Up", 3), ("Hole", 5), ("Tunnel", 7)]))
    write(path, "NODES.VAK", "0\r\n0\r\n2\r\n1\r\nEND\r\n")


# Operations that start from a door made to hold what they mend.
PREPARED = {"cmd-repair": break_links_and_claims}

# Sessions that make two changes one after the other, by the session whose
# end state lies between them: a fault or kill in the second change may
# leave the adventure as the first left it (the deletion done, the rooms
# not yet compacted).
STAGES = {"delete-compact": "delete", "cmd-delete-compact": "cmd-delete"}

# Sessions that delete a room through the interpreter's DEL, whose result
# is never examined: a room DEL could not list or remove stays, with every
# link to it already cleared, and the session goes on. A fault such a
# session goes on past is judged by what the links mean, not file by file.
DELETES_BY_DEL = {"delete", "delete-compact", "cmd-delete", "cmd-delete-compact",
                  "cmd-delete-many"}

# A later start: any key for a recovery message, then Q at the main menu.
RESTART_KEYS = " q"

INTEREST = re.compile(r"^(RM-?\d+\.VAK|VAK\.DAT|VAK\.CFG|NODES\.VAK)$", re.I)
TEMPORARY = re.compile(r"^~VAK\d{8}\.TMP$", re.I)


def snapshot(path):
    """The adventure's files by upper-case name, as bytes."""
    state = {}
    for name in os.listdir(path):
        full = os.path.join(path, name)
        if os.path.isfile(full) and INTEREST.match(name):
            with open(full, "rb") as f:
                state[name.upper()] = f.read()
    return state


def temporaries(path):
    found = []
    for folder, folders, names in os.walk(path):
        found += [os.path.join(folder, n) for n in names + folders if TEMPORARY.match(n)]
    return found


def journals(path):
    """The program's own entries other than temporaries (the change
    journal, an import's journal, staging and backup folders): the start
    after a fault or a kill must have finished or undone them."""
    return [n for n in os.listdir(path) if n.upper().startswith("~VAK") and not TEMPORARY.match(n)]


def leftovers(path):
    """Every journal and temporary the program left in the door."""
    return journals(path) + temporaries(path)


def exit_with(problems):
    """Prints each problem as a FAIL line and ends the test, failed if any."""
    for problem in problems:
        print("FAIL", problem)
    sys.exit(1 if problems else 0)


def node_table_problem(data):
    """None when NODES.VAK is whole: pairs of lines, then END."""
    if data is None:
        return "NODES.VAK missing"
    text = data.decode("latin-1")
    if "END\r\n" not in text:
        return "NODES.VAK has no END line"
    lines = text.split("\r\n")
    end = lines.index("END")
    if end % 2:
        return "NODES.VAK has half an entry"
    return None


def traced_env():
    """The environment of a session run under strace. The leak check of a
    sanitized build cannot run there and would turn every traced session's
    status into 1, hiding the status the sweeps judge by."""
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    return env


def run_session(tool, door, keys, prefix=(), timeout=60):
    """Runs one scenario session; gives (status, screen text)."""
    keyfile = os.path.join(os.path.dirname(door), os.path.basename(door) + ".keys")
    with open(keyfile, "wb") as f:
        f.write(keys.encode("latin-1"))
    env = traced_env() if prefix else dict(os.environ)
    done = subprocess.run(list(prefix) + [tool, door, keyfile], capture_output=True,
                          timeout=timeout, env=env)
    return done.returncode, done.stdout.decode("latin-1")


def run_command(vakedit, door, arguments, prefix=(), timeout=60):
    """Runs one command of the command line as cron runs it; gives
    (status, standard output and error)."""
    env = traced_env() if prefix else dict(os.environ)
    done = subprocess.run(list(prefix) + [vakedit, "-C", door, *arguments],
                          stdin=subprocess.DEVNULL, capture_output=True, timeout=timeout, env=env)
    return done.returncode, (done.stdout + done.stderr).decode("latin-1")


def fresh_copy(source, target):
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(source, target)


def parse_room(data):
    """(identity, links): the room's text without its link lines, and the
    links in option order."""
    lines = data.decode("latin-1").split("\r\n")
    text, links, i = [], [], 0
    while i < len(lines):
        text.append(lines[i])
        if i >= 4 and lines[i] == "`O":
            if i + 1 < len(lines):
                text.append(lines[i + 1])
            links.append(lines[i + 2].strip() if i + 2 < len(lines) else "0")
            i += 3
            continue
        i += 1
    return "\n".join(text), links


def rooms_by_number(state):
    rooms = {}
    for name, data in state.items():
        m = re.match(r"^RM(-?\d+)\.VAK$", name)
        if m:
            rooms[int(m.group(1))] = parse_room(data)
    return rooms


def meanings(state):
    """For each room's text and option: the text of the room it leads to
    (None for link 0, "missing" for a link to no file)."""
    rooms = rooms_by_number(state)
    meant = {}
    for identity, links in rooms.values():
        for option, link in enumerate(links):
            number = int(link) if re.fullmatch(r"-?\d+", link) else 0
            target = None if number == 0 else rooms.get(number, ("missing",))[0]
            meant[(identity, option)] = target
    return meant


def lost_or_misdirected(before, after, now):
    """What a kill cost: room texts gone, links naming another room than
    the sysop meant before or after the session. Empty when nothing."""
    problems = []
    now_rooms = {identity for identity, _ in rooms_by_number(now).values()}
    after_rooms = {identity for identity, _ in rooms_by_number(after).values()}
    before_rooms = {identity for identity, _ in rooms_by_number(before).values()}
    # A text the session leaves alone must stay; one it changes (an edited
    # title) or removes (a deleted room) must stay as it was or as it
    # became. A room the session deletes may be gone.
    changed_to = after_rooms - before_rooms
    new_text_missing = any(identity not in now_rooms for identity in changed_to)
    for identity in sorted(before_rooms - now_rooms):
        if identity in after_rooms or (changed_to and new_text_missing):
            problems.append("lost room " + identity.split("\n")[1])
    meant_before, meant_after = meanings(before), meanings(after)
    for key, target in meanings(now).items():
        allowed = {meant_before.get(key, target if key not in meant_after else "?"),
                   meant_after.get(key, "?")}
        if target not in allowed:
            title = key[0].split("\n")[1] if "\n" in key[0] else key[0]
            problems.append(f"option {key[1] + 1} of {title} misdirected")
    return problems


def set_immutable(path, on):
    """chattr +i (or -i): not even root may change or remove the file.
    False where the file system does not support it."""
    flag = "+i" if on else "-i"
    return subprocess.run(["chattr", flag, path], capture_output=True).returncode == 0


def screen_words(screen):
    """The screen as one line: vakedit's own messages wrap at blanks, so a
    message is found whole whatever its width."""
    return " ".join(line.strip() for line in screen.splitlines() if line.strip())
