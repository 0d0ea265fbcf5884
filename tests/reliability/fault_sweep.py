#!/usr/bin/env python3
"""Every writing session of vakedit under injected I/O faults (--mode
faults) or a SIGKILL (--mode kills) at the calls it makes on the door's
files, through strace. A dry run under strace records which calls touch
the door directory; each chosen call is then failed (ENOSPC, EIO, EACCES)
or killed in a fresh copy, vakedit is started once more, and the adventure
must be as before or as after the session: whole, no temporary left.

--mode stops pauses the session at the same calls (SIGSTOP) instead, starts
a second vakedit in the door that must reach the main menu without touching
anything and quit, then resumes the first: it must end as it would alone,
and the door as the session alone leaves it.

VAK_SWEEP=full tries every call; otherwise a spread of them (CI)."""

import argparse
import concurrent.futures
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import door_fixture as fx  # noqa: E402

SYSCALLS = ["openat", "write", "fsync", "fdatasync", "syncfs", "rename", "renameat", "renameat2",
            "link", "linkat", "unlink", "unlinkat"]
ERRORS = {"ENOSPC": {101}, "EIO": {160, 161, 162}, "EACCES": {5}}
TRACE_LINE = re.compile(r"^(\d+ +)?(\w+)\((.*)")


def door_calls(trace_file, door):
    """For each syscall, the 1-based ordinals of its calls on door files."""
    counts, chosen = {}, {}
    # strace counts a call's ordinal per thread: only the main thread's
    # calls (the first seen) are counted, so that an ordinal strikes the
    # same call whatever the worker threads do meanwhile.
    main = None
    with open(trace_file, encoding="latin-1") as f:
        for line in f:
            m = TRACE_LINE.match(line)
            if not m or m.group(2) not in SYSCALLS:
                continue
            main = main or m.group(1)
            if m.group(1) != main:
                continue
            name = m.group(2)
            counts[name] = counts.get(name, 0) + 1
            arguments = m.group(3).rsplit(") = ", 1)[0]
            # A file of the door by path or through the door's descriptor;
            # opening the door itself is the driver's, not the session's.
            if door + "/" in arguments or door + ">" in arguments:
                chosen.setdefault(name, []).append(counts[name])
    return chosen


def spread(ordinals, full):
    if full or len(ordinals) <= 4:
        return ordinals
    picks = {ordinals[0], ordinals[-1], ordinals[len(ordinals) // 3],
             ordinals[(2 * len(ordinals)) // 3]}
    return sorted(picks)


STOPPED = re.compile(r"^(\d+) +--- stopped by SIGSTOP ---")


def stopped_pid(trace, session):
    """The pid of the session once strace has seen it stop, or None when
    it ended without stopping (another course than the dry run's)."""
    while True:
        with open(trace, encoding="latin-1") as f:
            for line in f:
                m = STOPPED.match(line)
                if m:
                    return int(m.group(1))
        if session.poll() is not None:
            return None
        time.sleep(0.01)


def trace_end(trace):
    """The last line strace wrote: what it last saw of the session, for a
    case that went another way than the dry run."""
    with open(trace, encoding="latin-1") as f:
        lines = f.read().rstrip().splitlines()
    return lines[-1].strip()[:160] if lines else "nothing"


def strace_prefix(trace, syscall, action):
    return ["strace", "-f", "-qq", "-y", "-o", trace, "-e", f"trace={syscall}",
            "-e", f"inject={syscall}:{action}"]


class Sweep:
    def __init__(self, tool, vakedit, work, mode, full):
        self.tool, self.vakedit, self.work, self.mode, self.full = tool, vakedit, work, mode, full
        self.base = os.path.join(work, "template")
        fx.make_door(self.base)
        self.figures = {}
        self.failures = []

    def template(self, operation):
        """The door the operation starts from: the small door, or a copy of
        it made to hold what the operation mends."""
        if operation not in fx.PREPARED:
            return self.base
        path = os.path.join(self.work, f"template-{operation}")
        if not os.path.isdir(path):
            fx.fresh_copy(self.base, path)
            fx.PREPARED[operation](path)
        return path

    def session(self, door, keys, prefix=()):
        """Runs a screens session (keys) or a command (its arguments)."""
        if isinstance(keys, str):
            return fx.run_session(self.tool, door, keys, prefix)
        return fx.run_command(self.vakedit, door, keys, prefix)

    def dry_run(self, operation, keys):
        door = os.path.join(self.work, f"{operation}-dry")
        fx.fresh_copy(self.template(operation), door)
        trace = door + ".trace"
        status, screen = self.session(
            door, keys,
            ["strace", "-f", "-qq", "-y", "-o", trace, "-e", "trace=" + ",".join(SYSCALLS)])
        return status, screen, fx.snapshot(door), door_calls(trace, door)

    def stages(self, operation, after):
        """The states a session passes through: before, after each change."""
        states = [fx.snapshot(self.template(operation))]
        if operation in fx.STAGES:
            first = fx.STAGES[operation]
            states.append(self.dry_run(first, dict(fx.ALL_OPERATIONS)[first])[2])
        return states + [after]

    def judge(self, door, states, by_meaning=False):
        """What is wrong with the door after the restart, or None: the fault
        or kill struck within one change, so the door must be sound for
        some pair of consecutive states."""
        status, screen = fx.run_session(self.tool, door, fx.RESTART_KEYS)
        if status != 0:
            return f"restart ended with {status}: {screen.strip()[:200]}"
        state = fx.snapshot(door)
        problems = [self.judge_state(door, state, before, after, by_meaning)
                    for before, after in zip(states, states[1:])]
        return None if None in problems else problems[-1]

    def judge_state(self, door, state, before, after, by_meaning):
        problem = fx.node_table_problem(state.get("NODES.VAK"))
        if problem:
            return problem
        if fx.journals(door):
            return f"left after the restart: {fx.journals(door)}"
        # The restart removes a temporary a kill left, as no writer holds it.
        if fx.temporaries(door):
            return f"temporary left: {fx.temporaries(door)}"
        if self.mode == "kills" or by_meaning:
            problems = fx.lost_or_misdirected(before, after, state)
            if problems or self.mode == "kills":
                return "; ".join(problems) or None
        else:
            # Each file as before or as after; the node table may also keep
            # vakedit's claim, as for any node that stops while writing.
            for name in sorted(set(state) | set(after) | set(before)):
                if name != "NODES.VAK" and state.get(name) not in (before.get(name),
                                                                 after.get(name)):
                    return f"{name} is neither as before nor as after"
        return None

    def one_stop(self, operation, keys, syscall, ordinal, expected_status, after):
        """The session paused at the call while another copy starts and
        quits; what went wrong, or None."""
        tag = f"{operation}-{syscall}-{ordinal}-STOP"
        door = os.path.join(self.work, tag)
        fx.fresh_copy(self.template(operation), door)
        trace = door + ".trace"
        if isinstance(keys, str):
            keyfile = door + ".first.keys"
            with open(keyfile, "wb") as f:
                f.write(keys.encode("latin-1"))
            command = [self.tool, door, keyfile]
        else:
            command = [self.vakedit, "-C", door, *keys]
        open(trace, "w").close()
        first = subprocess.Popen(
            strace_prefix(trace, syscall, f"signal=SIGSTOP:when={ordinal}")
            + command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=fx.traced_env())
        pid = stopped_pid(trace, first)
        problem = None
        if pid is None:
            problem = "the session did not stop at the call"
        else:
            status, screen = fx.run_session(self.tool, door, fx.RESTART_KEYS)
            if status != 0:
                problem = f"the second copy ended with {status}: {screen.strip()[-160:]}"
            elif "interrupted" in screen:
                problem = "the second copy recovered the paused session's work"
            try:
                os.kill(pid, signal.SIGCONT)
            except ProcessLookupError:
                problem = problem or f"the paused session {pid} was gone"
        out, _ = first.communicate(timeout=60)
        if problem and "was gone" in problem:
            # Nothing of the sweep lets a paused session go on: whether it
            # was killed or ran on tells an outside signal from a stop lost.
            problem += f" (it ended with {first.returncode}; the trace ends: {trace_end(trace)})"
        if problem is None and first.returncode != expected_status:
            last = out.decode("latin-1").rstrip().splitlines()[-1:] or [""]
            problem = f"the paused session ended with {first.returncode} ({last[0].strip()})"
        if problem is None and fx.snapshot(door) != after:
            problem = "the door is not as the session alone leaves it"
        left = fx.leftovers(door)
        if problem is None and left:
            problem = f"left behind: {left}"
        return tag, "", problem, False

    def one_case(self, operation, keys, syscall, ordinal, error, expected_status, states):
        tag = f"{operation}-{syscall}-{ordinal}-{error or 'KILL'}"
        door = os.path.join(self.work, tag)
        fx.fresh_copy(self.template(operation), door)
        trace = door + ".trace"
        action = f"error={error}:when={ordinal}" if error else f"signal=SIGKILL:when={ordinal}"
        status, screen = self.session(door, keys, strace_prefix(trace, syscall, action))
        with open(trace, encoding="latin-1") as f:
            # A failed call is marked; a killed one never returns ("= ?").
            hits = [line.strip() for line in f
                    if "INJECTED" in line or line.rstrip().endswith("= ?")]
        if not hits:
            # The session ended before the call, or made it unharmed.
            return tag, "", (f"no call was struck: the session ended with {status}; "
                             f"the trace ends: {trace_end(trace)}"), False
        if not (door + "/" in hits[0] or door + ">" in hits[0]):
            # The session took another course than the dry run's.
            return tag, "", f"the call struck is not on a door file: {hits[:1]}", False
        hit = hits[0][:120]
        # A change cut short leaves its journal for the next start.
        journal = bool(fx.journals(door))
        reported = False
        if error and isinstance(keys, str):
            reported = status in ERRORS[error] and f"Runtime error {status:03d}" in screen
        elif error:
            # A command says what failed in one line and ends with 3.
            reported = status == 3 and "vakedit: " in screen
        if error:
            # An open for reading is also the existence test: a refused one
            # means "no such room", and the session goes on another way (a
            # command refuses then, with 1).
            tested = syscall == "openat" and "O_RDONLY" in hit and status in (0, 1, 255)
            went_on = status == expected_status or tested
            if not (reported or went_on):
                last = screen.rstrip().splitlines()[-1:] or [""]
                return tag, hit, f"ended with {status} ({last[0].strip()}) at {hit}", journal
        # A delete that went on past a fault: DEL failed unexamined (or an
        # existence test said no); the room stays, and the links decide.
        by_meaning = bool(error) and operation in fx.DELETES_BY_DEL and not reported
        problem = self.judge(door, states, by_meaning)
        return tag, hit, problem and f"{problem} at {hit}", journal

    def sweep(self, operation, keys):
        status, _, after, calls = self.dry_run(operation, keys)
        if "write" not in calls:
            print(f"{operation}: writes nothing yet; skipped")
            return
        states = self.stages(operation, after)
        cases = []
        for syscall, ordinals in sorted(calls.items()):
            for ordinal in spread(ordinals, self.full):
                for error in (ERRORS if self.mode == "faults" else [None]):
                    cases.append((syscall, ordinal, error))
        if self.mode == "stops":
            run = lambda c: self.one_stop(operation, keys, c[0], c[1], status, after)  # noqa: E731
        else:
            run = lambda c: self.one_case(operation, keys, *c, status, states)  # noqa: E731
        # The cores this process may use (taskset, CI), not the machine's.
        with concurrent.futures.ThreadPoolExecutor(len(os.sched_getaffinity(0))) as pool:
            results = list(pool.map(run, cases))
        for (syscall, ordinal, error), (tag, hit, problem, journal) in zip(cases, results):
            key = (operation, error or ("SIGSTOP" if self.mode == "stops" else "SIGKILL"))
            tried, survived, journals = self.figures.get(key, (0, 0, 0))
            self.figures[key] = (tried + 1, survived + (problem is None), journals + journal)
            if problem:
                self.failures.append(f"{tag}: {problem}")

    def report(self):
        for (operation, error), (tried, survived, journals) in sorted(self.figures.items()):
            print(f"{operation:15} {error:8} tried {tried:4}  survived {survived:4}"
                  f"  journal recovered {journals:4}")
        for failure in self.failures:
            print("FAIL", failure)
        return not self.failures


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--scenario", required=True)
    parser.add_argument("--vakedit", help="the program, for the command sessions")
    parser.add_argument("--mode", choices=["faults", "kills", "stops"], default="faults")
    parser.add_argument("--only", help="one operation by name")
    args = parser.parse_args()
    full = os.environ.get("VAK_SWEEP") == "full"
    with tempfile.TemporaryDirectory(prefix="vaksweep.") as work:
        vakedit = args.vakedit and os.path.abspath(args.vakedit)
        sweep = Sweep(os.path.abspath(args.scenario), vakedit, work, args.mode, full)
        for operation, keys in fx.OPERATIONS + (fx.COMMAND_OPERATIONS if vakedit else []):
            if args.only in (None, operation):
                sweep.sweep(operation, keys)
        ok = sweep.report()
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
