#!/usr/bin/env python3
"""The game's start, timed from the command to the process's end after its first frame: headless
to the first scene's and to the menu's first frame, and, with a display, to the window's first
frame drawn. Each is timed on a fresh data folder (the whole content check, as the first start
after an install or an update does) and on one a clean start has left its record in (every start
after). The median of the runs is printed, in milliseconds.

    python3 bench/start_time.py [--runs N] [--game build/default/app/gravelight]
    xvfb-run -a -s "-screen 0 1280x720x24" python3 bench/start_time.py --window
"""

import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time


def run_once(game, words, data_dir):
    started = time.perf_counter()
    subprocess.run([game, *words, "--data-dir", data_dir], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return (time.perf_counter() - started) * 1000.0


def median_ms(game, words, runs, fresh):
    times = []
    kept = tempfile.mkdtemp(prefix="gravelight-start-")
    try:
        run_once(game, words, kept)  # leaves the record a clean start writes
        for _ in range(runs):
            if fresh:
                folder = tempfile.mkdtemp(prefix="gravelight-start-")
                times.append(run_once(game, words, folder))
                shutil.rmtree(folder)
            else:
                times.append(run_once(game, words, kept))
    finally:
        shutil.rmtree(kept)
    return statistics.median(times)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", default="build/default/app/gravelight")
    parser.add_argument("--runs", type=int, default=21)
    parser.add_argument("--window", action="store_true",
                        help="time the window's first frame (needs a display)")
    options = parser.parse_args()
    if options.window:
        cases = [("window, first frame", ["--width", "1280", "--height", "720", "--frames", "1"])]
    else:
        cases = [("headless, first scene's first frame", ["--headless", "--frames", "1"]),
                 ("headless, menu's first frame",
                  ["--headless", "--scene", "MainMenu", "--frames", "1"])]
    print(f"{os.cpu_count()} cores, load average {os.getloadavg()[0]:.1f}")
    for name, words in cases:
        fresh = median_ms(options.game, words, options.runs, fresh=True)
        kept = median_ms(options.game, words, options.runs, fresh=False)
        print(f"{name}: {fresh:.1f} ms on a fresh data folder, {kept:.1f} ms after a clean start")


if __name__ == "__main__":
    main()
