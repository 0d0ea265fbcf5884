#!/usr/bin/env python3
"""Room packs against the archivers sysops trade them with: a pack that
vakedit exports must satisfy Info-ZIP unzip, zipinfo and 7-Zip and keep to
what DOS unzippers read; a pack made by Info-ZIP zip must import; hostile
and damaged packs must leave the door directory as the import allows.

Runs whole sessions through vak_scenario (tests/tools). Exits 77 (skipped)
when the outside archivers are not installed."""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "reliability"))
import door_fixture as fx  # noqa: E402

SCENARIO = None
# From the main menu: I, then E or I at the pack menu. A blank answers a
# failure message (and the pack menu ignores it otherwise); Q twice leaves.
EXPORT_KEYS = "IESPRING\r qq"
IMPORT_KEYS = "IIySPRING\r qq"
# The same, ending at the first wait after the name, so that the screen
# the session ends with still shows the import's message.
IMPORT_KEYS_TO_MESSAGE = "IIySPRING\r"
LOCAL_HEADER = struct.Struct("<IHHHHHIIIHH")


def run(*command):
    return subprocess.run(list(command), capture_output=True, text=True, errors="replace")


def tree(path):
    """Every file and link under path by relative name: its bytes, or the
    link's target; folders as None."""
    found = {}
    for folder, dirs, names in os.walk(path):
        for name in dirs + names:
            full = os.path.join(folder, name)
            rel = os.path.relpath(full, path)
            if os.path.islink(full):
                found[rel] = ("link", os.readlink(full))
            elif os.path.isdir(full):
                found[rel] = None
            else:
                with open(full, "rb") as f:
                    found[rel] = f.read()
    return found


def local_headers(data):
    """(flags, method, version needed, extra length) of each local header."""
    headers, at = [], 0
    while data[at:at + 4] == b"PK\x03\x04":
        (_, needed, flags, method, _, _, _, csize, _, name_len,
         extra_len) = LOCAL_HEADER.unpack_from(data, at)
        headers.append((flags, method, needed, extra_len))
        at += LOCAL_HEADER.size + name_len + extra_len + csize
    return headers


class DoorCase(unittest.TestCase):
    """A work folder per test, holding the door and nothing else, so that a
    file written beside the door is seen too."""

    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="vakinterop.")
        self.door = os.path.join(self.work, "door")
        fx.make_door(self.door)
        # A room a little larger, so that deflate has work; and an empty one.
        fx.write(self.door, "RM8.VAK", fx.room("Hall of echoes", ["Echo. " * 200], [("Back", 1)]))
        fx.write(self.door, "RM9.VAK", "")
        # The lock file every run of vakedit leaves, as an earlier run would
        # have: what a test compares is the rooms and the journals.
        fx.write(self.door, "VAKEDIT.LCK", "")

    def tearDown(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def session(self, keys):
        status, screen = fx.run_session(SCENARIO, self.door, keys)
        os.remove(self.door + ".keys")
        return status, screen

    def export(self):
        status, screen = self.session(EXPORT_KEYS)
        self.assertEqual(status, 0, screen)
        return os.path.join(self.door, "pack", "SPRING.PAK")

    def put_pack(self, data):
        with open(os.path.join(self.door, "pack", "SPRING.PAK"), "wb") as f:
            f.write(data)


class ExportedPack(DoorCase):
    def test_unzip_tests_it_and_unpacks_the_same_bytes(self):
        pack = self.export()
        done = run("unzip", "-t", pack)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertIn("No errors detected", done.stdout)
        out = os.path.join(self.work, "out")
        self.assertEqual(run("unzip", "-q", pack, "-d", out).returncode, 0)
        rooms = {n: b for n, b in tree(self.door).items() if n.startswith("RM")}
        self.assertEqual(rooms["RMINFO.VAK"], b"7\r\n")  # the count file's count
        self.assertEqual(tree(out), rooms)

    def test_zipinfo_shows_only_what_dos_unzippers_read(self):
        pack = self.export()
        done = run("zipinfo", "-v", pack)
        self.assertEqual(done.returncode, 0, done.stderr)
        text = done.stdout
        entries = text.count("Central directory entry #")
        self.assertEqual(entries, 9)  # eight rooms and RMINFO.VAK
        methods = [line.split(":", 1)[1].strip() for line in text.splitlines()
                   if line.strip().startswith("compression method:")]
        self.assertEqual(len(methods), entries)
        self.assertTrue(set(methods) <= {"stored", "deflated"}, methods)
        self.assertEqual(text.count("minimum software version required to extract:   2.0"),
                         entries)
        self.assertEqual(text.count("length of extra field:                          0 bytes"),
                         entries)
        self.assertEqual(text.count("extended local header:                          no"),
                         entries)
        self.assertNotIn("zip64", text.lower())
        self.assertNotIn("UTF-8", text)

    def test_headers_keep_to_version_2_0(self):
        pack = self.export()
        with open(pack, "rb") as f:
            data = f.read()
        self.assertNotIn(b"PK\x06\x06", data)  # no ZIP64 end record
        self.assertNotIn(b"PK\x06\x07", data)  # nor its locator
        with zipfile.ZipFile(pack) as archive:
            infos = archive.infolist()
            for info in infos:
                self.assertIn(info.compress_type, (zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED))
                self.assertEqual(info.extract_version, 20, info.filename)
                self.assertEqual(info.flag_bits, 0, info.filename)  # no descriptor, no UTF-8
                self.assertEqual(info.extra, b"", info.filename)
                self.assertEqual(info.create_system, 0, info.filename)  # DOS
            names = [info.filename for info in infos]
        self.assertEqual(names, sorted(names))
        self.assertIn("RMINFO.VAK", names)
        locals_ = local_headers(data)
        self.assertEqual(len(locals_), len(infos))
        for flags, method, needed, extra in locals_:
            self.assertEqual((flags, needed, extra), (0, 20, 0))
            self.assertIn(method, (0, 8))

    def test_7z_reads_it(self):
        if not shutil.which("7z"):
            self.skipTest("7z is not installed")
        pack = self.export()
        done = run("7z", "t", pack)
        self.assertEqual(done.returncode, 0, done.stdout)
        self.assertIn("Everything is Ok", done.stdout)
        listed = run("7z", "l", "-ba", pack).stdout
        for name in ["RM1.VAK", "RM9.VAK", "RMINFO.VAK"]:
            self.assertIn(name, listed)


class InfoZipPack(DoorCase):
    """Packs a sysop made by hand with Info-ZIP zip, from DOS names."""

    def make_pack(self, *options):
        source = os.path.join(self.work, "source")
        os.makedirs(source)
        fx.write(source, "RM1.VAK", fx.room("Zipped hall", ["From zip."], [("Up", 2)]))
        fx.write(source, "RM2.VAK", fx.room("Zipped attic", ["Dust."], [("Down", 1)]))
        fx.write(source, "RMINFO.VAK", "2\r\n")
        pack = os.path.join(self.door, "pack", "SPRING.PAK")
        if os.path.exists(pack):
            os.remove(pack)  # zip would add to it
        done = subprocess.run(["zip", "-q", *options, pack, "RM1.VAK", "RM2.VAK", "RMINFO.VAK"],
                              cwd=source, capture_output=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        return {n: b for n, b in tree(source).items()}

    def check_imported(self, packed):
        before = tree(self.door)
        status, screen = self.session(IMPORT_KEYS)
        self.assertEqual(status, 0, screen)
        after = tree(self.door)
        rooms = {n: b for n, b in after.items() if n.upper().startswith("RM")}
        self.assertEqual(rooms, packed)
        self.assertEqual(after["VAK.DAT"], b"2\r\n1\r\n2\r\n3\r\n")
        for name in ["VAK.CFG", "NODES.VAK", "pack", os.path.join("pack", "SPRING.PAK")]:
            self.assertEqual(after[name], before[name], name)
        self.assertEqual(set(after) - set(rooms), set(before) - {n for n in before if
                                                                 n.upper().startswith("RM")})

    def test_a_deflated_pack_with_unix_extras_imports(self):
        self.check_imported(self.make_pack())

    def test_a_stored_pack_without_extras_imports(self):
        self.check_imported(self.make_pack("-0", "-X"))


def zip_bytes(entries):
    """A zip built with Python's zipfile from (ZipInfo or name, bytes)."""
    path = tempfile.mktemp(suffix=".zip")
    with zipfile.ZipFile(path, "w") as archive:
        for info, data in entries:
            archive.writestr(info, data)
    with open(path, "rb") as f:
        data = f.read()
    os.remove(path)
    return data


def info(name, method=zipfile.ZIP_STORED, unix_mode=None):
    entry = zipfile.ZipInfo(name, date_time=(2024, 4, 1, 12, 0, 0))
    entry.compress_type = method
    if unix_mode is not None:
        entry.create_system = 3
        entry.external_attr = unix_mode << 16
    return entry


def good_entries():
    return [(info("RMINFO.VAK"), b"2\r\n"),
            (info("RM1.VAK", zipfile.ZIP_DEFLATED), fx.room("Pack hall", ["P."], [("Up", 2)])),
            (info("RM2.VAK"), fx.room("Pack attic", ["Q."], [("Down", 1)]))]


def with_declared_size(data, name, size):
    """The archive with the entry's uncompressed size changed in both of its
    headers, as a zip bomb declares a small one."""
    data = bytearray(data)
    # (signature, where the name length is, where the name starts, where
    # the uncompressed size is) of the local and the central header.
    for signature, length_at, name_at, size_at in ((b"PK\x03\x04", 26, 30, 22),
                                                   (b"PK\x01\x02", 28, 46, 24)):
        at = data.find(signature)
        while at >= 0:
            name_len = struct.unpack_from("<H", data, at + length_at)[0]
            if data[at + name_at:at + name_at + name_len] == name.encode():
                struct.pack_into("<I", data, at + size_at, size)
            at = data.find(signature, at + 4)
    return bytes(data)


def with_overlap(data, name, alias):
    """The archive with one more directory entry, named alias, for the
    bytes of the entry called name: two files sharing one entry's data."""
    end = data.rfind(b"PK\x05\x06")
    count, size, offset = struct.unpack_from("<HII", data, end + 10)
    directory = data[offset:offset + size]
    at = 0
    while at < len(directory):
        name_len, extra_len, comment_len = struct.unpack_from("<HHH", directory, at + 28)
        record = directory[at:at + 46 + name_len + extra_len + comment_len]
        if record[46:46 + name_len] == name.encode():
            break
        at += len(record)
    copy = bytearray(record)
    struct.pack_into("<H", copy, 28, len(alias))
    copy[46:46 + name_len] = alias.encode()
    new_directory = directory + bytes(copy)
    tail = bytearray(data[end:])
    struct.pack_into("<HHI", tail, 8, count + 1, count + 1, len(new_directory))
    return data[:offset] + new_directory + bytes(tail)


class HostilePack(DoorCase):
    """Each hostile pack either imports its plain room files only, or is
    refused whole; nothing is ever written outside the door directory."""

    def import_pack(self, data, keys=IMPORT_KEYS):
        self.put_pack(data)
        self.before = tree(self.door)
        self.outside_before = set(os.listdir(self.work))
        status, screen = self.session(keys)
        self.after = tree(self.door)
        self.assertEqual(set(os.listdir(self.work)), self.outside_before, "written beside the door")
        for name, content in self.after.items():
            self.assertFalse(isinstance(content, tuple), f"{name} is a link")
        return status, screen

    def assert_refused(self, data):
        status, screen = self.import_pack(data, IMPORT_KEYS_TO_MESSAGE)
        self.assertEqual(status, 255, screen)  # the key script ended at the message
        self.assertIn("\n FILE NOT FOUND OR DOS ERROR!!\n", screen)
        self.assertEqual(self.after, self.before)

    def assert_only_good_rooms(self, data):
        status, screen = self.import_pack(data)
        self.assertEqual(status, 0, screen)
        rooms = {n: b for n, b in self.after.items() if n.upper().startswith("RM")}
        self.assertEqual(rooms, {i.filename: d.encode("latin-1") if isinstance(d, str) else d
                                 for i, d in good_entries()})
        self.assertEqual(self.after["VAK.DAT"], b"2\r\n1\r\n2\r\n3\r\n")
        kept = {n: b for n, b in self.before.items() if not n.upper().startswith("RM")}
        kept.pop("VAK.DAT")
        # The import raises the change generation the copies of vakedit keep
        # in their lock file; every other file stays as it was.
        self.assertTrue(self.after.get("VAKEDIT.LCK"), "the generation was not raised")
        kept.pop("VAKEDIT.LCK")
        self.assertEqual({n: self.after.get(n) for n in kept}, kept)
        self.assertEqual(set(self.after) - set(rooms) - {"VAK.DAT", "VAKEDIT.LCK"}, set(kept))

    def test_path_traversal_is_skipped(self):
        self.assert_only_good_rooms(zip_bytes(good_entries() + [
            (info("../RM3.VAK"), b"escape"), (info("..\\RM4.VAK"), b"escape"),
            (info("pack/../../RM5.VAK"), b"escape"), (info("SUB/RM6.VAK"), b"nested")]))

    def test_an_absolute_path_is_skipped(self):
        target = os.path.join(self.work, "RM7.VAK")
        self.assert_only_good_rooms(zip_bytes(good_entries() + [
            (info(target), b"absolute"), (info("C:\\RM7.VAK"), b"drive")]))
        self.assertFalse(os.path.exists(target))

    def test_a_link_entry_is_skipped(self):
        self.assert_only_good_rooms(zip_bytes(good_entries() + [
            (info("RM3.VAK", unix_mode=0o120777), b"/etc/passwd"),
            (info("RM4.VAK", unix_mode=0o040755), b"")]))

    def test_door_files_inside_are_skipped(self):
        self.assert_only_good_rooms(zip_bytes(good_entries() + [
            (info("VAK.DAT"), b"999\r\n"), (info("NODES.VAK"), b"END\r\n"),
            (info("vak.cfg"), b"SYSOPFIRST Evil\r\n"), (info("GAME.EXE"), b"MZ")]))

    def test_an_entry_over_the_limit_refuses_the_pack(self):
        self.assert_refused(zip_bytes(good_entries() + [
            (info("RM3.VAK", zipfile.ZIP_DEFLATED), b"\0" * ((1 << 20) + 1))]))

    def test_an_entry_inflating_past_its_declared_size_refuses_the_pack(self):
        data = zip_bytes(good_entries() + [(info("RM3.VAK", zipfile.ZIP_DEFLATED), b"\0" * (4 << 20))])
        self.assert_refused(with_declared_size(data, "RM3.VAK", 100))

    def test_overlapping_entries_refuse_the_pack(self):
        data = zip_bytes(good_entries())
        self.assert_refused(with_overlap(data, "RM1.VAK", "RM3.VAK"))
        self.assert_refused(with_overlap(data, "RM1.VAK", "RM1.VAK"))

    def test_a_truncated_pack_is_refused(self):
        data = zip_bytes(good_entries())
        for cut in (len(data) - 1, len(data) // 2, 40, 3, 0):
            with self.subTest(cut=cut):
                self.assert_refused(data[:cut])

    def test_a_damaged_checksum_refuses_the_pack(self):
        data = bytearray(zip_bytes(good_entries()))
        at = data.find(b"Pack attic")
        data[at] ^= 0x20
        self.assert_refused(bytes(data))

    def test_a_pack_that_is_a_folder_changes_nothing(self):
        pack = os.path.join(self.door, "pack", "SPRING.PAK")
        os.remove(pack)
        os.mkdir(pack)
        before = tree(self.door)
        status, screen = self.session(IMPORT_KEYS)
        self.assertEqual(status, 0, screen)
        self.assertEqual(tree(self.door), before)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--scenario", required=True)
    args, rest = parser.parse_known_args()
    global SCENARIO
    SCENARIO = os.path.abspath(args.scenario)
    if not (shutil.which("unzip") and shutil.which("zipinfo") and shutil.which("zip")):
        print("Info-ZIP zip, unzip or zipinfo is not installed; skipped")
        sys.exit(77)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
