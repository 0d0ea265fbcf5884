"""A network share on this machine for the reliability tests: an sshd of
the test's own on 127.0.0.1, with a host key and a user key made for it in
the test's folder, and sshfs mounts of folders through it. Everything it
starts ends when the test ends, however it ends: the context manager stops
it, and each process it starts gets SIGTERM should the test die first.

Unavailable is raised when the machine cannot serve a share (no FUSE, no
sshd, no sshfs): the caller reports the test as skipped, saying why."""

import ctypes
import os
import pwd
import shutil
import signal
import socket
import subprocess
import time

SSHD_CANDIDATES = ["sshd", "/usr/sbin/sshd"]
START_SECONDS = 10
PR_SET_PDEATHSIG = 1


class Unavailable(Exception):
    pass


def program(*names):
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    raise Unavailable(f"{names[0]} is not installed")


def dies_with_parent():
    """For preexec_fn: the child gets SIGTERM when the test process dies."""
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_until(ready, process):
    """True once ready; False when the process ended first or time ran out."""
    deadline = time.monotonic() + START_SECONDS
    while not ready():
        if process.poll() is not None or time.monotonic() > deadline:
            return False
        time.sleep(0.02)
    return True


def accepts(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1):
            return True
    except OSError:
        return False


class LoopbackShare:
    """with LoopbackShare(folder) as share: share.mount(remote, point, options)."""

    def __init__(self, folder):
        self.folder = folder
        self.sshd = None
        self.mounts = []

    def path(self, name):
        return os.path.join(self.folder, name)

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        if not os.path.exists("/dev/fuse"):
            raise Unavailable("the kernel offers no FUSE (/dev/fuse is missing)")
        sshd = program(*SSHD_CANDIDATES)
        keygen = program("ssh-keygen")
        self.sshfs = program("sshfs")
        self.fusermount = program("fusermount3", "fusermount")
        for key in ("host_key", "user_key"):
            subprocess.run([keygen, "-q", "-t", "ed25519", "-N", "", "-f", self.path(key)],
                           check=True)
        shutil.copy(self.path("user_key.pub"), self.path("authorized_keys"))
        # sshd insists on its privilege separation folder, which only a boot
        # of the machine's own sshd would have made.
        os.makedirs("/run/sshd", mode=0o755, exist_ok=True)
        for _ in range(3):  # a port taken between the look and the bind
            self.port = free_port()
            self.write_configs()
            log = open(self.path("sshd.log"), "wb")
            self.sshd = subprocess.Popen([sshd, "-D", "-e", "-f", self.path("sshd_config")],
                                         stdout=log, stderr=log, preexec_fn=dies_with_parent)
            if wait_until(lambda: accepts(self.port), self.sshd):
                return
            if self.sshd.poll() is None:
                raise Unavailable(f"sshd did not answer within {START_SECONDS} s")
        with open(self.path("sshd.log"), encoding="latin-1") as f:
            raise Unavailable("sshd would not start: " + f.read().strip()[-300:])

    def write_configs(self):
        with open(self.path("sshd_config"), "w") as f:
            f.write(f"ListenAddress 127.0.0.1\nPort {self.port}\n"
                    f"HostKey {self.path('host_key')}\n"
                    f"AuthorizedKeysFile {self.path('authorized_keys')}\n"
                    "PidFile none\nUsePAM no\nStrictModes no\n"
                    "PermitRootLogin prohibit-password\nPasswordAuthentication no\n"
                    "KbdInteractiveAuthentication no\nSubsystem sftp internal-sftp\n")
        with open(self.path("host_key.pub")) as f:
            host_key = f.read().strip()
        with open(self.path("known_hosts"), "w") as f:
            f.write(f"[127.0.0.1]:{self.port} {host_key}\n")
        with open(self.path("ssh_config"), "w") as f:
            f.write(f"Host share\n  HostName 127.0.0.1\n  Port {self.port}\n"
                    f"  User {pwd.getpwuid(os.getuid()).pw_name}\n"
                    f"  IdentityFile {self.path('user_key')}\n  IdentitiesOnly yes\n"
                    f"  UserKnownHostsFile {self.path('known_hosts')}\n"
                    "  StrictHostKeyChecking yes\n  BatchMode yes\n")

    def mount(self, remote, point, options=()):
        """Mounts the folder remote on point through the share."""
        os.makedirs(point, exist_ok=True)
        command = [self.sshfs, "-f", "-F", self.path("ssh_config")]
        for option in options:
            command += ["-o", option]
        log = open(point + ".log", "wb")
        process = subprocess.Popen(command + [f"share:{remote}", point], stdout=log,
                                   stderr=log, preexec_fn=dies_with_parent)
        self.mounts.append((point, process))
        if not wait_until(lambda: os.path.ismount(point), process):
            with open(point + ".log", encoding="latin-1") as f:
                raise Unavailable("sshfs would not mount: " + f.read().strip()[-300:])

    def stop(self):
        for point, process in reversed(self.mounts):
            if os.path.ismount(point):
                subprocess.run([self.fusermount, "-u", point], stderr=subprocess.DEVNULL)
            end(process)
        self.mounts = []
        if self.sshd:
            # The listener reaps the session of each mount as it closes;
            # stopped before that, it would leave them to init.
            wait_until(lambda: not sessions_of(self.sshd.pid), self.sshd)
            end(self.sshd)
            self.sshd = None


def sessions_of(pid):
    try:
        with open(f"/proc/{pid}/task/{pid}/children") as f:
            return f.read().split()
    except OSError:
        return []


def end(process):
    if process.poll() is None:
        process.terminate()
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
