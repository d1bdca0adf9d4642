#!/usr/bin/env python3
"""Plays levels headless with the noisy auto-player (--autoplay-noise: a person's reaction-time
spread and a late press now and then) over several seeds, and prints the deaths per difficulty
band: how often a player who is good but not exact dies on the pieces of each band.

Usage: tools/content/deaths_per_band.py PROGRAM [--noise SECONDS] [--seeds 1-5] [--levels 1,6,...]
                                        [--jobs N] [--work DIR] [--expect-rising]
Exit status 1 when a run does not end in a clear (it ran out of time) or its summary is missing, and
with --expect-rising also when a band's deaths per 100 pieces are not above the band's before it."""

import argparse
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

BANDS = ["VeryEasy", "Easy", "Normal", "Hard", "VeryHard"]
# Levels 1-5 run the very easy and easy bands at speed 20; from 6 on the table adds normal, hard
# and, from 50, very hard at speed 12. Seconds: the level's length at its speed, and room for revives.
LEVEL_SECONDS = {1: 40, 3: 40, 6: 90, 10: 120, 15: 150, 20: 150, 25: 150, 30: 150, 35: 180, 40: 180, 45: 220, 50: 260,
                 55: 260, 60: 260}


def seeds_of(text):
    if "-" in text:
        a, b = text.split("-")
        return list(range(int(a), int(b) + 1))
    return [int(s) for s in text.split(",")]


def play(program, work, noise, level, seed):
    folder = os.path.join(work, f"level-{level}-seed-{seed}")
    data = os.path.join(folder, "data")
    os.makedirs(folder, exist_ok=True)
    summary = os.path.join(folder, "summary.json")
    if os.path.exists(summary):
        os.remove(summary)
    subprocess.run([program, "prefs", "set", "ItsLeveln", "int", str(level), "--data-dir", data],
                   check=True, stdout=subprocess.DEVNULL)
    seconds = LEVEL_SECONDS.get(level, 260)
    with open(os.path.join(folder, "out.txt"), "w") as out:
        subprocess.run([program, "--headless", "--autoplay", "--autoplay-noise", str(noise), "--seconds", str(seconds),
                        "--seed", str(seed), "--summary", summary, "--data-dir", data], stdout=out, stderr=out)
    try:
        with open(summary) as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("program")
    parser.add_argument("--noise", type=float, default=0.04)
    parser.add_argument("--seeds", default="1-5")
    parser.add_argument("--levels", default="1,3,6,10,15,20,25,30,35,40,45,50,55,60")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--work", default=None)
    parser.add_argument("--expect-rising", action="store_true",
                        help="fail unless each band met dies more often per piece than the one before")
    args = parser.parse_args(argv)
    work = args.work or tempfile.mkdtemp(prefix="deaths-per-band-")
    levels = [int(x) for x in args.levels.split(",")]
    runs = [(level, seed) for level in levels for seed in seeds_of(args.seeds)]
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = list(pool.map(lambda r: play(args.program, work, args.noise, *r), runs))

    status = 0
    total = {b: [0, 0] for b in BANDS}
    elsewhere = 0
    print(f"noise {args.noise} s, seeds {args.seeds}, levels {args.levels} (runs in {work})")
    print(f"{'level':>5} {'seed':>4} {'outcome':>9} {'deaths':>6}  " + " ".join(f"{b:>8}" for b in BANDS))
    for (level, seed), s in zip(runs, results):
        if not s or "bands" not in s:
            print(f"{level:>5} {seed:>4}   no summary")
            status = 1
            continue
        if s["outcome"] != "cleared":
            status = 1
        deaths = [s["bands"][b]["deaths"] for b in BANDS]
        for b in BANDS:
            total[b][0] += s["bands"][b]["deaths"]
            total[b][1] += s["bands"][b]["pieces"]
        elsewhere += s["bands"]["elsewhere"]["deaths"]
        print(f"{level:>5} {seed:>4} {s['outcome']:>9} {s['revives']:>6}  " + " ".join(f"{d:>8}" for d in deaths))
    print()
    print(f"{'band':>9} {'pieces':>7} {'deaths':>7} {'per 100 pieces':>15}")
    rates = []
    for b in BANDS:
        deaths, pieces = total[b]
        rate = f"{100.0 * deaths / pieces:.1f}" if pieces else "-"
        print(f"{b:>9} {pieces:>7} {deaths:>7} {rate:>15}")
        if pieces:
            rates.append((b, deaths / pieces))
    print(f"{'elsewhere':>9} {'':>7} {elsewhere:>7}")
    if args.expect_rising:
        for (a, ra), (b, rb) in zip(rates, rates[1:]):
            if not rb > ra:
                print(f"{b} is not harder than {a}")
                status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
