"""Checks every piece, and every ordered pair of pieces that can meet in a course, at the speeds
they are played at. Exit status 1 when any cannot be cleared."""

import sys
import time
from course import Piece, clearable
from pieces import POOLS, POOL_SPEEDS, win, flat

ORDER = ["VeryEasy", "Easy", "Normal", "Hard", "VeryHard"]


def lead(size=16):
    return Piece("Lead", size, ground=flat(size))


def main():
    pools = {name: make() for name, make in POOLS.items()}
    pools["Win"] = win()
    failures = 0
    checked = 0
    t0 = time.time()
    # Pools that can follow each other: the same pool, the next band, and any band into the win
    # pieces (a band may hand over to the win band directly).
    follows = {}
    for i, name in enumerate(ORDER):
        follows[name] = [name] + ORDER[i + 1:i + 2] + ["Win"]
        if name in ("Normal", "Hard"):
            follows[name] += ORDER[i + 2:i + 3]
    follows["Win"] = ["Win"]
    for a_pool, nexts in follows.items():
        for b_pool in nexts:
            speeds = sorted(set(POOL_SPEEDS[a_pool]) & set(POOL_SPEEDS[b_pool]))
            for a in pools[a_pool]:
                for b in pools[b_pool]:
                    for s in speeds:
                        ok, jumps = clearable([lead(), a, b, lead()], s)
                        checked += 1
                        if not ok:
                            failures += 1
                            print(f"NOT CLEARABLE at {s}: {a_pool}/{a.name} + {b_pool}/{b.name}")
    print(f"{checked} sequences checked in {time.time() - t0:.1f} s, {failures} not clearable")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
