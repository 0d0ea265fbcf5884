#!/usr/bin/env python3
"""Packaging cases, one per run: the manual page, the install rules, the
Debian package. Each works in a throwaway folder and never touches the
machine's own system. Exit 0 passed, 1 failed, 77 skipped (a tool missing).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

SKIP = 77


class Failure(Exception):
    pass


def need(*tools):
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        print("skipped: not installed: " + ", ".join(missing))
        sys.exit(SKIP)


def run(command, env=None, cwd=None):
    result = subprocess.run(command, capture_output=True, text=True, env=env, cwd=cwd)
    if result.returncode != 0:
        raise Failure(f"{' '.join(map(str, command))} ended with {result.returncode}:\n"
                      f"{result.stdout}{result.stderr}")
    return result


def files_under(root):
    return sorted(str(path.relative_to(root)) for path in Path(root).rglob("*")
                  if not path.is_dir())


def expect_equal(what, got, wanted):
    if got != wanted:
        extra = sorted(set(got) - set(wanted))
        lacking = sorted(set(wanted) - set(got))
        raise Failure(f"{what}: unexpected {extra}, missing {lacking}")


# What a run of vakedit leaves in the demo folder of a source tree; planted
# there before each install and package, neither may ship it.
STRAY = "VAKEDIT.LCK"


def tracked_demo(source):
    """The demo adventure's files as git tracks them (the folder's own
    listing, less the planted stray file, outside a git checkout)."""
    listed = subprocess.run(["git", "-C", source, "ls-files", "examples/demo"],
                            capture_output=True, text=True)
    if listed.returncode == 0 and listed.stdout.strip():
        return sorted(Path(line).name for line in listed.stdout.splitlines())
    return sorted(name for name in os.listdir(Path(source) / "examples" / "demo")
                  if name != STRAY)


class StrayInDemo:
    """A stray file in the source's demo folder while the block runs, removed
    after unless it was there before."""

    def __init__(self, source):
        self.path = Path(source) / "examples" / "demo" / STRAY

    def __enter__(self):
        self.planted = not self.path.exists()
        if self.planted:
            self.path.write_bytes(b"")

    def __exit__(self, *exc):
        if self.planted:
            self.path.unlink(missing_ok=True)


def demo_files(source, prefix):
    return [f"{prefix}/share/vakedit/demo/{name}" for name in tracked_demo(source)]


def expect_demo_bytes(source, installed_demo):
    for name in tracked_demo(source):
        shipped = (Path(source) / "examples" / "demo" / name).read_bytes()
        if (Path(installed_demo) / name).read_bytes() != shipped:
            raise Failure(f"demo file {name} is not byte for byte the shipped one")


def expect_version(program, version):
    result = run([program, "--version"])
    if result.stdout != f"vakedit {version}\n":
        raise Failure(f"{program} --version printed {result.stdout!r}")


def lint_manual(page, version):
    """The page formats without one warning and carries the version."""
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8", MAN_KEEP_FORMATTING="")
    result = subprocess.run(["man", "--warnings", "-l", str(page)], capture_output=True,
                            text=True, env=env)
    if result.returncode != 0 or result.stderr.strip():
        raise Failure(f"man --warnings -l {page}:\n{result.stderr}")
    if f"vakedit {version}" not in result.stdout:
        raise Failure(f"{page}: the footer does not name vakedit {version}")
    return result.stdout


def help_block(help_text, title):
    """The entries of one block of a --help ("Options:", "Commands:"): the
    first field of each line indented two blanks, up to the blank line."""
    lines = help_text.splitlines()
    if f"{title}:" not in lines:
        return []
    entries = []
    for line in lines[lines.index(f"{title}:") + 1:]:
        if not line.strip():
            break
        if line.startswith("  ") and not line.startswith("   "):
            entries.append(re.split(r"\s{2,}", line.strip())[0])
    return entries


def long_options(entries):
    """"-o,--output FILE" gives --output: the name a sysop searches for."""
    names = []
    for entry in entries:
        flags = [flag for flag in re.split(r"[ ,]", entry) if flag.startswith("-")]
        names.append(max(flags, key=len))
    return [name for name in names if name != "--help"]


def manual_sections(text):
    """The formatted page's sections by heading, and the subsections of each:
    {heading: (its text, {first word of a subsection heading: its text})}."""
    sections = {}
    heading = None
    for line in text.splitlines():
        if line and not line[0].isspace():
            heading = line.strip()
            sections[heading] = ["", {}]
            subsection = None
        elif heading is not None:
            if re.match(r"^ {3}\S", line):
                subsection = line.split()[0]
                sections[heading][1][subsection] = ""
            elif subsection is not None:
                sections[heading][1][subsection] += line + "\n"
            sections[heading][0] += line + "\n"
    return sections


def words(text):
    return " ".join(text.split())


def expect_commands_documented(program, sections):
    """Every command and option the program's own help names has its place
    in the manual, and the manual names no command the program lacks, so
    the two cannot drift apart."""
    usage = run([program, "--help"]).stdout
    commands = help_block(usage, "Commands")
    if not commands:
        raise Failure(f"{program} --help lists no commands:\n{usage}")
    documented = sections.get("COMMANDS", ["", {}])[1]
    expect_equal("commands in the manual", sorted(documented), sorted(commands))
    synopsis = words(sections["SYNOPSIS"][0])
    for command in commands:
        if f" {command}" not in f" {synopsis}":
            raise Failure(f"the synopsis does not show {command}")
        options = long_options(help_block(run([program, "help", command]).stdout, "Options"))
        for option in options:
            if option not in words(documented[command]).split():
                raise Failure(f"the manual's {command} does not tell its option {option}")
    for option in long_options(help_block(usage, "Options")):
        if option not in words(sections["OPTIONS"][0]).split():
            raise Failure(f"the manual's OPTIONS does not tell {option}")


def case_manual(args):
    need("man", "groff")
    text = lint_manual(Path(args.build) / "packaging" / "vakedit.1", args.version)
    sections = manual_sections(text)
    # A sysop looks up the keys of every screen here.
    for heading in ["SYNOPSIS", "OPTIONS", "MAIN MENU", "NODE TABLE SET-UP", "ROOM BROWSER",
                    "ROOM EDITOR", "DELETING AND COMPACTING", "WRITING A PAGE", "ROOM PACKS",
                    "COMMANDS", "FILES", "EXIT STATUS", "ENVIRONMENT", "EXAMPLES"]:
        if heading not in sections:
            raise Failure(f"the manual has no section {heading}")
    # A word split over two lines would break a quoted screen text apart.
    broken = [line.strip() for line in text.splitlines() if line.endswith("\u2010")]
    if broken:
        raise Failure(f"the manual hyphenates words at line ends: {broken[:3]}")
    expect_commands_documented(args.program, sections)


def case_install(args):
    with tempfile.TemporaryDirectory() as stage:
        env = dict(os.environ, DESTDIR=stage)
        with StrayInDemo(args.source):
            run(["cmake", "--install", args.build, "--prefix", "/usr/local"], env=env)
        prefix = "usr/local"
        expect_equal("installed files", files_under(stage), sorted([
            f"{prefix}/bin/vakedit",
            f"{prefix}/share/man/man1/vakedit.1",
            f"{prefix}/share/doc/vakedit/README.md",
            f"{prefix}/share/doc/vakedit/LICENSE",
            f"{prefix}/share/doc/vakedit/changelog",
            f"{prefix}/share/bash-completion/completions/vakedit",
        ] + demo_files(args.source, prefix)))
        root = Path(stage) / prefix
        expect_demo_bytes(args.source, root / "share/vakedit/demo")
        expect_version(root / "bin/vakedit", args.version)
        expect_completion(root / "share/bash-completion/completions/vakedit",
                          root / "bin/vakedit", root / "share/vakedit/demo")
        manifest = Path(args.build) / "install_manifest.txt"
        run([Path(args.source) / "scripts/uninstall.sh", manifest], env=env)
        left = files_under(stage)
        if left:
            raise Failure(f"uninstall left {left}")
        ours = [str(path) for path in Path(stage).rglob("*vakedit*")]
        if ours:
            raise Failure(f"uninstall left the folders {ours}")


def case_deb(args):
    need("cpack", "dpkg-deb", "dpkg", "lintian", "man", "groff")
    architecture = run(["dpkg", "--print-architecture"]).stdout.strip()
    with tempfile.TemporaryDirectory() as work:
        with StrayInDemo(args.source):
            run(["cpack", "--config", Path(args.build) / "CPackConfig.cmake", "-G", "DEB",
                 "-B", work])
        deb = Path(work) / f"vakedit_{args.version}_{architecture}.deb"
        if not deb.exists():
            raise Failure(f"no {deb.name} among {os.listdir(work)}")

        listing = run(["dpkg-deb", "-c", deb]).stdout.splitlines()
        packed = sorted(line.split()[-1].lstrip(".") for line in listing
                        if not line.startswith("d"))
        expect_equal("package contents", packed, sorted([
            "/usr/bin/vakedit",
            "/usr/share/man/man1/vakedit.1.gz",
            "/usr/share/doc/vakedit/README.md",
            "/usr/share/doc/vakedit/copyright",
            "/usr/share/doc/vakedit/changelog.gz",
            "/usr/share/bash-completion/completions/vakedit",
        ] + ["/" + name for name in demo_files(args.source, "usr")]))

        depends = run(["dpkg-deb", "-f", deb, "Depends"]).stdout
        for library in ["libncursesw6", "libzip4", "libstdc++6"]:
            if library not in depends:
                raise Failure(f"Depends does not name {library}: {depends}")

        # Errors fail; the info-level hardening notes are left to the build flags.
        run(["lintian", "--fail-on", "error", "--fail-on", "warning", deb])

        unpacked = Path(work) / "unpacked"
        run(["dpkg-deb", "-x", deb, unpacked])
        expect_version(unpacked / "usr/bin/vakedit", args.version)
        lint_manual(unpacked / "usr/share/man/man1/vakedit.1.gz", args.version)
        expect_demo_bytes(args.source, unpacked / "usr/share/vakedit/demo")
        expect_copyright_is_licence(args.source, unpacked / "usr/share/doc/vakedit/copyright")


BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"


def completions(script, program, *words):
    """What bash offers for the last of words after `program words...`,
    the completion sourced as bash-completion's loader would source it."""
    line = " ".join(f"'{w}'" for w in (program, *words))
    shell = (f"source {BASH_COMPLETION}; source '{script}'; COMP_WORDS=({line}); "
             f"COMP_CWORD={len(words)}; $(complete -p vakedit | sed 's/.*-F \\([^ ]*\\).*/\\1/') "
             f"vakedit '{words[-1]}' '{words[-2] if len(words) > 1 else program}'; "
             "printf '%s\\n' \"${COMPREPLY[@]}\"")
    return sorted(filter(None, run(["bash", "-c", shell]).stdout.splitlines()))


def expect_completion(script, program, demo):
    """The installed completion offers every command and every option the
    program's help names, a command's own options after it, the map's
    formats, and the door's packs by the names export and import take."""
    need("bash")
    if not Path(BASH_COMPLETION).exists():
        raise Failure(f"{BASH_COMPLETION} is missing: install bash-completion")
    usage = run([program, "--help"]).stdout
    commands = help_block(usage, "Commands")
    cases = [((""), commands), (("ma",), ["map"]), (("help", "i"), ["import"])]
    for command in commands:
        options = help_block(run([program, "help", command]).stdout, "Options")
        names = sorted({name for entry in options for name in re.split(r"[ ,]", entry)
                        if name.startswith("-")})
        cases.append(((command, "-"), names))
    cases += [(("map", "--format", ""), ["dot", "png", "svg"]),
              (("-C", str(demo), "import", ""), [])]
    with tempfile.TemporaryDirectory() as door:
        os.mkdir(Path(door) / "PACK")
        for pack in ("SPRING.PAK", "Autumn.pak"):
            (Path(door) / "PACK" / pack).write_bytes(b"")
        cases += [(("-C", door, "import", ""), ["Autumn", "SPRING"]),
                  (("--door", door, "export", "S"), ["SPRING"])]
        for words, wanted in cases:
            words = words if isinstance(words, tuple) else (words,)
            got = completions(script, program, *words)
            if got != sorted(wanted):
                raise Failure(f"completing {' '.join(words)!r}: offered {got}, not {sorted(wanted)}")


def expect_copyright_is_licence(source, copyright_file):
    """The licence text stands in the copyright file, indented one blank."""
    text = copyright_file.read_text()
    body = text.split("\nLicense: Expat\n", 1)[1]
    lines = [line[1:] for line in body.splitlines()]
    licence = "\n".join("" if line == "." else line for line in lines)
    if licence.strip() != (Path(source) / "LICENSE").read_text().strip():
        raise Failure("the copyright file's licence text differs from LICENSE")


CASES = {"manual": case_manual, "install": case_install, "deb": case_deb}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args()
    try:
        CASES[args.case](args)
    except Failure as failure:
        print(f"FAILED: {failure}")
        return 1
    print("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
