# Shared by scripts/run and scripts/test: install what the package list names
# and the machine lacks, then configure and build into build/.

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"

missing_packages() {
    local pkg
    sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$here/packages" | while read -r pkg; do
        if ! dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -q '^install ok installed$'; then
            echo "$pkg"
        fi
    done
}

install_missing() {
    local missing
    missing="$(missing_packages | tr '\n' ' ')"
    [ -z "${missing// /}" ] && return 0
    echo "Installing: $missing"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    # shellcheck disable=SC2086
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q &&
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}

build() {
    # scripts/test builds with warnings as errors; scripts/run does not.
    local werror="${CORVASTIN_WERROR:-OFF}"
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCORVASTIN_WERROR="$werror" >/dev/null &&
        cmake --build "$root/build"
}
