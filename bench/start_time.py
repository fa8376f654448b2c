#!/usr/bin/env python3
"""The game's start, timed from the command: headless to the end of a run of one frame (of the
first scene, and of the menu), and in a window to the first frame presented. Each is timed on a
fresh data folder (the whole content check, as the first start after an install or an update
does) and on one a clean start has left its record in (every start after). The median of the
runs is printed, in milliseconds.

    python3 bench/start_time.py [--runs N] [--game build/default/app/gravelight]
    xvfb-run -a -s "-screen 0 1280x720x24" python3 bench/start_time.py --window

The window's first frame is the first buffer swap the game asks of SDL, seen by a small library
put before SDL (LD_PRELOAD) that notes the clock then and ends the run.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import tempfile
import time

FIRST_SWAP = r"""
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

void SDL_GL_SwapWindow(void* window) {
    void (*swap)(void*) = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    swap(window);
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    FILE* out = fopen(getenv("FIRST_SWAP_FILE"), "w");
    fprintf(out, "%ld.%09ld\n", (long)now.tv_sec, now.tv_nsec);
    fclose(out);
    _exit(0);
}
"""


def first_swap_library(folder):
    source = os.path.join(folder, "first_swap.c")
    library = os.path.join(folder, "first_swap.so")
    with open(source, "w") as f:
        f.write(FIRST_SWAP)
    subprocess.run(["cc", "-shared", "-fPIC", "-O2", "-o", library, source, "-ldl"], check=True)
    return library


def run_once(game, words, data_dir, swap_library):
    env = dict(os.environ)
    stamp = os.path.join(data_dir, "first-swap")
    if swap_library:
        env["LD_PRELOAD"] = swap_library
        env["FIRST_SWAP_FILE"] = stamp
    started = time.clock_gettime(time.CLOCK_MONOTONIC)
    subprocess.run([game, *words, "--data-dir", data_dir], check=True, env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    ended = time.clock_gettime(time.CLOCK_MONOTONIC)
    if swap_library:
        with open(stamp) as f:
            ended = float(f.read())
        os.remove(stamp)
    return (ended - started) * 1000.0


def median_ms(game, words, runs, fresh, swap_library):
    times = []
    kept = tempfile.mkdtemp(prefix="gravelight-start-")
    try:
        run_once(game, words, kept, swap_library)  # leaves the record a clean start writes
        for _ in range(runs):
            if fresh:
                folder = tempfile.mkdtemp(prefix="gravelight-start-")
                times.append(run_once(game, words, folder, swap_library))
                shutil.rmtree(folder)
            else:
                times.append(run_once(game, words, kept, swap_library))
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
    swap_folder = tempfile.mkdtemp(prefix="gravelight-swap-")
    try:
        swap_library = None
        if options.window:
            swap_library = first_swap_library(swap_folder)
            cases = [("window, 1280 x 720, to the first frame presented",
                      ["--width", "1280", "--height", "720"])]
        else:
            cases = [("headless, a run of the first scene's first frame",
                      ["--headless", "--frames", "1"]),
                     ("headless, a run of the menu's first frame",
                      ["--headless", "--scene", "MainMenu", "--frames", "1"])]
        print(f"{os.cpu_count()} cores, load average {os.getloadavg()[0]:.1f}")
        for name, words in cases:
            fresh = median_ms(options.game, words, options.runs, True, swap_library)
            kept = median_ms(options.game, words, options.runs, False, swap_library)
            print(f"{name}: {fresh:.1f} ms on a fresh data folder, "
                  f"{kept:.1f} ms after a clean start")
    finally:
        shutil.rmtree(swap_folder)


if __name__ == "__main__":
    main()
