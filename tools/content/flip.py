"""The flip world: a floor lane and a ceiling lane (the roof), gravity inverted by a press to fall
from one to the other, gates from floor to roof to teleport through, the slam, the upward
teleport and a two-charge hop. The model the check proves the pieces with and the pilot plays by.

The ball's own pull (JUMP_SPEED x step x 55) always points down, world gravity flips: the floor
lane is heavy, the roof lane light. JUMP_SPEED 150 makes a teleport 3 units (one physics step's
worth); world gravity 200 leaves the inverted ball 35 units/s^2 of lift, what the first world's
ball falls with.
"""

import math
from dataclasses import dataclass

import course as C
import worlds as W

STEP = C.PHYSICS_STEP
ROOF_BOTTOM = 5.5
FLIP_FOLDER = "Prefabs/Blocks/Flip"


@dataclass
class FlipBall:
    gravity: float = 200.0
    jump_speed: float = 150.0
    hop_height: float = 1.5
    mass: float = 10.0

    @property
    def pull(self):
        return self.jump_speed * STEP * C.TUNING["ballExtraPull"]

    def accel(self, inverted):
        """Net vertical acceleration: world gravity (flipped or not) and the ball's own pull."""
        return (self.gravity if inverted else -self.gravity) - self.pull

    @property
    def reach(self):
        """How far a teleport carries the ball: JUMP_SPEED x the physics step."""
        return self.jump_speed * STEP


FLIP = FlipBall()
NONE, INVERT, BLINK, HOP, LIFT, SLAM = range(6)
ORDER = (NONE, INVERT, BLINK, HOP, LIFT, SLAM)
R = C.BALL_RADIUS


def gate(x, thickness=0.3):
    """A deadly gate from below the floor to above the height band: teleported through, never
    passed over or under."""
    return (x - thickness / 2, x + thickness / 2, C.GROUND_TOP - 1.0, W.BAND_TOP + 1.0)


ROOF_THICKNESS = 1.0


def storm(x0, x1):
    """The deadly mass over a roof span, up past the height band: nothing rolls on a roof's top,
    and a teleport up from the roof lane ends in it."""
    return (x0, x1, ROOF_BOTTOM + ROOF_THICKNESS, W.BAND_TOP + 1.0)


def lay(pieces):
    course = W.Course.lay(pieces, ROOF_BOTTOM)
    course.kills = sorted(course.kills + [storm(a, b) for a, b in course.roof])
    return course


def hop_speed(ball, inverted):
    a = abs(ball.accel(inverted))
    return math.sqrt(2.0 * ball.hop_height * a)


def step(course, ball, speed, s, action):
    """One physics step: s = (x, y, vy, inverted, can_jump, double_jump, on) with `on` 0 (in the
    air), 1 (on the floor) or 2 (on the roof). The press acts first, in the step's callbacks."""
    x, y, vy, inv, cj, dj, on = s
    if action == INVERT:
        inv = not inv
    elif action == BLINK:
        x += ball.reach
    elif action == LIFT and (cj or dj):
        y += ball.reach
        if cj:
            cj = False
        else:
            dj = False
        on = 0
    elif action == SLAM:
        vy = -2.0 * ball.jump_speed
    elif action == HOP and (cj or dj):
        up = ball.accel(inv) < 0
        vy = hop_speed(ball, inv) * (1 if up else -1)
        if cj:
            cj = False
        else:
            dj = False
        on = 0
    x += speed * STEP
    vy += ball.accel(inv) * STEP
    floor = course.on(course.floor, x)
    roof = course.on(course.roof, x)
    prev = y
    if on == 1 and vy <= 0 and floor:
        y, vy = 0.0, 0.0
    elif on == 2 and vy >= 0 and roof:
        y, vy = ROOF_BOTTOM - R, 0.0
    else:
        on = 0
        y += vy * STEP
        if vy <= 0 and floor and y <= 0.0 and prev >= -0.08:
            y, vy, on, cj, dj = 0.0, 0.0, 1, True, True
        elif vy >= 0 and roof and y >= ROOF_BOTTOM - R and prev <= ROOF_BOTTOM - R + 0.08:
            y, vy, on, cj, dj = ROOF_BOTTOM - R, 0.0, 2, True, True
    if y < W.BAND_BOTTOM or y > W.BAND_TOP:
        return None
    if course.side_hit(course.floor, x, y < -0.08 and y > -1.5):
        return None
    if course.side_hit(course.roof, x, y > ROOF_BOTTOM - R + 0.08 and y < ROOF_BOTTOM + 1.5):
        return None
    return (x, y, vy, inv, cj, dj, on)


def play(course, speed, margin, every=2, rest=2, ball=FLIP, start=None, horizon=None, late=True):
    """A way through: a press (or none) chosen at every `every`-th step, at least `rest` choices
    of nothing after each press (a person's hands), `margin` clear of every deadly box, and (with
    `late`) every press still good when made a step later. The list of (step, press), or None."""
    r = R + margin
    s0 = start or (0.0, 0.0, 0.0, False, True, True, 1)
    end = course.end if horizon is None else s0[0] + horizon
    failed = set()
    found = {}

    def key(s, k, wait):
        return (k, round(s[1] * 10), round(s[2]), s[3], s[4], s[5], s[6], wait)

    def go(s, k, wait):
        if s[0] >= end:
            return []
        kk = key(s, k, wait)
        if kk in failed:
            return None
        if kk in found:
            return found[kk]
        def block(a, at):
            t = s
            for i in range(every):
                t = step(course, ball, speed, t, a if i == at else NONE)
                if t is None or course.killed(t[0], t[1], r):
                    return None
                if t[0] >= end:
                    break
            return t

        for a in (ORDER if wait == 0 else (NONE,)):
            t = block(a, 0)
            if t is None:
                continue
            nxt = rest if a != NONE else max(0, wait - 1)
            more = go(t, k + 1, nxt)
            if more is None:
                continue
            if late and a != NONE:
                # The same press a step late must get through too: a person's timing is not exact.
                t2 = block(a, 1)
                if t2 is None or go(t2, k + 1, nxt) is None:
                    continue
            found[kk] = ([(k * every, a)] if a != NONE else []) + more
            return found[kk]
        failed.add(kk)
        return None

    return go(s0, 0, 0)


def arc(x_mid, half, n=5, low=0.0, high=2.5):
    out = []
    for i in range(n):
        u = -1.0 + 2.0 * i / (n - 1)
        out.append((round(x_mid + u * half, 3), round(low + (high - low) * (1.0 - u * u), 3)))
    return out


def roof_row(x0, x1, step=3.0):
    return C.coin_row(x0, x1, step=step, y=ROOF_BOTTOM - R)


P = W.WorldPiece
flat = W.flat


def very_easy():
    return [
        P("FloorGap", 32, ground=flat(32, (12, 20)), roof=flat(32), coins=roof_row(12, 20)),
        P("RoofRun", 32, ground=flat(32), roof=flat(32), spikes=C.spike_run(12, 8), coins=roof_row(12, 20)),
        P("OneGate", 32, ground=flat(32), roof=flat(32), blocks=[gate(16)], coins=C.coin_row(19, 25, y=0.0)),
        P("Drift", 28, ground=flat(28), roof=flat(28, (10, 18)), coins=arc(14, 5, n=5, high=1.2)),
    ]


def easy():
    return [
        P("GateGap", 40, ground=flat(40, (20, 28)), roof=flat(40), blocks=[gate(12)], coins=roof_row(20, 28)),
        P("Zigzag", 44, ground=flat(44, (10, 16), (30, 36)), roof=flat(44, (20, 26)),
          coins=roof_row(10, 16) + C.coin_row(20, 26, y=0.0) + roof_row(30, 36)),
        P("Hanging", 40, ground=flat(40), roof=flat(40), spikes=C.spike_run(26, 5), roof_spikes=C.spike_run(10, 8),
          coins=C.coin_row(10, 16, y=0.0) + roof_row(26, 30)),
        P("TwoGates", 40, ground=flat(40), roof=flat(40), blocks=[gate(14), gate(26)],
          coins=C.coin_row(16, 24, y=0.0)),
    ]


def normal():
    return [
        P("GateOverGap", 44, ground=flat(44, (12, 24)), roof=flat(44), blocks=[gate(18)], coins=roof_row(12, 24)),
        P("SpikeHop", 40, ground=flat(40), roof=flat(40, (10, 30)), spikes=[16, 26],
          coins=arc(16, 2, n=3, high=1.5) + arc(26, 2, n=3, high=1.5)),
        P("Shuffle", 48, ground=flat(48, (10, 15), (24, 29), (38, 43)), roof=flat(48, (17, 22), (31, 36)),
          coins=roof_row(10, 15) + roof_row(24, 29) + roof_row(38, 43)),
        P("GateAndSpikes", 44, ground=flat(44), roof=flat(44), spikes=C.spike_run(24, 6), roof_spikes=C.spike_run(10, 6),
          blocks=[gate(20)], coins=C.coin_row(10, 16, y=0.0)),
    ]


def hard():
    return [
        P("Locks", 48, ground=flat(48, (12, 20), (30, 38)), roof=flat(48), blocks=[gate(16), gate(25), gate(34)],
          coins=roof_row(12, 38, step=4)),
        P("Weave", 52, ground=flat(52, (10, 16), (26, 32)), roof=flat(52, (18, 24), (36, 42)), blocks=[gate(34)],
          coins=roof_row(10, 16) + C.coin_row(18, 24, y=0.0) + roof_row(26, 32)),
        P("Needles", 48, ground=flat(48), roof=flat(48), spikes=C.spike_run(10, 6) + C.spike_run(30, 6),
          roof_spikes=C.spike_run(20, 6), blocks=[gate(26)], coins=roof_row(10, 14) + C.coin_row(20, 24, y=0.0)),
        P("HopLine", 48, ground=flat(48), roof=flat(48, (8, 40)), spikes=[14, 22, 30], blocks=[gate(36)],
          coins=arc(14, 2, n=3, high=1.5) + arc(22, 2, n=3, high=1.5) + arc(30, 2, n=3, high=1.5)),
    ]


def very_hard():
    return [
        P("Gauntlet", 56, ground=flat(56, (10, 18), (32, 40)), roof=flat(56, (22, 28)),
          blocks=[gate(14), gate(25), gate(36)], coins=roof_row(10, 18) + roof_row(32, 40)),
        P("Maze", 56, ground=flat(56, (10, 15), (24, 29), (38, 43)), roof=flat(56, (17, 22), (31, 36)),
          blocks=[gate(20), gate(34)], coins=roof_row(10, 15) + roof_row(24, 29) + roof_row(38, 43)),
        P("Teeth", 52, ground=flat(52), roof=flat(52), spikes=C.spike_run(10, 5) + C.spike_run(28, 5),
          roof_spikes=C.spike_run(18, 6) + C.spike_run(36, 6), blocks=[gate(24), gate(42)],
          coins=roof_row(10, 14) + C.coin_row(18, 22, y=0.0)),
    ]


POOLS = {"VeryEasy": very_easy, "Easy": easy, "Normal": normal, "Hard": hard, "VeryHard": very_hard}


def win():
    return [
        P("Finish", 16, ground=flat(16), roof=flat(16), coins=C.coin_row(4, 12, step=2, y=0.0)),
        P("FinishCoins", 16, ground=flat(16), roof=flat(16), coins=roof_row(2, 14, step=2)),
    ]
