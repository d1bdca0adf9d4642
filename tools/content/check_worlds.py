"""Proves every piece of the run's other worlds, and every ordered pair of pieces that can meet in
a course, clearable with the world's own controls at the speeds of the levels that draw it, with
room to spare around every deadly box. Exit status 1 when any cannot be cleared."""

import sys
import time

import flip as F
import worlds as W
from pieces import POOL_SPEEDS

ORDER = ["VeryEasy", "Easy", "Normal", "Hard", "VeryHard"]
# Room kept around every deadly box: the pilot plays with less, so it finds what this proves.
MARGIN = 0.15


def lead(size=16):
    return W.WorldPiece("Lead", size, ground=W.flat(size))


def follows():
    """Pools that can follow each other: the same, the next band, any band into the win pieces,
    and (normal, hard) the band after next, as the first world's check has them."""
    out = {}
    for i, name in enumerate(ORDER):
        out[name] = [name] + ORDER[i + 1:i + 2] + ["Win"]
        if name in ("Normal", "Hard"):
            out[name] += ORDER[i + 2:i + 3]
    out["Win"] = ["Win"]
    return out


def check_world(title, pools, win, clear):
    pools = {name: make() for name, make in pools.items()}
    pools["Win"] = win()
    failures = checked = 0
    for a_pool, nexts in follows().items():
        for b_pool in nexts:
            speeds = sorted(set(POOL_SPEEDS[a_pool]) & set(POOL_SPEEDS[b_pool]))
            for a in pools[a_pool]:
                for b in pools[b_pool]:
                    for s in speeds:
                        checked += 1
                        if not clear([lead(), a, b, lead()], s):
                            failures += 1
                            print(f"{title}: NOT CLEARABLE at {s}: {a_pool}/{a.name} + {b_pool}/{b.name}")
    return checked, failures


def sky_clear(pieces, speed):
    return W.fly(W.Course.lay(pieces), speed, MARGIN) is not None


def flip_clear(pieces, speed):
    # The flip world's pieces are laid between leads with both lanes.
    leads = [W.WorldPiece("Lead", 16, ground=W.flat(16), roof=W.flat(16))]
    return F.play(F.lay(leads + pieces[1:-1] + leads), speed, MARGIN) is not None


def main(argv=()):
    t0 = time.time()
    checked, failures = check_world("sky", W.SKY_POOLS, W.sky_win, sky_clear)
    c, f = check_world("flip", F.POOLS, F.win, flip_clear)
    checked, failures = checked + c, failures + f
    print(f"{checked} sequences checked in {time.time() - t0:.1f} s, {failures} not clearable")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
