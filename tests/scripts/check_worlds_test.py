#!/usr/bin/env python3
"""The worlds' clearability check refuses what no flight gets through and passes what one does."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "content"))

import check_worlds as K  # noqa: E402
import flip as F  # noqa: E402
import worlds as W  # noqa: E402

CASES = [
    # (what, piece, speed, clearable)
    ("a short gap", W.WorldPiece("Gap", 32, ground=W.flat(32, (10, 20))), 12, True),
    ("a gap longer than the fuel lasts", W.WorldPiece("Gap", 90, ground=W.flat(90, (8, 82))), 12, False),
    ("a tower up to the band's top", W.WorldPiece("Wall", 30, ground=W.flat(30), blocks=[W.tower(15, 9.9)]), 20,
     False),
    ("a tower to fly over", W.WorldPiece("Tower", 30, ground=W.flat(30), blocks=[W.tower(15, 3.0)]), 20, True),
    ("a ceiling too low over a spike", W.WorldPiece("Low", 30, ground=W.flat(30), spikes=[15],
                                                    blocks=[W.ceiling(12, 18, 1.2)]), 12, False),
    ("a ceiling with room over a spike", W.WorldPiece("Room", 30, ground=W.flat(30), spikes=[15],
                                                      blocks=[W.ceiling(12, 18, 2.4)]), 12, True),
]


P = W.WorldPiece
FLIP_CASES = [
    ("a gate to teleport through", P("Gate", 32, ground=W.flat(32), roof=W.flat(32), blocks=[F.gate(16)]), 20, True),
    ("a gate thicker than a teleport", P("Wall", 32, ground=W.flat(32), roof=W.flat(32), blocks=[F.gate(16, 4.0)]),
     12, False),
    ("a floor gap under a roof", P("Gap", 32, ground=W.flat(32, (10, 22)), roof=W.flat(32)), 12, True),
    ("spikes on both lanes", P("Teeth", 32, ground=W.flat(32), roof=W.flat(32), spikes=[14, 14.85],
                               roof_spikes=[14, 14.85]), 12, True),
]


def main():
    faults = 0
    for what, piece, speed, want in FLIP_CASES:
        got = K.flip_clear([K.lead(), piece, K.lead()], speed)
        if got != want:
            faults += 1
            print(f"flip: {what} at {speed}: clearable {got}, expected {want}")
    # Without the teleport a gate cannot be passed at all.
    order, F.ORDER = F.ORDER, (F.NONE, F.INVERT, F.HOP, F.LIFT, F.SLAM)
    if K.flip_clear([K.lead(), FLIP_CASES[0][1], K.lead()], 12):
        faults += 1
        print("flip: a gate passed without a teleport")
    F.ORDER = order
    for what, piece, speed, want in CASES:
        got = K.sky_clear([K.lead(), piece, K.lead()], speed)
        if got != want:
            faults += 1
            print(f"{what} at {speed}: clearable {got}, expected {want}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
