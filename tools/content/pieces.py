"""The course pieces, pool by pool. Hazards stay at least 8 units from either end of a piece, so
two pieces laid end to end always meet on 16 units of flat ground."""

from course import Piece, spike_run, coin_row, coin_arc

SB, NP, PAD = "SaveBlock", "NoPointsBound", "Bound"


def flat(size, *gaps, kind=SB):
    """Ground over [0, size] with the given (x0, x1) gaps cut out."""
    out, x = [], 0.0
    for a, b in sorted(gaps):
        if a > x:
            out.append((x, a, kind))
        x = b
    if x < size:
        out.append((x, size, kind))
    return out


def very_easy():
    return [
        Piece("CoinRow", 24, ground=flat(24), coins=coin_row(6, 18), checkpoints=[2], saplings=[9, 15]),
        Piece("OneSpike", 28, ground=flat(28), spikes=[14], coins=coin_arc(14, 3.5), checkpoints=[2]),
        Piece("SmallGap", 28, ground=flat(28, (13, 15)), coins=coin_arc(14, 3.5), checkpoints=[2]),
        Piece("TwoSpikes", 32, ground=flat(32), spikes=[10, 22], coins=coin_row(14, 18) + coin_arc(22, 3),
              checkpoints=[2]),
        Piece("CoinHill", 28, ground=flat(28), coins=coin_arc(14, 5, n=7, top=1.2), checkpoints=[2], saplings=[22]),
    ]


def easy():
    return [
        Piece("SpikePair", 32, ground=flat(32), spikes=spike_run(15, 2), coins=coin_arc(15.4, 3.5),
              checkpoints=[2]),
        Piece("Gap3", 32, ground=flat(32, (14, 17)), coins=coin_arc(15.5, 3.5), checkpoints=[2]),
        Piece("Island", 40, ground=flat(12) + [(15, 27, NP)] + [(30, 40, SB)], coins=coin_row(17, 25),
              checkpoints=[2, 20]),
        # The pad's flight lands short of the spikes at either speed.
        Piece("FirstPad", 44, ground=flat(12) + [(12, 13.5, PAD)] + [(13.5, 14, SB), (18, 44, SB)],
              spikes=spike_run(33, 2), coins=coin_arc(16.5, 3.5) + coin_arc(33.4, 3), checkpoints=[2]),
        Piece("SpikeThenGap", 40, ground=flat(40, (26, 28.5)), spikes=spike_run(12, 2),
              coins=coin_arc(12.4, 3) + coin_arc(27.2, 3), checkpoints=[2]),
    ]


def normal():
    return [
        Piece("SpikeRun3", 36, ground=flat(36), spikes=spike_run(15, 3), coins=coin_arc(15.85, 3.5),
              checkpoints=[2]),
        Piece("Gap4", 36, ground=flat(36, (14, 18)), coins=coin_arc(16, 3.5), checkpoints=[2], saplings=[25, 29]),
        Piece("Crumble", 40, ground=flat(14) + [(17, 40, SB)], crumble=[(14, 17, 3)], spikes=spike_run(29, 3),
              coins=coin_arc(15.5, 3.5) + coin_arc(29.85, 3.5), checkpoints=[2]),
        Piece("PadSpikes", 40, ground=flat(12) + [(12, 13.5, PAD), (13.5, 40, SB)], spikes=spike_run(17, 2) + spike_run(28, 3),
              coins=coin_arc(17, 3.5) + coin_arc(28.85, 3.5), checkpoints=[2]),
        Piece("TwoGaps", 44, ground=flat(44, (12, 15), (25, 28)), coins=coin_arc(13.5, 3) + coin_arc(26.5, 3),
              checkpoints=[2, 20]),
        # A spike sliding to and fro across the lane: jumped wherever it is.
        Piece("SlidingSpike", 32, ground=flat(32), moving_spikes=[(16, "slide")], coins=coin_arc(16, 3.5),
              checkpoints=[2]),
    ]


def hard():
    return [
        Piece("GapSpike", 44, ground=flat(44, (12, 16)), spikes=spike_run(28, 3), coins=coin_arc(14, 3.5) + coin_row(20, 24),
              checkpoints=[2, 22]),
        Piece("RunThenGap", 44, ground=flat(44, (26, 30)), spikes=spike_run(12, 3),
              coins=coin_arc(12.85, 3.5) + coin_arc(28, 3.5), checkpoints=[2]),
        Piece("CrumbleBridge", 44, ground=flat(12) + [(16, 44, SB)], crumble=[(12, 16, 4)], spikes=spike_run(28, 3),
              coins=coin_arc(14, 3.5) + coin_arc(28.85, 3), checkpoints=[2, 20]),
        Piece("IslandHop", 48, ground=flat(10) + [(14, 22, NP), (26, 48, SB)], spikes=spike_run(37, 3),
              coins=coin_row(15, 21) + coin_arc(37.85, 3), checkpoints=[2, 30]),
        Piece("PadGap", 44, ground=flat(12) + [(12, 13.5, PAD), (13.5, 14.5, SB), (18.5, 44, SB)],
              spikes=spike_run(31, 3), coins=coin_arc(17, 3.5) + coin_arc(31.85, 3), checkpoints=[2, 24]),
    ]


def very_hard():
    return [
        Piece("Gauntlet", 56, ground=flat(40, (20, 24.5)) + [(43, 56, SB)], crumble=[(40, 43, 3)],
              spikes=spike_run(10, 4) + spike_run(32, 3), coins=coin_arc(11.3, 3.5) + coin_arc(22.25, 3.5) + coin_arc(41.5, 3),
              checkpoints=[2, 28]),
        Piece("PadChain", 52, ground=flat(10) + [(10, 11.5, PAD), (11.5, 12.5, SB), (16.5, 22, SB), (22, 23.5, PAD),
                                                 (23.5, 24.5, SB), (28.5, 52, SB)],
              spikes=spike_run(38, 3), coins=coin_arc(15, 3) + coin_arc(27, 3) + coin_arc(38.85, 3),
              checkpoints=[2, 33]),
        Piece("Islands", 56, ground=flat(10) + [(14.5, 20, NP), (24.5, 30, NP), (34.5, 56, SB)],
              coins=coin_arc(12.2, 3) + coin_arc(22.2, 3) + coin_arc(32.2, 3), checkpoints=[2, 40]),
        Piece("SpikeFields", 48, ground=flat(48), spikes=spike_run(10, 2) + spike_run(19, 2) + spike_run(28, 2) +
              spike_run(37, 2), coins=coin_arc(19.4, 3) + coin_arc(37.4, 3), checkpoints=[2]),
        Piece("CrumbleMaze", 56, ground=flat(10) + [(13, 28, SB), (31, 38, SB), (42, 56, SB)],
              crumble=[(10, 13, 3), (28, 31, 3)], spikes=spike_run(20, 3),
              coins=coin_arc(11.5, 3) + coin_arc(20.85, 3) + coin_arc(29.5, 3) + coin_arc(40, 3),
              checkpoints=[2, 24]),
        # Piston spikes rising and sinking: jumped at their highest, with
        # the least room for a late press of any piece.
        Piece("Pistons", 40, ground=flat(40), moving_spikes=[(14, "piston"), (27, "piston")],
              coins=coin_arc(14, 3.5) + coin_arc(27, 3.5), checkpoints=[2]),
    ]


def win():
    return [
        # The finish: a wall the ball's bullets stop at, drawn as a gate.
        Piece("Finish", 16, ground=flat(16), coins=coin_row(4, 12), checkpoints=[2],
              walls=[(8, 2.5, 0, 0.4, 6, 0.4)]),
        Piece("FinishCoins", 16, ground=flat(16), coins=coin_row(2, 14, step=1.5, y=0.0), checkpoints=[2]),
    ]


POOLS = {
    "VeryEasy": very_easy,
    "Easy": easy,
    "Normal": normal,
    "Hard": hard,
    "VeryHard": very_hard,
}

# Speeds each pool is played at: levels 1 to 5 run at 20, levels from 6 at 12 (and a revived ball
# at 12 everywhere); the endless course (level 0) runs at 20 and draws up to the hard pool.
POOL_SPEEDS = {
    "VeryEasy": (20, 12),
    "Easy": (20, 12),
    "Normal": (20, 12),
    "Hard": (20, 12),
    "VeryHard": (12,),
    "Win": (20, 12),
}
