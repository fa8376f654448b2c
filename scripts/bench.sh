#!/usr/bin/env bash
# Builds the benchmarks of the default preset, runs them all and prints their figures against
# the targets set for them:
#   scripts/bench.sh              every benchmark, three repetitions each, the median shown
#   scripts/bench.sh --quick      one short repetition each, for a look at the table only
# Each executable's full results stay in build/default/bench/results/NAME.json. A target whose
# benchmark is not in the build is listed as "not built".
set -euo pipefail
cd "$(dirname "$0")/.."

repetitions=3
min_time=0.5
if [ "${1:-}" = "--quick" ]; then
    repetitions=1
    min_time=0.05
fi

# The build's own lines go to stderr with the progress, so the table is all there is on stdout.
cmake --preset default >&2
# The benchmarks only: -j8 keeps room for whatever else the machine is building.
targets=$(cmake --build --preset default --target help | sed -n 's/^\(bench_[a-z_]*\):.*/\1/p')
# shellcheck disable=SC2086
cmake --build --preset default -j8 --target $targets >&2

results=build/default/bench/results
rm -rf "$results"
mkdir -p "$results"
for executable in build/default/bench/bench_*; do
    name=$(basename "$executable")
    echo "running $name" >&2
    "$executable" --benchmark_list_tests >"$results/$name.list"
    # The window's benchmark needs a display: without one it gets an Xvfb of its own.
    runner=()
    if [ "$name" = bench_window_bench ] && [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
        runner=(xvfb-run -a -s "-screen 0 1280x720x24")
    fi
    # One that fails is said here and in the table; the others still run.
    "${runner[@]}" "$executable" --benchmark_repetitions="$repetitions" --benchmark_min_time="$min_time" \
        --benchmark_report_aggregates_only="$([ "$repetitions" -gt 1 ] && echo true || echo false)" \
        --benchmark_out="$results/$name.json" --benchmark_out_format=json >/dev/null ||
        echo "$name failed with status $?" >&2
done

python3 - "$results" <<'EOF'
import glob, json, os, sys

# What each target is measured by: the benchmark's run name, the time it reads (the CPU's, or
# the wall clock's for what waits on the disk), the divisor that makes it per call, the unit
# and the limit (None: reported only).
TARGETS = [
    ("frame of 1,000 behaviours, per hook call", "BM_FrameOfThousandBehaviours", "cpu", 1000, "ns", 5),
    ("prefs read (int)", "BM_PrefsReadInt", "cpu", 1, "ns", 50),
    ("prefs read (float)", "BM_PrefsReadFloat", "cpu", 1, "ns", 50),
    ("prefs read (missing key)", "BM_PrefsReadMissingKey", "cpu", 1, "ns", 50),
    ("500-object scene load", "BM_LoadFiveHundredObjectSceneFile", "cpu", 1, "ms", 2.5),
    ("100,000 roots load and unload", "BM_LoadAndUnloadHundredThousandRoots", "cpu", 1, "ms", 1000),
    ("character controller move", "BM_ControllerMove", "cpu", 1, "us", 5),
    ("player frame", "BM_PlayerFrame", "cpu", 1, "us", 5),
    ("one enemy frame (chasing)", "BM_EnemyChaseFrame", "cpu", 1, "us", 2),
    ("one enemy frame (waiting)", "BM_EnemyStandingFrame/tenths:400", "cpu", 1, "us", 2),
    ("one enemy frame (attacking)", "BM_EnemyStandingFrame/tenths:13", "cpu", 1, "us", 2),
    ("crowd of 10 spread, per chasing enemy", "BM_CrowdFrame/enemies:10/crowded:0/iterations:240", "cpu", 10, "us", 2),
    ("crowd of 100 spread, per chasing enemy", "BM_CrowdFrame/enemies:100/crowded:0/iterations:240", "cpu", 100, "us", 2),
    ("crowd of 1,000 spread, per chasing enemy", "BM_CrowdFrame/enemies:1000/crowded:0/iterations:240", "cpu", 1000, "us", 2),
    ("crowd of 100 round the player, per chasing enemy", "BM_CrowdFrame/enemies:100/crowded:1/iterations:240", "cpu", 96, "us", 2),
    ("crowd of 1,000 spread, frame", "BM_CrowdFrame/enemies:1000/crowded:0/iterations:240", "cpu", 1, "ms", 2),
    ("menu frame with banner and rotating icon", "BM_MenuFrameWithBannerAndRotatingIcon", "cpu", 1, "us", 5),
    ("download to icon sprite, 512 x 512 PNG", "BM_DownloadedIconToSprite", "cpu", 1, "us", None),
    ("prefs flush (median)", "BM_PrefsFlushTenChanges", "real", 1, "ms", 0.5),
    # Whichever mission benchmark the build has: the name ends in a star.
    ("mission test scene frame", "BM_Mission*", "cpu", 1, "us", 10),
] + [
    (f"chapter {n} scene frame", f"BM_ChapterFrame/chapter:{n}", "cpu", 1, "us", 20)
    for n in range(6)
] + [
    ("\"MainGame 1\" load, first frame, cold", "BM_ChaptersSceneLoadAndFirstFrameCold", "cpu", 1, "ms", 8),
    ("\"MainGame 1\" load, first frame, again", "BM_ChaptersSceneLoadAndFirstFrame", "cpu", 1, "ms", 8),
    ("six chapters' walkthrough, headless", "BM_SixChapterWalkthrough/iterations:1", "real", 1, "s", 2),
    # A counter of the run rather than a time: its peak resident memory.
    ("peak memory of that walkthrough", "BM_SixChapterWalkthrough/iterations:1", "peak_MB", 1, "MB", 64),
    # The window's loop on llvmpipe at 1280 x 720: the process's CPU as a share of one core, and
    # the frames it presents a game step.
    ("window: menu at rest, CPU", "BM_WindowMenuAtRest/iterations:1", "core_percent", 1, "%", 10),
    ("window: chapter paused, CPU", "BM_WindowChapterPaused/iterations:1", "core_percent", 1, "%", 5),
    ("window: in the background, CPU", "BM_WindowInTheBackground/iterations:1", "core_percent", 1, "%", None),
    ("window: chapter played, presents a step", "BM_WindowChapterPlayed/iterations:1", "presents_per_step", 1, "", 1.01),
]
TO_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9, "MB": 1.0, "%": 1.0, "": 1.0}

listed = set()
for path in glob.glob(os.path.join(sys.argv[1], "*.list")):
    with open(path) as f:
        listed.update(line.strip().removesuffix("/real_time") for line in f if line.strip())
runs = {}
for path in glob.glob(os.path.join(sys.argv[1], "*.json")):
    with open(path) as f:
        try:
            results = json.load(f)["benchmarks"]
        except ValueError:
            continue  # cut short by a crash
        for run in results:
            # The median of the repetitions where there are some, else the one run.
            if run.get("aggregate_name", "median") != "median":
                continue
            if run.get("error_occurred"):
                continue
            # A benchmark on the wall clock carries it in its name.
            runs[run["run_name"].removesuffix("/real_time")] = run

rows = [("target", "now", "limit", "")]
for label, name, clock, per, unit, limit in TARGETS:
    matching = lambda n: n.startswith(name[:-1]) if name.endswith("*") else n == name
    run = next((runs[n] for n in sorted(runs) if matching(n)), None)
    if run is None:
        state = "did not run" if any(matching(n) for n in listed) else "not built"
        rows.append((label, state, f"< {limit} {unit}" if limit else "report only", ""))
        continue
    if clock in ("real", "cpu"):
        amount = run["real_time" if clock == "real" else "cpu_time"] * TO_NS[run["time_unit"]]
    else:
        amount = run[clock]
    value = amount / per / TO_NS[unit]
    verdict = "" if limit is None else ("ok" if value < limit else "OVER")
    shown = f"{value:.0f}" if value >= 100 else f"{value:.3g}"
    rows.append((label, f"{shown} {unit}", f"< {limit} {unit}" if limit else "report only", verdict))

widths = [max(len(row[i]) for row in rows) for i in range(4)]
for n, row in enumerate(rows):
    print("| " + " | ".join(cell.ljust(widths[i]) for i, cell in enumerate(row)) + " |")
    if n == 0:
        print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
EOF
