"""Course pieces of the ball-run mode: geometry, and a check that every piece and every pair laid
end to end can be cleared with the single jump.

A piece is a list of features along its local x axis, from 0 to its size. The walking surface is
one height everywhere (top at y = -0.5, so a ball of radius 0.5 rests with its centre at y = 0);
there are no walls to run into, only things to jump over: gaps, spikes and crumbling blocks.
"""

import json
import math
import os
from dataclasses import dataclass, field

# The values the game's build reads too (into run/RunTuning.h): defined there, once.
TUNING_FILE = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "tuning.json")
with open(TUNING_FILE) as _f:
    TUNING = json.load(_f)

# Resource folder of each course pool ("VeryEasy" ... "VeryHard", "Hazards").
COURSE_FOLDERS = {entry["pool"]: entry["folder"] for entry in TUNING["courseFolders"]}

# Ball and jump, as the run scene sets them (the scene writes these into the ball).
BALL_RADIUS = 0.5
GROUND_TOP = -0.5
WORLD_GRAVITY = 35.0
JUMP_SPEED = 1.0          # the player's strength unit; also scales the extra downward pull
JUMP_HEIGHT = 2.0
PHYSICS_STEP = TUNING["physicsStep"]
EXTRA_PULL = JUMP_SPEED * PHYSICS_STEP * TUNING["ballExtraPull"]   # applied as an acceleration every step
FALL = WORLD_GRAVITY + EXTRA_PULL
TAKEOFF = math.sqrt(2.0 * JUMP_HEIGHT * WORLD_GRAVITY)
OUT_OF_BOUNDS_MIN = -2.0

# A spike is a cube of side SPIKE_SIDE turned 45 degrees about z: a diamond whose centre sits at
# SPIKE_CENTRE_Y, so its upper half stands out of the ground.
SPIKE_SIDE = 0.6
SPIKE_HALF_DIAGONAL = SPIKE_SIDE * math.sqrt(0.5)
SPIKE_CENTRE_Y = GROUND_TOP + 0.25
SPIKE_PITCH = 0.85        # spacing of spikes in a run

# Moving spikes in the lane are held clear of the ground (a body touching it would drag) and are
# checked as their whole sweep: a sliding spike patrols across the lane (z), so it stands at one x
# and height whenever it is in the lane; a piston spike patrols up and down. A patrol pushes for
# one second each way from rest, with PATROL_FORCE x physics step / mass as its acceleration, so it
# swings between where it starts and PATROL_REACH of the mass away, up or down.
PATROL_FORCE = 1500.0
MOVING_SPIKE_LIFT = 0.25
SLIDING_SPIKE_MASS = 10.0
PISTON_SPIKE_MASS = 60.0
PISTON_REACH = PATROL_FORCE * PHYSICS_STEP / PISTON_SPIKE_MASS / 2.0
# Frame-by-frame pushing does not land on the same spot every swing: room for that drift.
SWEEP_SLACK = 0.08


def moving_spike(kind):
    """(centre y it starts at, lowest, highest centre y it reaches) of a moving spike."""
    low = SPIKE_CENTRE_Y + MOVING_SPIKE_LIFT
    if kind == "slide":
        return low, low, low
    start = low + PISTON_REACH
    return start, start - PISTON_REACH - SWEEP_SLACK, start + PISTON_REACH + SWEEP_SLACK

# The check keeps this much room around every spike and gap, so the real physics (contact margins,
# frame-rate jitter of the jump) never decides a piece.
SAFETY = 0.12
# Every jump of a clearing sequence must have a window of at least this many physics steps.
MIN_WINDOW_STEPS = 4


@dataclass
class Piece:
    name: str
    size: float
    # Walking surfaces: (x0, x1, kind) with kind "SaveBlock", "NoPointsBound" or "Bound" (a pad).
    ground: list = field(default_factory=list)
    # Crumbling blocks (they fall once touched): (x0, x1, count).
    crumble: list = field(default_factory=list)
    # Spike centres.
    spikes: list = field(default_factory=list)
    # Moving spikes: (x, "slide" across the lane or "piston" up and down).
    moving_spikes: list = field(default_factory=list)
    # Coins: (x, y) of the coin's centre.
    coins: list = field(default_factory=list)
    checkpoints: list = field(default_factory=list)
    # Decorations without colliders: (kind, x, y, z, sx, sy, sz, colour).
    props: list = field(default_factory=list)
    # Trigger volumes the ball rolls through and a bullet stops at: (x, y, z, sx, sy, sz).
    walls: list = field(default_factory=list)
    # Saplings standing in the lane: triggers the ball rolls through and a bullet breaks (x).
    saplings: list = field(default_factory=list)


def spike_run(x0, n):
    return [x0 + i * SPIKE_PITCH for i in range(n)]


def coin_row(x0, x1, step=2.0, y=0.0):
    out = []
    x = x0
    while x <= x1 + 1e-6:
        out.append((round(x, 3), y))
        x += step
    return out


def coin_arc(x_mid, half_width, n=5, top=1.6):
    """Coins along the arc a well-timed jump over x_mid passes through."""
    out = []
    for i in range(n):
        u = -1.0 + 2.0 * i / (n - 1)
        out.append((round(x_mid + u * half_width, 3), round(top * (1.0 - u * u), 3)))
    return out


# ---- the model the check runs (and the auto-player mirrors) ----

@dataclass
class Course:
    """Pieces laid end to end, in world x."""
    support: list            # (x0, x1) intervals the ball can stand on
    pads: list               # (x0, x1) of "Bound" pads (their trigger jumps the ball)
    spikes: list             # (x, lowest, highest centre y) of every spike
    end: float

    @staticmethod
    def lay(pieces, start=0.0):
        support, pads, spikes = [], [], []
        x = start
        for p in pieces:
            for (a, b, kind) in p.ground:
                support.append((x + a, x + b))
                if kind == "Bound":
                    pads.append((x + a, x + b))
            spikes += [(x + s, SPIKE_CENTRE_Y, SPIKE_CENTRE_Y) for s in p.spikes]
            for (s, kind) in p.moving_spikes:
                _, low, high = moving_spike(kind)
                spikes.append((x + s, low, high))
            x += p.size
        support.sort()
        merged = []
        for a, b in support:
            if merged and a <= merged[-1][1] + 1e-6:
                merged[-1] = (merged[-1][0], max(merged[-1][1], b))
            else:
                merged.append((a, b))
        return Course(merged, pads, sorted(spikes), x)

    def supported(self, x):
        # The ball stays up while its centre is over ground (its contact point is right below it).
        for a, b in self.support:
            if a - 1e-6 <= x <= b + 1e-6:
                return True
        return False

    def wall_hit(self, x, y):
        """Below the surface with ground ahead closer than the radius: the ball runs into a side."""
        if y >= -0.08:
            return False
        for a, b in self.support:
            if a - BALL_RADIUS - SAFETY <= x <= b:
                return True
        return False

    def spike_hit(self, x, y):
        r = BALL_RADIUS + SAFETY
        for (s, low, high) in self.spikes:
            if abs(s - x) > 2.0:
                continue
            # Distance from the ball's centre to the diamond |dx| + |dy| <= h (an L1 ball), swept
            # over the heights the spike takes.
            dx, dy = abs(x - s), max(0.0, low - y, y - high)
            h = SPIKE_HALF_DIAGONAL
            # Closest point of the diamond: project onto the edge line dx + dy = h.
            if dx + dy <= h:
                return True
            t = (dx - dy + h) / 2.0
            t = min(max(t, 0.0), h)
            cx, cy = t, h - t
            if (dx - cx) ** 2 + (dy - cy) ** 2 < r * r:
                return True
        return False

    def pad_at(self, x):
        for a, b in self.pads:
            if a - BALL_RADIUS <= x <= b + BALL_RADIUS:
                return (a, b)
        return None


def simulate(course, speed, x, y, vy, can_jump, jump_steps, max_steps, stop_on_land=False):
    """Steps the ball; jumps at the step indices in jump_steps (when it can). Returns
    (outcome, step, state) with outcome "alive" (ran max_steps or off the end), "dead" or "landed"."""
    on_ground = y <= 1e-9 and vy <= 0 and course.supported(x)
    pads_in = set()
    for k in range(max_steps):
        if k in jump_steps and can_jump:
            vy, can_jump, on_ground = TAKEOFF, False, False
        # One physics step: forward move, fall, land.
        x += speed * PHYSICS_STEP
        if not on_ground:
            y += vy * PHYSICS_STEP - 0.5 * FALL * PHYSICS_STEP ** 2
            vy -= FALL * PHYSICS_STEP
        if on_ground and not course.supported(x):
            on_ground = False
            vy = 0.0
        if not on_ground and y <= 0.0 and vy < 0 and course.supported(x) and y > -0.08:
            y, vy, on_ground, can_jump = 0.0, 0.0, True, True
            if stop_on_land:
                return "landed", k + 1, (x, y, vy, can_jump)
        if y < OUT_OF_BOUNDS_MIN or course.spike_hit(x, y) or course.wall_hit(x, y):
            return "dead", k + 1, (x, y, vy, can_jump)
        pad = course.pad_at(x)
        if pad and y - BALL_RADIUS < 1.0 and pad not in pads_in:
            pads_in.add(pad)
            if can_jump:
                vy, on_ground = TAKEOFF, False
            can_jump = True
        if x >= course.end:
            return "alive", k + 1, (x, y, vy, can_jump)
    return "alive", max_steps, (x, y, vy, can_jump)


def clearable(pieces, speed):
    """Whether a jump sequence exists that rolls from the start of the first piece to the end of
    the last, every jump chosen from a window at least MIN_WINDOW_STEPS wide. Returns (ok, jumps)."""
    course = Course.lay(pieces)
    total = int(course.end / (speed * PHYSICS_STEP)) + 2
    memo = {}

    def solve(x, y, vy, can_jump, depth):
        key = (round(x, 3), round(y, 3), round(vy, 3), can_jump)
        if key in memo:
            return memo[key]
        memo[key] = None
        # Without a jump, how far does it get?
        outcome, dead_at, _ = simulate(course, speed, x, y, vy, can_jump, set(), total)
        if outcome == "alive":
            memo[key] = []
            return []
        if depth > 40:
            return None
        # A jump more than one flight before the danger lands before it: the same as rolling on.
        flight = int(2.0 * TAKEOFF / FALL / PHYSICS_STEP) + 2
        first = max(0, dead_at - flight)
        window = [None] if first > 0 else []
        for j in range(first, dead_at):
            out, k, st = simulate(course, speed, x, y, vy, can_jump, {j}, total, stop_on_land=True)
            if out == "dead":
                window.append(None)
                continue
            if out == "alive":
                window.append((j, []))
                continue
            rest = solve(*st, depth + 1)
            window.append(None if rest is None else (j, rest, k))
        # The middle of the widest run of good takeoffs.
        best, run = None, []
        for w in window + [None]:
            if w is not None:
                run.append(w)
                continue
            if len(run) >= MIN_WINDOW_STEPS and (best is None or len(run) > len(best)):
                best = run
            run = []
        if best is None:
            return None
        mid = best[len(best) // 2]
        x_jump = x + mid[0] * speed * PHYSICS_STEP
        result = [round(x_jump, 2)] + list(mid[1])
        memo[key] = result
        return result

    jumps = solve(0.0, 0.0, 0.0, True, 0)
    return jumps is not None, jumps
