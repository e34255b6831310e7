#!/usr/bin/env bash
# Start-up time and resident memory of the program against a bare Qt main
# window, both started the same way on a private X server (the test
# harness's, tests/harness/xserver.py):
#   bench/startup.sh [--runs N] [BUILD_DIR]
# Needs a build (cmake --build build). Prints every run and the medians;
# CORVASTIN_PROGRAM=build/bench/baseline_window runs the baseline against
# itself, which shows the noise of the machine;
# see bench/startup_driver.cpp for what is measured.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
runs=16
build="$root/build"
while [ $# -gt 0 ]; do
    case "$1" in
        --runs) runs="$2"; shift 2 ;;
        *) build="$1"; shift ;;
    esac
done
program="${CORVASTIN_PROGRAM:-$build/app/corvastin}"
baseline="$build/bench/baseline_window"
driver="$build/bench/startup_driver"
for f in "$program" "$baseline" "$driver"; do
    [ -x "$f" ] || { echo "startup.sh: $f is missing: build first" >&2; exit 1; }
done

# One private server and one home for all runs of both programs, as a user
# who has started them before: settings and caches are read, not made.
LANG="${LANG:-C.UTF-8}" exec /usr/bin/python3 "$root/tests/harness/xserver.py" --size 1024x768x24 \
    --clean-env -- env QT_QPA_PLATFORM=xcb \
    timeout $((60 + runs * 40)) "$driver" --runs "$runs" corvastin="$program" baseline="$baseline"
