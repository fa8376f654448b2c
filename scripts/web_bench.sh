#!/usr/bin/env bash
# The web build's figures for bench/README.md, beside the desktop window's:
#   scripts/web_bench.sh [FRAMES]
# the compressed transfer size of the page's files, then in headless Chromium (WebGL 2 on
# SwiftShader) the time from navigation to the first drawn frame, the drawing's frame times of
# the menu and each chapter at 1280 x 720 and the wasm heap (tests/web/page_bench.mjs), then the
# same frame times in the desktop's window on Xvfb (Mesa's llvmpipe) with --bench-render. Needs
# the web build (scripts/dev.sh web) and the default one.
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-300}

echo "transfer size, gzip -9:"
total=0
for file in index.html gravelight.js gravelight.wasm gravelight.data DejaVuSans-Bold.ttf; do
    size=$(gzip -9 -c "build/web/$file" | wc -c)
    total=$((total + size))
    printf '  %-22s %8.2f MB (%8.2f MB as built)\n' "$file" "$(echo "$size / 1048576" | bc -l)" \
        "$(echo "$(stat -c %s "build/web/$file") / 1048576" | bc -l)"
done
printf '  %-22s %8.2f MB\n' "all" "$(echo "$total / 1048576" | bc -l)"

echo "headless Chromium, SwiftShader:"
node tests/web/page_bench.mjs build/web "$frames" 1280x720

echo "the desktop window, Xvfb and llvmpipe:"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
run() {
    xvfb-run -a -s "-screen 0 1280x720x24" build/default/app/gravelight --width 1280 \
        --height 720 --data-dir "$data" "$@" --bench-render "$frames" 2>/dev/null
}
echo -n "menu: " && run --scene MainMenu
echo -n "chapter 0: " && run --scene MainGame
for chapter in 1 2 3 4 5; do
    # The chapter the menu would choose, stored as a chapter button stores it.
    printf 'given pref MissionSelected %s\nframes 1\nquit\n' "$chapter" >"$data/chapter.scn"
    build/default/app/gravelight --headless --data-dir "$data" --script "$data/chapter.scn" \
        >/dev/null
    echo -n "chapter $chapter: " && run --scene "MainGame 1"
done
