"""The run's other worlds, each its own scene with its own pools, level key and controls:

- the sky world ("SkyRun"): the jet pack (held) and its reverse; long gaps to fly over, towers to
  fly above and ceilings to fly under, with the fuel on the HUD;
- the flip world ("FlipRun", flip.py): gravity inversion, the slam and the two teleports.

A world's pieces are laid by the same director, streaming and level table as the first world's;
only the folders, the ball's tuning and the controls differ. The model below is what the check
(check_worlds.py) proves every piece and pair clearable with, and what the auto-player's pilots
play by.
"""

import sys
from dataclasses import dataclass, field

import course as C

# The flight search goes one call deeper per block of steps: a long course needs more than the
# default depth.
sys.setrecursionlimit(max(sys.getrecursionlimit(), 10000))

# Ceiling of the height band (the director's OutOfBounds_max) and its floor.
BAND_TOP = 10.0
BAND_BOTTOM = C.OUT_OF_BOUNDS_MIN
STEP = C.PHYSICS_STEP


@dataclass
class WorldPiece:
    name: str
    size: float
    # Floor surfaces (x0, x1): top at the course's ground height.
    ground: list = field(default_factory=list)
    # Spikes on the floor (x), as the first world's.
    spikes: list = field(default_factory=list)
    # Deadly blocks (x0, x1, y0, y1): towers, ceilings, gates.
    blocks: list = field(default_factory=list)
    # Coins (x, y).
    coins: list = field(default_factory=list)
    checkpoints: list = field(default_factory=lambda: [2])
    # Flip world: surfaces of the ceiling lane (x0, x1), their underside at ROOF_BOTTOM, and spikes
    # hanging from it (x).
    roof: list = field(default_factory=list)
    roof_spikes: list = field(default_factory=list)


def flat(size, *gaps):
    out, x = [], 0.0
    for a, b in sorted(gaps):
        if a > x:
            out.append((x, a))
        x = b
    if x < size:
        out.append((x, size))
    return out


def spike_box(x, hanging=False, roof_bottom=0.0):
    """The bounds of a spike diamond: the check keeps the ball clear of the whole box."""
    h = C.SPIKE_HALF_DIAGONAL
    if hanging:
        cy = roof_bottom - (C.SPIKE_CENTRE_Y - C.GROUND_TOP)
        return (x - h, x + h, cy - h, cy + h)
    return (x - h, x + h, C.SPIKE_CENTRE_Y - h, C.SPIKE_CENTRE_Y + h)


@dataclass
class Course:
    """Pieces end to end in world x: floor and roof surfaces, deadly boxes."""
    floor: list
    roof: list
    kills: list
    end: float

    @staticmethod
    def lay(pieces, roof_bottom=None):
        floor, roof, kills = [], [], []
        x = 0.0
        for p in pieces:
            floor += [(x + a, x + b) for a, b in p.ground]
            roof += [(x + a, x + b) for a, b in p.roof]
            kills += [(x + a, x + b, y0, y1) for a, b, y0, y1 in p.blocks]
            kills += [tuple_shift(spike_box(s), x) for s in p.spikes]
            kills += [tuple_shift(spike_box(s, True, roof_bottom), x) for s in p.roof_spikes]
            x += p.size
        return Course(merge(floor), merge(roof), sorted(kills), x)

    def on(self, surfaces, x):
        return any(a - 1e-6 <= x <= b + 1e-6 for a, b in surfaces)

    def killed(self, x, y, r):
        for (x0, x1, y0, y1) in self.kills:
            if x + r < x0 or x - r > x1:
                continue
            cx, cy = min(max(x, x0), x1), min(max(y, y0), y1)
            if (x - cx) ** 2 + (y - cy) ** 2 < r * r:
                return True
        return False

    def side_hit(self, surfaces, x, below):
        """The ball's centre is past a surface's near edge while on the wrong side of it."""
        if not below:
            return False
        return any(a - C.BALL_RADIUS - C.SAFETY <= x <= b for a, b in surfaces)


def tuple_shift(box, dx):
    return (box[0] + dx, box[1] + dx, box[2], box[3])


def merge(spans):
    spans = sorted(spans)
    out = []
    for a, b in spans:
        if out and a <= out[-1][1] + 1e-6:
            out[-1] = (out[-1][0], max(out[-1][1], b))
        else:
            out.append((a, b))
    return out


# ---- the sky world ----

@dataclass
class SkyBall:
    """The sky world's ball as its scene sets it."""
    gravity: float = C.WORLD_GRAVITY
    jump_speed: float = 1.5
    # A light ball: the flap (jump-forever's impulse of JUMP_SPEED) lifts it by 6 units/s. The
    # thrusts below are per unit of mass, as the ball feels them; the scene sets them times the mass.
    mass: float = 0.25
    fly_speed: float = 56.0
    fly_acceleration: float = 80.0
    fuel_burn: float = 40.0
    max_fuel: float = 100.0

    @property
    def fall(self):
        return self.gravity + self.jump_speed * STEP * C.TUNING["ballExtraPull"]


SKY = SkyBall()
NONE, JET, DIVE = 0, 1, 2


def sky_step(course, ball, speed, s, action):
    """One physics step of the sky ball: (x, y, vy, fuel, on_ground) -> the next, or None when the
    ball dies. The control's impulse comes before the step's gravity (the engine runs every
    physics-step callback, then integrates velocity, then position)."""
    x, y, vy, fuel, on_ground = s
    if action == JET and fuel > 0:
        vy += min(max(vy, 0.0) + ball.fly_acceleration * STEP, ball.fly_speed * STEP)
        fuel = min(max(fuel - ball.fuel_burn * STEP, 0.0), ball.max_fuel)
    elif action == DIVE:
        vy -= ball.fly_speed * STEP
    x += speed * STEP
    vy -= ball.fall * STEP
    if on_ground and vy <= 0 and course.on(course.floor, x):
        y, vy = 0.0, 0.0
    else:
        prev = y
        on_ground = False
        y += vy * STEP
        if vy <= 0 and y <= 0.0 and prev >= -0.08 and course.on(course.floor, x):
            y, vy, on_ground, fuel = 0.0, 0.0, True, ball.max_fuel
    if y < BAND_BOTTOM or y > BAND_TOP:
        return None
    if course.side_hit(course.floor, x, y < -0.08):
        return None
    return (x, y, vy, fuel, on_ground)


# Thrust only where it is needed: the ball lands (and refuels) as often as it can.
SKY_ORDER = (NONE, JET, DIVE)


def fly(course, speed, margin, hold_steps=3, ball=SKY, start=None, horizon=None):
    """A flight through the course: the action held for each block of `hold_steps` steps (a
    person's hands change no faster), keeping `margin` clear of every deadly box. Returns the list
    of actions, or None when there is no way through."""
    r = C.BALL_RADIUS + margin
    s0 = start or (0.0, 0.0, 0.0, ball.max_fuel, True)
    end = course.end if horizon is None else s0[0] + horizon
    failed = set()

    def key(s, k):
        return (k, round(s[1] * 10), round(s[2] * 2), round(s[3] / 5), s[4])

    def go(s, k):
        if s[0] >= end:
            return []
        kk = key(s, k)
        if kk in failed:
            return None
        for a in SKY_ORDER:
            t = s
            for _ in range(hold_steps):
                t = sky_step(course, ball, speed, t, a)
                if t is None or course.killed(t[0], t[1], r):
                    t = None
                    break
                if t[0] >= end:
                    break
            if t is None:
                continue
            rest = go(t, k + 1)
            if rest is not None:
                return [a] + rest
        failed.add(kk)
        return None

    return go(s0, 0)


# ---- pieces, pool by pool ----

def tower(x, top, width=1.2):
    """A deadly column from below the ground up to `top`."""
    return (x - width / 2, x + width / 2, C.GROUND_TOP - 1.0, top)


def ceiling(x0, x1, bottom):
    """A deadly ceiling hanging from above the height band down to `bottom`: flown under, never
    over."""
    return (x0, x1, bottom, BAND_TOP + 1.0)


def arc(x_mid, half, n=5, top=2.5, base=0.5):
    out = []
    for i in range(n):
        u = -1.0 + 2.0 * i / (n - 1)
        out.append((round(x_mid + u * half, 3), round(base + top * (1.0 - u * u), 3)))
    return out


def sky_very_easy():
    return [
        WorldPiece("Hop", 32, ground=flat(32, (12, 20)), coins=arc(16, 4, top=1.5)),
        WorldPiece("LowTower", 32, ground=flat(32), blocks=[tower(16, 1.0)], coins=arc(16, 4, top=2.0)),
        WorldPiece("CoinClimb", 32, ground=flat(32), coins=arc(16, 8, n=7, top=2.5)),
        WorldPiece("Breeze", 28, ground=flat(28, (11, 17)), coins=C.coin_row(6, 22, step=4, y=1.0)),
    ]


def sky_easy():
    return [
        WorldPiece("LongGap", 40, ground=flat(40, (10, 26)), coins=arc(18, 6, n=7, top=2.0)),
        WorldPiece("TowerPair", 40, ground=flat(40), blocks=[tower(14, 2.0), tower(26, 2.5)],
                   coins=arc(14, 3, top=2.5) + arc(26, 3, top=3.0)),
        WorldPiece("Canopy", 40, ground=flat(40), spikes=[20], blocks=[ceiling(12, 28, 2.4)],
                   coins=C.coin_row(14, 26, step=3, y=0.0)),
        WorldPiece("GapTower", 40, ground=flat(40, (10, 18)), blocks=[tower(28, 1.8)],
                   coins=arc(14, 3, top=1.5) + arc(28, 3, top=2.5)),
    ]


def sky_normal():
    return [
        WorldPiece("GapUnderCeiling", 44, ground=flat(44, (12, 30)), blocks=[ceiling(14, 28, 3.2)],
                   coins=C.coin_row(14, 28, step=3.5, y=1.2)),
        WorldPiece("SpikeField", 44, ground=flat(44), spikes=C.spike_run(12, 20),
                   coins=C.coin_row(13, 29, step=4, y=2.0)),
        WorldPiece("Steps", 44, ground=flat(44), blocks=[tower(12, 1.2), tower(21, 2.4), tower(30, 3.6)],
                   coins=[(12, 2.4), (21, 3.6), (30, 4.8)]),
        WorldPiece("WideGap", 44, ground=flat(44, (10, 34)), coins=arc(22, 9, n=7, top=2.5)),
    ]


def sky_hard():
    return [
        WorldPiece("Slalom", 48, ground=flat(48, (10, 38)), blocks=[tower(18, 1.2), ceiling(25, 30, 2.8)],
                   coins=[(18, 2.6), (27.5, 1.4)]),
        WorldPiece("Gauntlet", 48, ground=flat(48), spikes=[16, 22, 28], blocks=[ceiling(12, 34, 2.6)],
                   coins=C.coin_row(14, 32, step=3, y=1.1)),
        WorldPiece("VeryLongGap", 48, ground=flat(48, (8, 40)), blocks=[tower(24, 0.5)],
                   coins=arc(24, 12, n=9, top=3.0)),
        WorldPiece("HighTowers", 44, ground=flat(44, (18, 26)), blocks=[tower(12, 4.0), tower(32, 4.5)],
                   coins=[(12, 5.2), (22, 3.0), (32, 5.7)]),
    ]


def sky_very_hard():
    return [
        WorldPiece("Chasm", 52, ground=flat(52, (8, 44)), blocks=[tower(16, 0.8), ceiling(24, 30, 3.0),
                                                              tower(38, 1.4)],
                   coins=[(16, 2.2), (27, 1.6), (38, 2.8)]),
        WorldPiece("Needle", 48, ground=flat(48, (10, 38)), blocks=[ceiling(14, 34, 3.6), tower(24, 1.0)],
                   coins=C.coin_row(14, 34, step=4, y=2.3)),
        WorldPiece("Marathon", 52, ground=flat(52, (8, 44)), coins=arc(26, 16, n=9, top=3.5)),
        WorldPiece("Comb", 48, ground=flat(48), spikes=C.spike_run(10, 32), blocks=[ceiling(10, 38, 3.4)],
                   coins=C.coin_row(12, 36, step=4, y=1.6)),
    ]


SKY_POOLS = {
    "VeryEasy": sky_very_easy,
    "Easy": sky_easy,
    "Normal": sky_normal,
    "Hard": sky_hard,
    "VeryHard": sky_very_hard,
}


def sky_win():
    return [
        WorldPiece("Finish", 16, ground=flat(16), coins=C.coin_row(4, 12, step=2, y=0.0)),
        WorldPiece("FinishCoins", 16, ground=flat(16), coins=C.coin_row(2, 14, step=1.5, y=1.0)),
    ]


SKY_FOLDER = "Prefabs/Blocks/Sky"
# The worlds' scenes, in build order after the first world's run scene.
SCENES = ["SkyRun", "FlipRun"]


# ---- content: piece templates and scenes ----

SKY_COLOURS = {
    "ground": [0.88, 0.92, 0.98],
    "tower": [0.86, 0.16, 0.16],
    "ceiling": [0.34, 0.36, 0.46],
    "edge": [0.95, 0.2, 0.2],
}


def piece_file(M, p, colours, roof_bottom=None):
    """A world piece as a template file: floor (and roof) surfaces named "SaveBlock" (the ball lands
    on them and refuels), spikes, deadly blocks (a spike marker on a solid box), coins, checkpoints."""
    f = M.File()
    root = f.obj(p.name, components=[M.comp("BlockController", size=p.size)])
    for (a, b) in p.ground:
        surface(M, f, root, a, b, C.GROUND_TOP - M.GROUND_DEPTH / 2, colours["ground"], 1.0)
    for (a, b) in p.roof:
        surface(M, f, root, a, b, roof_bottom + M.GROUND_DEPTH / 2, colours["roof"], -1.0)
    for x in p.spikes:
        M.spike(f, root, x)
    for x in p.roof_spikes:
        s = C.SPIKE_SIDE
        f.obj("Spike", parent=root, tag="Spike", pos=[x, roof_bottom - (C.SPIKE_CENTRE_Y - C.GROUND_TOP), 0],
              rot=[0, 0, 45], scale=[s, s, s],
              components=[M.comp("BoxCollider"), M.comp("SpikeController"), M.mesh("Cube", M.COLOURS["spike"])])
    for (x0, x1, y0, y1) in p.blocks:
        deadly_block(M, f, root, x0, x1, y0, y1, colours)
    for (x, y) in p.coins:
        M.coin(f, root, x, y)
    for x in p.checkpoints:
        M.checkpoint(f, root, x)
    return f


def surface(M, f, root, x0, x1, centre_y, colour, side):
    """A surface the ball rolls on: a box, and the trigger volume on its open side (above a floor,
    below a roof) that the ball rolls through, as the first world's ground has."""
    block = f.obj("SaveBlock", parent=root, pos=[(x0 + x1) / 2, centre_y, 0],
                  scale=[x1 - x0, M.GROUND_DEPTH, M.TRACK_WIDTH],
                  components=[M.comp("BoxCollider"), M.mesh("Cube", colour)])
    f.obj("SaveBlock", parent=block, pos=[0, side, 0], scale=[1, 1, 1],
          components=[M.comp("BoxCollider", isTrigger=True)])


def deadly_block(M, f, root, x0, x1, y0, y1, colours):
    """A block that kills on touch. A ceiling (reaching above the height band) is drawn as a dark
    mass with a red edge where it kills a ball flying up into it; a tower is red all over; a gate
    (thin, floor to sky) glows."""
    top = min(y1, BAND_TOP + 1.0)
    if x1 - x0 < 0.5:
        f.obj("Gate", parent=root, pos=[(x0 + x1) / 2, (y0 + top) / 2, 0], scale=[x1 - x0, top - y0, M.TRACK_WIDTH],
              components=[M.comp("BoxCollider"), M.comp("SpikeController"),
                          M.mesh("Cube", colours.get("gate", colours["tower"]), lit=False)])
        return
    hanging = y1 > BAND_TOP
    block = f.obj("Ceiling" if hanging else "Tower", parent=root, pos=[(x0 + x1) / 2, (y0 + top) / 2, 0],
                  scale=[x1 - x0, top - y0, M.TRACK_WIDTH],
                  components=[M.comp("BoxCollider"), M.comp("SpikeController"),
                              M.mesh("Cube", colours["ceiling"] if hanging else colours["tower"])])
    if hanging:
        # The red edge, just below the mass (it has no collider of its own).
        edge = 0.18 / (top - y0)
        f.obj("Edge", parent=block, pos=[0, -0.5 + edge / 2, 0], scale=[1.01, edge, 1.02],
              components=[M.mesh("Cube", colours["edge"], lit=False)])


def by_name(f, name):
    return next(o for o in f.objects if o["name"] == name)


def component(o, type_):
    return next(c for c in o.get("components", []) if c["type"] == type_)


def remove_tree(f, root):
    """Removes an object and everything under it from a scene file."""
    gone = {root["id"]}
    changed = True
    while changed:
        changed = False
        for o in f.objects:
            if o.get("parent") in gone and o["id"] not in gone:
                gone.add(o["id"])
                changed = True
    f.objects = [o for o in f.objects if o["id"] not in gone]


def style_button(M, f, ui, name, caption, keys_text, pos, size, colour, anchor=(0, 0)):
    """The button and its label of keys (the control writes them from the bindings; `keys_text` is
    what the defaults show)."""
    b = f.obj(name, parent=ui, components=[M.rect(anchor, anchor, pos, size), M.comp("Image", color=list(colour))])
    # Caption above, keys below, apart even with the text at twice its size.
    f.obj(name + "Label", parent=b, components=[M.rect((0, 0.42), (1, 1), (0, 0), (0, 0)),
                                                M.text(caption, 28, (1, 1, 1), "MiddleCenter", True)])
    keys = f.obj(name + "Keys", parent=b, components=[M.rect((0, 0), (1, 0.4), (0, 0), (0, 0)),
                                                      M.text(keys_text, 16, (1, 1, 1), "MiddleCenter")])
    return b, keys


def world_scene(M, level_key, folder, pieces, hint_mode, hint, ball_fields, controls, test_pool, hint_y=-290):
    """The first world's run scene with this world's course, ball and controls: the single jump and
    the shot are not this world's; its own controls sit bottom right, where the shot's was, the
    first in the corner."""
    f = M.run_scene()
    remove_tree(f, by_name(f, "Jump Control"))
    remove_tree(f, by_name(f, "Fire Control"))
    remove_tree(f, by_name(f, "FireButton"))
    hint_label = by_name(f, "Hint")
    component(hint_label, "Text")["fields"]["text"] = hint
    # Written again from the bindings: this world's actions and their keys.
    component(hint_label, "ControlsHint")["fields"]["mode"] = hint_mode
    # Narrower than the first world's, clear of the controls and of PLAY.
    component(hint_label, "RectTransform")["fields"].update(sizeDelta=[560, 80], anchoredPosition=[0, hint_y])
    ball = by_name(f, "Ball")
    component(ball, "PlayerController")["fields"].update(ball_fields)
    director = component(by_name(f, "Director"), "GameSceneManager")["fields"]
    director["levelKey"] = level_key
    director["poolFolders"] = [f"{folder}/{band}" for band in ("VeryEasy", "Easy", "Normal", "Hard", "VeryHard")] + \
        [C.COURSE_FOLDERS["Hazards"]]
    director["winPieces"] = [f"{folder}/Win/{p.name}" for p in pieces["Win"]]
    director["TestBlockPrefabs"] = [f"{folder}/VeryHard/{p.name}" for p in test_pool]
    director["OutOfBounds_max"] = BAND_TOP
    ui = by_name(f, "Canvas")
    player_id = component(ball, "PlayerController")["id"]
    for (name, caption, action, keys, press, hold, colour, place) in controls:
        # place: (corner, column from it, row from the bottom); two columns a corner fit an
        # upright phone's canvas with both corners in use.
        corner, col, row = place
        x = 90 + col * 165
        b, keys_label = style_button(M, f, ui, name + "Button", caption, " / ".join(keys),
                                     (x if corner == "left" else -x, 160 + row * 135), (150, 120), colour,
                                     anchor=(0, 0) if corner == "left" else (1, 0))
        f.obj(name + " Control", parent=ui, components=[M.comp(
            "StyleControl", onPress=[{"target": player_id, "operation": op} for op in press],
            onHold=[{"target": player_id, "operation": op} for op in hold], action=action, button=b["id"],
            keysLabel=M.cid(keys_label, "Text"))])
    return f, ui, player_id


def sky_scene(M):
    pieces = {name: make() for name, make in SKY_POOLS.items()}
    pieces["Win"] = sky_win()
    f, ui, player_id = world_scene(
        M, "SkyLevel", SKY_FOLDER, pieces, "sky",
        "Hold JET (Space or Up) to fly, DIVE (Down or S) to drop, FLAP (W) without fuel; landing refuels",
        {"JUMP_SPEED": SKY.jump_speed, "FLY_SPEED": SKY.fly_speed * SKY.mass,
         "FLY_ACCELERATION": SKY.fly_acceleration * SKY.mass, "dFuel": SKY.fuel_burn, "maxFuel": SKY.max_fuel},
        [("Jet", "JET", "jet", ("Space", "Up"), [], ["ProcessInputJetPack"], (0.95, 0.55, 0.15, 0.85),
          ("right", 0, 0)),
         ("Dive", "DIVE", "dive", ("Down", "S"), [], ["ProcessInputReverseJetPack"], (0.25, 0.45, 0.85, 0.85),
          ("right", 1, 0)),
         ("Flap", "FLAP", "flap", ("W",), ["ProcessInputJump4ever"], [], (0.3, 0.7, 0.4, 0.85), ("left", 0, 0))],
        pieces["VeryHard"])
    component(by_name(f, "Ball"), "Rigidbody")["fields"]["mass"] = SKY.mass
    # The fuel, top left under the coins: a bar and the amount left.
    gauge = f.obj("Fuel", parent=ui, components=[M.rect((0, 1), (0, 1), (150, -112), (240, 20)),
                                                 M.comp("Image", color=[0, 0, 0, 0.45])])
    area = f.obj("Fuel Fill Area", parent=gauge, components=[M.rect((0, 0), (1, 1), (0, 0), (0, 0))])
    fill = f.obj("Fuel Fill", parent=area, components=[M.rect((0, 0), (0, 1), (0, 0), (0, 0)),
                                                       M.comp("Image", color=[1, 0.55, 0.15, 1])])
    gauge["components"].append({"type": "Slider", "id": f.new_id(), "fields": {
        "minValue": 0, "maxValue": 1, "value": 1, "fillRect": M.cid(fill, "RectTransform")}})
    shown = M.label(f, ui, "FuelText", "FUEL 100", (0, 1), (150, -142), (240, 32), font=24, bold=True,
                    colour=(1, 0.75, 0.4))
    f.obj("Fuel Gauge", components=[M.comp("FuelGauge", player=player_id, bar=M.cid(gauge, "Slider"),
                                           label=M.cid(shown, "Text"))])
    return f, pieces


def flip_scene(M):
    import flip as F
    pieces = {name: make() for name, make in F.POOLS.items()}
    pieces["Win"] = F.win()
    ball = F.FLIP
    f, ui, player_id = world_scene(
        M, "FlipLevel", F.FLIP_FOLDER, pieces, "flip",
        "FLIP (Space or Up) gravity, BLINK (Right or D) through gates, HOP (W), LIFT (E), SLAM (Down or S)",
        {"JUMP_SPEED": ball.jump_speed, "minGravity": -ball.gravity},
        [("Flip", "FLIP", "flip", ("Space", "Up"), ["ProcessInputInvertGravity"], [], (0.55, 0.25, 0.75, 0.85),
          ("left", 0, 0)),
         ("Hop", "HOP", "hop", ("W",), [], [], (0.95, 0.55, 0.15, 0.85), ("left", 1, 0)),
         ("Blink", "BLINK", "blink", ("Right", "D"), ["TeleportForward"], [], (0.1, 0.65, 0.7, 0.85),
          ("right", 0, 0)),
         ("Slam", "SLAM", "slam", ("Down", "S"), ["ProcessVoidLand"], [], (0.75, 0.3, 0.2, 0.85), ("right", 1, 0)),
         ("Lift", "LIFT", "lift", ("E",), ["TeleportUpward"], [], (0.25, 0.45, 0.85, 0.85), ("right", 0, 1))],
        pieces["VeryHard"], hint_y=-30)  # between the title and PLAY: the controls fill both corners
    # There it lies over the course, the ball and the coins: an edge keeps every letter readable.
    component(by_name(f, "Hint"), "Text")["fields"].update(outlineColor=[0.05, 0.07, 0.16, 0.9], outlineWidth=2)
    ball_obj = by_name(f, "Ball")
    component(ball_obj, "Rigidbody")["fields"]["mass"] = ball.mass
    # The hop: the two-charge jump, with a lift off whichever lane the ball is on as its motion.
    hop = f.obj("Charged Jump", components=[M.comp("ChargedJump", player=player_id, height=ball.hop_height)])
    hop_control = component(by_name(f, "Hop Control"), "StyleControl")["fields"]
    hop_control["onPress"] = [{"target": M.cid(hop, "ChargedJump"), "operation": "Jump"}]
    return f, pieces


FLIP_COLOURS = {
    "ground": [0.55, 0.58, 0.72],
    "roof": [0.62, 0.52, 0.74],
    "tower": [0.86, 0.16, 0.16],
    "ceiling": [0.22, 0.20, 0.32],
    "edge": [0.22, 0.20, 0.32],
    "gate": [0.3, 0.95, 1.0],
}


# The run's worlds on the level selection: caption, button name and level key, the first world's
# first (its button keeps the name it had when it was the only one).
WORLDS = [("BALL RUN", "ContinueButton", "ItsLeveln"), ("SKY WORLD", "SkyButton", "SkyLevel"),
          ("FLIP WORLD", "FlipButton", "FlipLevel")]


def level_entries(first_index):
    """The level selection's entries for the run's worlds, at their build indexes from the first
    world's run scene on."""
    return [(caption, first_index + i, name) for i, (caption, name, _) in enumerate(WORLDS)]


def list_worlds(M, f):
    """Lays the level selection out as a list of the worlds, each button showing under its caption
    the level it will start, and the other entries below."""
    ui = by_name(f, "Canvas")
    buttons = [o for o in f.objects if o.get("parent") == ui["id"] and any(c["type"] == "Button" for c in o["components"])]
    for i, b in enumerate(buttons):
        component(b, "RectTransform")["fields"].update(anchoredPosition=[0, 128 - i * 104], sizeDelta=[420, 96])
    area = dict(anchorMin=[0, 0], anchorMax=[1, 0.42], anchoredPosition=[0, 0], sizeDelta=[0, 0])
    for i, (caption, name, key) in enumerate(WORLDS):
        button = by_name(f, name)
        caption_label = by_name(f, name + "Label")
        component(caption_label, "RectTransform")["fields"].update(anchorMin=[0, 0.42], anchorMax=[1, 1])
        component(caption_label, "Text")["fields"]["fontSize"] = 26
        if i == 0:
            # The first world's level line, made for the level selection of one world.
            shown = by_name(f, "Continue Level")
            shown["parent"] = button["id"]
        else:
            shown = M.label(f, button, name.replace("Button", " Level"), "LEVEL 1", (0, 0), (0, 0), (0, 0), bold=True)
            f.obj(name.replace("Button", " Level Text"),
                  components=[M.comp("ContinueLevelText", label=M.cid(shown, "Text"), key=key)])
        component(shown, "RectTransform")["fields"].update(area)
        component(shown, "Text")["fields"].update(fontSize=18, color=[1, 0.85, 0.3, 1])


def write_worlds(M, out):
    """Writes the worlds' piece templates and scenes under the asset folder `out`; the scenes'
    names, for the build list."""
    import os
    res = os.path.join(out, "Resources")
    scenes = os.path.join(out, "scenes")
    f, pieces = sky_scene(M)
    for band, ps in pieces.items():
        for p in ps:
            piece_file(M, p, SKY_COLOURS).write(os.path.join(res, *SKY_FOLDER.split("/"), band, p.name + ".json"))
    M.scene_audio(f, M.RUN_MUSIC).write(os.path.join(scenes, "SkyRun.json"))
    import flip as F
    f, pieces = flip_scene(M)
    for band, ps in pieces.items():
        for p in ps:
            piece = flip_piece(M, F, p)
            piece.write(os.path.join(res, *F.FLIP_FOLDER.split("/"), band, p.name + ".json"))
    M.scene_audio(f, M.RUN_MUSIC).write(os.path.join(scenes, "FlipRun.json"))


def flip_piece(M, F, p):
    """A flip-world piece: its lanes and, over each roof span, the deadly mass the roof hangs from
    (drawn as a dark band on the roof: the sky above it stays open)."""
    f = piece_file(M, p, FLIP_COLOURS, roof_bottom=F.ROOF_BOTTOM)
    root = f.objects[0]
    for a, b in p.roof:
        x0, x1, y0, y1 = F.storm(a, b)
        mass = f.obj("Storm", parent=root, pos=[(x0 + x1) / 2, (y0 + y1) / 2, 0], scale=[x1 - x0, y1 - y0, M.TRACK_WIDTH],
                     components=[M.comp("BoxCollider"), M.comp("SpikeController")])
        band = 0.5 / (y1 - y0)
        f.obj("StormBand", parent=mass, pos=[0, -0.5 + band / 2, 0], scale=[1, band, 1],
              components=[M.mesh("Cube", FLIP_COLOURS["ceiling"])])
    return f
