#!/usr/bin/python3
"""`cmake --install` into a scratch root gives a desktop a launchable program,
laid out as Debian lays out a game: the entry's Exec names the binary
installed in games/, its Icon name resolves in the hicolor theme at every
size the entry needs, the metainfo launches that very entry, and the
AppStream tree check agrees; the manual is in section 6 and names every
option the program's --help does, and the program, its manual, its
changelog and its metainfo give one version.

usage: install_test.py BUILD_DIR APPSTREAMCLI DESKTOP_FILE_VALIDATE
"""

import configparser
import gzip
import os
import re
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

APP_ID = "org.corvastin.Corvastin"
ARGS = sys.argv[1:4]


def png_size(path):
    data = path.read_bytes()[:24]
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG")
    return struct.unpack(">II", data[16:24])


class InstallLayout(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        build, cls.appstreamcli, cls.validate = ARGS
        cls.tmp = tempfile.TemporaryDirectory()
        cls.root = Path(cls.tmp.name)
        cls.usr = cls.root / "usr"
        subprocess.run(["cmake", "--install", build, "--prefix", str(cls.usr)],
                       check=True, stdout=subprocess.DEVNULL, timeout=60)
        cls.share = cls.usr / "share"
        entry = configparser.RawConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(cls.share / "applications" / f"{APP_ID}.desktop", encoding="utf-8")
        cls.entry = entry["Desktop Entry"]

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_installed_entry_is_valid(self):
        subprocess.run([self.validate, str(self.share / "applications" / f"{APP_ID}.desktop")],
                       check=True, timeout=30)

    def test_exec_runs_the_installed_binary_with_a_file_argument(self):
        exe, *args = self.entry["Exec"].split()
        self.assertEqual(args, ["%f"])
        self.assertTrue((self.usr / "games" / exe).is_file(), exe)
        self.assertFalse((self.usr / "bin").exists())

    def test_icon_name_resolves_in_hicolor(self):
        icon = self.entry["Icon"]
        hicolor = self.share / "icons" / "hicolor"
        self.assertTrue((hicolor / "scalable" / "apps" / f"{icon}.svg").is_file())
        for size in (16, 32, 48):
            with self.subTest(size=size):
                png = hicolor / f"{size}x{size}" / "apps" / f"{icon}.png"
                self.assertEqual(png_size(png), (size, size))

    def test_metainfo_launches_this_entry(self):
        tree = ET.parse(self.share / "metainfo" / f"{APP_ID}.metainfo.xml")
        self.assertEqual(tree.findtext("id"), APP_ID)
        self.assertEqual(tree.findtext("launchable"), f"{APP_ID}.desktop")
        self.assertEqual(tree.find("releases/release").get("version"), "0.1.2.0")
        self.assertEqual(tree.findtext("provides/binary"), self.entry["Exec"].split()[0])
        self.assertTrue(tree.findtext("url[@type='homepage']").startswith("https://"))

    def run_installed(self, *args):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        done = subprocess.run([str(self.usr / "games" / "corvastin"), *args], env=env,
                              capture_output=True, text=True, timeout=30)
        self.assertEqual((done.returncode, done.stderr), (0, ""), args)
        return done.stdout

    def test_program_manual_changelog_and_metainfo_give_one_version(self):
        tree = ET.parse(self.share / "metainfo" / f"{APP_ID}.metainfo.xml")
        version = tree.find("releases/release").get("version")
        self.assertEqual(self.run_installed("--version"), f"corvastin {version}\n")
        manual = gzip.decompress((self.share / "man" / "man6" / "corvastin.6.gz").read_bytes())
        self.assertRegex(manual.decode(), rf'\n\.TH CORVASTIN 6 \S+ "corvastin {re.escape(version)}"')
        changelog = gzip.decompress((self.share / "doc" / "corvastin" / "changelog.gz").read_bytes())
        self.assertTrue(changelog.decode().startswith(f"corvastin ({version}) "), changelog[:80])

    def test_manual_names_every_option_of_the_help(self):
        usage = self.run_installed("--help")
        options = set()
        for line in usage.splitlines():
            if line.startswith("  ") and line.lstrip()[:1] in "-/":
                options.update(re.findall(r"(?<![\w-])(--?[a-z]*|/[A-Za-z]+)", line))
        self.assertGreaterEqual(options, {"--help", "--version", "--", "/p", "/pt", "/dde"})
        manual = gzip.decompress((self.share / "man" / "man6" / "corvastin.6.gz").read_bytes())
        text = manual.decode().replace("\\-", "-")
        for option in options:
            with self.subTest(option=option):
                self.assertRegex(text, rf"(?<![\w-]){re.escape(option)}(?![\w-])")

    def test_package_documents_its_copyright_by_the_machine_readable_format(self):
        doc = self.share / "doc" / "corvastin"
        copyright_ = (doc / "copyright").read_text(encoding="utf-8")
        self.assertTrue(copyright_.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        # The owners' licence as the metainfo states it; none is made up.
        tree = ET.parse(self.share / "metainfo" / f"{APP_ID}.metainfo.xml")
        self.assertIn(f"License: {tree.findtext('project_license')}\n", copyright_)

    def test_appstream_tree_check_passes(self):
        subprocess.run([self.appstreamcli, "validate-tree", "--no-net", str(self.root)],
                       check=True, timeout=60)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
