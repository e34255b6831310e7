#!/usr/bin/env bash
# Start-up time and resident memory of the program against a bare Qt main
# window, both started the same way on a private Xvfb server:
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

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; echo "startup.sh: Xvfb did not start" >&2; exit 1; }

# One home for all runs of both programs, as a user who has started them
# before: settings and caches are read, not made.
mkdir -p "$work/home"
cd "$work/home"
env -i PATH="$PATH" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
    XDG_RUNTIME_DIR="$work" LANG="${LANG:-C.UTF-8}" DISPLAY=":$(head -n1 "$work/display")" \
    QT_QPA_PLATFORM=xcb \
    timeout $((60 + runs * 40)) "$driver" --runs "$runs" corvastin="$program" baseline="$baseline"
