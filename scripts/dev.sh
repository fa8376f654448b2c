#!/usr/bin/env bash
# Set-up on a fresh Debian 12 machine, run as root:
#   scripts/dev.sh play   installs what the game needs, builds the game alone and starts it
#   scripts/dev.sh test   installs what the tests need too, builds everything and runs every test
#   scripts/dev.sh web [--address ADDRESS] [--port PORT]
#                         builds the web build into build/web and serves it on
#                         http://127.0.0.1:8080/ (or ADDRESS and PORT: 0.0.0.0 lets a phone on
#                         the same network open it at the machine's address)
# Both skip packages already installed, and the build only rebuilds what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

# What the game needs to build and run.
game_packages=(
    cmake ninja-build g++ pkg-config
    nlohmann-json3-dev libglm-dev libsqlite3-dev libbullet-dev libtinygltf-dev
    libsdl2-dev libsdl2-ttf-dev libgl-dev libcurl4-openssl-dev libpng-dev
    fonts-dejavu-core libgl1-mesa-dri libegl-mesa0
)
# What the tests add: GoogleTest, Google Benchmark, clang for the fuzz targets (its runtime, with
# libFuzzer, follows in clang_runtime) and Xvfb for the window's tests.
test_packages=(
    clang
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth
)
# The web build: Debian's emscripten and Node, what unpacks Debian's sources and makes
# SQLite's single file from them (scripts/web_sources.sh), and the Chromium its page's test plays
# it in.
web_packages=(emscripten nodejs dpkg-dev tcl python3 chromium)

# Installs the packages named that are not installed yet.
install_missing() {
    local missing=()
    for package in "$@"; do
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

# The compiler runtime (libFuzzer, the sanitizers) of the clang installed, whichever version
# the distribution's clang is.
clang_runtime() {
    echo "libclang-rt-$(clang -dumpversion | cut -d. -f1)-dev"
}

build() {
    local preset=$1
    shift
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" "$@"
}

# The web build, from Debian's emscripten and the Debian sources of the libraries it compiles.
build_web() {
    install_missing "${web_packages[@]}"
    scripts/web_sources.sh
    build web
}

case "${1:-}" in
    play)
        install_missing "${game_packages[@]}"
        # The game alone, in a folder of its own: the presets build the tests too.
        cmake --preset default -B build/play -DGRAVELIGHT_TESTS=OFF >/dev/null
        cmake --build build/play --target gravelight
        shift
        exec build/play/app/gravelight "$@"
        ;;
    test)
        install_missing "${game_packages[@]}" "${test_packages[@]}"
        install_missing "$(clang_runtime)"
        # Node before the native build: its configure finds it for the web tests.
        install_missing "${web_packages[@]}"
        jobs=$(nproc)
        build default
        ctest --preset default -j "$jobs"
        # The web build plays each chapter as the native one does, to the same log, and its
        # page plays by touch in headless Chromium (the driver's packages from tests/web's lock).
        build_web
        # Debian's Node comes without npm, which a Node from elsewhere may bring along.
        command -v npm >/dev/null || install_missing npm
        npm ci --prefix tests/web --no-audit --no-fund
        ctest --preset web -j "$jobs"
        # The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
        build asan
        ctest --preset asan -j "$jobs"
        # A few seconds of each fuzz target from its seeds (fuzz/README.md has the longer run).
        build fuzz
        ctest --preset fuzz -j "$jobs"
        ;;
    web)
        shift
        address=127.0.0.1
        port=8080
        while [ $# -gt 0 ]; do
            case "$1" in
                --address) address=$2; shift 2 ;;
                --port) port=$2; shift 2 ;;
                *) echo "scripts/dev.sh web: unknown option $1 (--address ADDRESS, --port PORT)" >&2
                   exit 2 ;;
            esac
        done
        install_missing "${game_packages[@]}"
        build_web
        echo "the web build is in build/web; serving it on http://$address:$port/ (Ctrl-C stops)"
        exec python3 -m http.server --bind "$address" --directory build/web "$port"
        ;;
    *)
        echo "usage: scripts/dev.sh play [game arguments] | test | web [--address A] [--port P]" >&2
        exit 2
        ;;
esac
