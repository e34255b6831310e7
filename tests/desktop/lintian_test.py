#!/usr/bin/python3
"""The Debian package as Debian's own checker judges it: cpack builds the
.deb from the build tree into a scratch folder (the build's own package is
left alone), and lintian must report no error. Everything lintian says is
printed, warnings and notes included. Without lintian the test is skipped.

usage: lintian_test.py BUILD_DIR
"""

import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

SKIP = 77


def main():
    build = Path(sys.argv[1])
    lintian = shutil.which("lintian")
    if lintian is None:
        print("lintian is not installed: skipped")
        return SKIP
    with tempfile.TemporaryDirectory(prefix="corvastin-lintian-") as scratch:
        subprocess.run(["cpack", "-G", "DEB", "--config", str(build / "CPackConfig.cmake"),
                        "-B", scratch], cwd=build, check=True, stdout=subprocess.DEVNULL, timeout=300)
        debs = list(Path(scratch).glob("corvastin_*.deb"))
        assert len(debs) == 1, debs
        done = subprocess.run([lintian, "--display-info", "--pedantic", str(debs[0])],
                              capture_output=True, text=True, timeout=300)
    said = [line for line in done.stdout.splitlines() if line.strip()]
    print("\n".join(said) or "lintian: nothing to report")
    if done.stderr.strip():
        print(done.stderr.strip())
    errors = [line for line in said if line.startswith("E:")]
    # lintian's own failure (status 2 and over without an E: line) is no pass either.
    if done.returncode not in (0, 1) and not errors:
        print(f"lintian ended with {done.returncode}")
        return 1
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
