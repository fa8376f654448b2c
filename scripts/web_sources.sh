#!/usr/bin/env bash
# The C and C++ libraries the web build compiles itself, as Debian ships their sources: Bullet,
# SQLite, libpng and zlib, unpacked with Debian's patches into build/web-sources/ (not committed)
# and kept there, so a later build reads them again without the network. Debian's emscripten
# brings no ports, and nothing is fetched from anywhere but Debian's archive.
#
#   scripts/web_sources.sh [FOLDER]    (FOLDER defaults to build/web-sources)
#
# The package lists of the deb-src entry live in FOLDER/apt, apart from the system's, so the
# system's own apt configuration is left as it is.
set -euo pipefail
cd "$(dirname "$0")/.."

folder=$(realpath -m "${1:-build/web-sources}")
packages=(bullet sqlite3 libpng1.6 zlib)
mkdir -p "$folder"

unpacked() { compgen -G "$folder/$1-[0-9]*/" >/dev/null; }

missing=()
for package in "${packages[@]}"; do
    # libpng1.6's sources unpack as libpng1.6-VERSION, the others as NAME-VERSION.
    unpacked "$package" || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
    # shellcheck disable=SC1091
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    apt_dir="$folder/apt"
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg]" \
        "http://deb.debian.org/debian $codename main" >"$apt_dir/sources.list"
    apt_options=(
        -o "Dir::Etc::SourceList=$apt_dir/sources.list"
        -o "Dir::Etc::SourceParts=$apt_dir/none"
        -o "Dir::State::Lists=$apt_dir/lists"
        -o "Dir::Cache=$apt_dir/cache"
        -o Debug::NoLocking=1
        -o APT::Sandbox::User=root
    )
    echo "web build: the Debian sources of ${missing[*]}, into $folder"
    apt-get -qq "${apt_options[@]}" update
    (cd "$folder" && apt-get -qq "${apt_options[@]}" source "${missing[@]}" >/dev/null)
fi

# SQLite's source package holds the separate sources; the single-file form every embedder
# compiles is made from them by SQLite's own makefile (with tclsh), once.
sqlite_source=$(compgen -G "$folder/sqlite3-[0-9]*/" | head -1)
if [ ! -f "$folder/sqlite-amalgamation/sqlite3.c" ]; then
    echo "web build: SQLite's single-file source"
    mkdir -p "$folder/sqlite-amalgamation"
    (cd "$folder/sqlite-amalgamation" && "$sqlite_source/configure" --quiet >/dev/null &&
        make -s sqlite3.c >/dev/null)
fi
echo "web build: the Debian sources are in $folder"
