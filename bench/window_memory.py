#!/usr/bin/env python3
"""The game's peak memory in a window: each chapter chosen from the menu with the ads as shipped,
played for a few seconds after its opening ad, at 1280 x 720 and upright at 720 x 1280. Prints
each run's peak resident size (the kernel's high-water mark for the game's process, with the
GL driver's buffers in it) and the size of the content folder.

    xvfb-run -a -s "-screen 0 1280x1280x24" python3 bench/window_memory.py \
        [--game build/default/app/gravelight] [--seconds 5]

A window paces itself in real time, so each run takes about ten seconds plus --seconds.
"""

import argparse
import os
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SHAPES = [(1280, 720), (720, 1280)]


def chapter_script(chapter, seconds):
    scene = "MainGame" if chapter == 0 else '"MainGame 1"'
    steps = os.path.join(ROOT, "tests", "steps")
    return "\n".join([
        f"given pref LevelLocked {chapter}",
        f"include {steps}/to_menu.scn",
        "click /Canvas/MainPanel/StartButton",
        f'click "/Canvas/ChapterSelectionPanel/Chapter {chapter}"',
        f"wait-for scene {scene} within 3",
        f"include {steps}/opening_interstitial.scn",
        f"wait {seconds}",
        "",
    ])


def peak_resident_mb(game, script, width, height):
    with tempfile.TemporaryDirectory() as data:
        path = os.path.join(data, "run.scn")
        with open(path, "w", encoding="utf-8") as out:
            out.write(script)
        process = subprocess.Popen(
            [game, "--data-dir", os.path.join(data, "data"), "--width", str(width), "--height",
             str(height), "--script", path],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(process.pid, 0)
        if status != 0:
            raise SystemExit(f"the run at {width} x {height} failed: {status}")
        return usage.ru_maxrss / 1024.0


def folder_mb(path):
    total = 0
    for folder, _, files in os.walk(path):
        total += sum(os.path.getsize(os.path.join(folder, name)) for name in files)
    return total / (1024.0 * 1024.0)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "build/default/app/gravelight"))
    parser.add_argument("--seconds", type=float, default=5)
    args = parser.parse_args()
    print(f"content folder: {folder_mb(os.path.join(ROOT, 'content')):.1f} MB")
    for chapter in range(6):
        script = chapter_script(chapter, args.seconds)
        peaks = [peak_resident_mb(args.game, script, w, h) for w, h in SHAPES]
        print(f"chapter {chapter}: " +
              ", ".join(f"{w} x {h} {peak:.1f} MB" for (w, h), peak in zip(SHAPES, peaks)))


if __name__ == "__main__":
    main()
