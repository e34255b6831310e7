# Shared by scripts/run and scripts/test: install what the package list names
# and the machine lacks, then configure and build into build/.

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"

# The packages of the named sections of the package list ([build], [run],
# [test]) that are not installed.
missing_packages() {
    local wanted=" $* " section="" line
    sed -e 's/#.*//' -e 's/[[:space:]]*$//' -e '/^$/d' "$here/packages" | while read -r line; do
        if [[ "$line" =~ ^\[([a-z]+)\]$ ]]; then
            section="${BASH_REMATCH[1]}"
        elif [[ "$wanted" == *" $section "* ]] &&
            ! dpkg-query -W -f='${Status}\n' "$line" 2>/dev/null | grep -q '^install ok installed$'; then
            echo "$line"
        fi
    done
}

# apt-get as root, through sudo otherwise.
install_packages() {
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: $*"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q &&
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$@"
}

# install_missing SECTION...: what those sections of the list name and the
# machine lacks.
install_missing() {
    local missing
    mapfile -t missing < <(missing_packages "$@")
    [ "${#missing[@]}" -eq 0 ] || install_packages "${missing[@]}"
}

# build PRESET: configure and build with one of the presets of
# CMakePresets.json (default: build/, everything; player: build/, the
# program alone; asan: build-asan/).
build() {
    (cd "$root" && cmake --preset "$1" >/dev/null && cmake --build --preset "$1")
}

# The whole project again in build-asan/ with the sanitizers, and every ctest
# test run there, the end-to-end ones included. The preset's environment
# makes any ASan, UBSan or LSan report fail the program that makes it (the
# suppressions name only Qt and system libraries); test discovery runs the
# test binaries while building, so it holds for the build as well. -O1
# builds a quarter faster than -O2 and keeps the reports' stacks exact.
sanitized_tests() {
    build asan && (cd "$root" && ctest --preset asan -j "$(nproc)")
}

# The rules' fuzzer (fuzz/, clang's libFuzzer) built into build-fuzz/: first
# every kept regression input once, then a bounded run from the committed
# corpus. A crash or broken invariant fails the run and its input is written
# to fuzz/regressions/, to be committed with the fix.
fuzz_rules() {
    local out="$root/build-fuzz" seconds="${CORVASTIN_FUZZ_SECONDS:-60}"
    cmake -S "$root/fuzz" -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++ >/dev/null &&
        cmake --build "$out" || return
    local regressions
    mapfile -t regressions < <(find "$root/fuzz/regressions" -type f ! -name README.md | sort)
    if [ "${#regressions[@]}" -gt 0 ]; then
        "$out/fuzz_rules" "${regressions[@]}" || return
    fi
    mkdir -p "$out/corpus"
    echo "Fuzzing the rules for $seconds s"
    "$out/fuzz_rules" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$root/fuzz/regressions/" "$out/corpus" "$root/fuzz/corpus" 2>"$out/fuzz.log" || {
        tail -n 40 "$out/fuzz.log" >&2
        return 1
    }
    grep -E '^(Done|stat::(number_of_executed_units|average_exec_per_sec|new_units_added))' "$out/fuzz.log"
}
