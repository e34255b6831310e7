#!/usr/bin/python3
"""`cmake --install` into a scratch root gives a desktop a launchable program:
the entry's Exec names the installed binary, its Icon name resolves in the
hicolor theme at every size the entry needs, the metainfo launches that very
entry, and the AppStream tree check agrees.

usage: install_test.py BUILD_DIR APPSTREAMCLI DESKTOP_FILE_VALIDATE
"""

import configparser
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
        self.assertTrue((self.usr / "bin" / exe).is_file(), exe)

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
        self.assertTrue(tree.findtext("screenshots/screenshot/image").startswith("https://"))

    def test_appstream_tree_check_passes(self):
        subprocess.run([self.appstreamcli, "validate-tree", "--no-net", str(self.root)],
                       check=True, timeout=60)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
