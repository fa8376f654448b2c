#!/usr/bin/env bash
# Set-up on a fresh Debian 12 machine, run as root:
#   scripts/dev.sh play   installs what the game needs, builds it and starts it
#   scripts/dev.sh test   installs what the tests need, builds everything and runs every test
# Both skip packages already installed, and the build only rebuilds what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    cmake ninja-build g++ pkg-config
    clang libclang-rt-14-dev
    nlohmann-json3-dev libglm-dev libsqlite3-dev libbullet-dev
    libsdl2-dev libsdl2-ttf-dev libgl-dev libcurl4-openssl-dev libpng-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core libgl1-mesa-dri libegl-mesa0 xvfb xauth
)

install_missing() {
    local missing=()
    for package in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
    local preset=$1
    shift
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" "$@"
}

case "${1:-}" in
    play)
        install_missing
        build default --target gravelight
        shift
        exec build/default/app/gravelight "$@"
        ;;
    test)
        install_missing
        jobs=$(nproc)
        build default
        ctest --preset default -j "$jobs"
        # The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
        build asan
        ctest --preset asan -j "$jobs"
        # A few seconds of each fuzz target from its seeds (fuzz/README.md has the longer run).
        build fuzz
        ctest --preset fuzz -j "$jobs"
        ;;
    *)
        echo "usage: scripts/dev.sh play [game arguments] | test" >&2
        exit 2
        ;;
esac
