#!/usr/bin/env bash
# The frame times of every game scene, for bench/README.md: --bench-render on the prologue and
# each of chapters 1 to 5, in the desktop window on Xvfb (Mesa's llvmpipe), at 1280 x 720 and
# upright at 720 x 1280:
#   scripts/render_bench.sh [FRAMES] [OPTIONS...]
# OPTIONS go to every run (--quality low, --content DIR). GAME names another build's executable.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${GAME:-build/default/app/gravelight}
frames=${1:-300}
shift || true
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
run() { # width height scene
    xvfb-run -a -s "-screen 0 1280x1280x24" "$game" --width "$1" --height "$2" \
        --data-dir "$data" "${@:4}" --scene "$3" --bench-render "$frames" 2>/dev/null
}
for shape in "1280 720" "720 1280"; do
    read -r width height <<<"$shape"
    echo -n "chapter 0: " && run "$width" "$height" MainGame "$@"
    for chapter in 1 2 3 4 5; do
        # The chapter the menu would choose, stored as a chapter button stores it.
        printf 'given pref MissionSelected %s\nframes 1\nquit\n' "$chapter" >"$data/chapter.scn"
        "$game" --headless --data-dir "$data" --script "$data/chapter.scn" "$@" >/dev/null 2>&1
        echo -n "chapter $chapter: " && run "$width" "$height" "MainGame 1" "$@"
    done
done
