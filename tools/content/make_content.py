"""Writes the ball-run content under assets/: course-piece templates, effect templates and the
scenes MainMenu, LevelSelection and Run. Run from anywhere: python3 tools/content/make_content.py
(add --check to prove every piece and pair clearable first), and commit what it writes: CI
regenerates it (scripts/check-content.py) and fails when the committed files differ."""

import argparse
import json
import math
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(__file__))

import course as C  # noqa: E402
import enemies as E  # noqa: E402
import store as S  # noqa: E402
import worlds as W  # noqa: E402
from pieces import POOLS, win  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")

COLOURS = {
    "SaveBlock": [0.32, 0.40, 0.55],
    "NoPointsBound": [0.50, 0.36, 0.66],
    "Bound": [0.25, 0.78, 0.42],
    "crumble": [0.72, 0.48, 0.26],
    "spike": [0.86, 0.16, 0.16],
    "coin": [1.0, 0.82, 0.15],
    "coin_face": [1.0, 0.84, 0.22],
    "gold": [1.0, 0.75, 0.1],
    "stone": [0.45, 0.47, 0.55],
    "cloud": [0.93, 0.95, 1.0],
    "bullet": [1.0, 0.95, 0.55],
    # The hazard row behind the lane is dimmed and desaturated: only the lane's bright spikes kill.
    "far_spike": [0.52, 0.36, 0.38],
    "far_blade": [0.55, 0.56, 0.62],
    "far_stone": [0.40, 0.42, 0.48],
    "far_wood": [0.42, 0.33, 0.27],
    "leaf": [0.30, 0.52, 0.32],
    "sapling": [0.35, 0.80, 0.35],
    "balloon": [0.80, 0.45, 0.55],
    "house": [0.70, 0.62, 0.52],
    "roof": [0.50, 0.28, 0.25],
    "block": [0.45, 0.50, 0.62],
    "post": [0.92, 0.92, 0.95],
    "checker_dark": [0.12, 0.12, 0.14],
    "pennant": [0.30, 0.85, 0.45],
}

# A soft shadow on the ground: see-through and unlit, so it darkens whatever it lies on.
SHADOW = [0.02, 0.02, 0.06, 0.35]

# Colours a grove's trees and a balloon field draw from.
LEAF_TINTS = [[0.28, 0.50, 0.30, 1], [0.36, 0.55, 0.28, 1], [0.24, 0.44, 0.36, 1], [0.42, 0.52, 0.30, 1]]
BALLOON_TINTS = [[0.80, 0.45, 0.55, 1], [0.50, 0.58, 0.80, 1], [0.82, 0.72, 0.42, 1], [0.55, 0.72, 0.55, 1]]

# Ground boxes are 1 unit deep below the surface and 3 wide across the track.
GROUND_DEPTH = 1.0
TRACK_WIDTH = 3.0


class File:
    """One scene or template file: objects with ids unique within the file."""

    def __init__(self):
        self.objects = []
        self.next_id = 1

    def new_id(self):
        i = self.next_id
        self.next_id += 1
        return i

    def obj(self, name, parent=None, tag=None, pos=None, rot=None, scale=None, components=(), active=True,
            template=None, overrides=None):
        o = {"id": self.new_id(), "name": name}
        if template:
            o["template"] = template
        if tag:
            o["tag"] = tag
        if not active:
            o["active"] = False
        if parent is not None:
            o["parent"] = parent["id"]
        t = {}
        if pos is not None:
            t["position"] = [round(v, 4) for v in pos]
        if rot is not None:
            t["rotation"] = rot
        if scale is not None:
            t["scale"] = [round(v, 4) for v in scale]
        if t:
            o["transform"] = t
        comps = []
        for c in components:
            c = dict(c)
            if "id" not in c:
                c["id"] = self.new_id()
            comps.append(c)
        if comps:
            o["components"] = comps
        if overrides:
            o["overrides"] = overrides
        self.objects.append(o)
        return o

    def write(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            json.dump({"objects": self.objects}, f, indent=1)
            f.write("\n")


def comp(type_, **fields):
    c = {"type": type_}
    if fields:
        c["fields"] = fields
    return c


def cid(o, type_):
    """The id of an object's first component of a type."""
    for c in o.get("components", []):
        if c["type"] == type_:
            return c["id"]
    raise KeyError(type_)


def mesh(kind="Cube", colour=(1, 1, 1), lit=True):
    return comp("MeshRenderer", mesh=kind, color=list(colour), lit=lit)


# ---- course pieces ----

def ground_block(f, root, x0, x1, kind, name=None):
    length = x1 - x0
    block = f.obj(name or kind, parent=root, pos=[(x0 + x1) / 2, C.GROUND_TOP - GROUND_DEPTH / 2, 0],
                  scale=[length, GROUND_DEPTH, TRACK_WIDTH],
                  components=[comp("BoxCollider"), mesh("Cube", COLOURS[kind])])
    # The volume the ball rolls through just above the surface, so the ball's trigger test sees
    # the same name as its contact test.
    f.obj(name or kind, parent=block, pos=[0, 1.0, 0], scale=[1, 1, 1],
          components=[comp("BoxCollider", isTrigger=True)])
    return block


def crumble_blocks(f, root, x0, x1, n):
    step = (x1 - x0) / n
    for i in range(n):
        a = x0 + i * step
        f.obj("NoPointsBound", parent=root, pos=[a + step / 2, C.GROUND_TOP - GROUND_DEPTH / 2, 0],
              scale=[step * 0.96, GROUND_DEPTH, TRACK_WIDTH],
              components=[comp("Rigidbody", isKinematic=True, useGravity=False, constraints=112),
                          comp("BoxCollider"), comp("DestroyableBlock"), mesh("Cube", COLOURS["crumble"])])


def shadow_blob(f, parent, pos, size, rot=None, name="Shadow"):
    """A flat see-through disc (size: its world x, z diameters over a parent of scale 1)."""
    return f.obj(name, parent=parent, pos=pos, rot=rot, scale=[size[0], 0.01, size[1]],
                 components=[comp("MeshRenderer", mesh="Cylinder", color=SHADOW, lit=False)])


def spike(f, root, x, z=0.0, name="Spike", colour="spike", shadow=True):
    """A spike: it kills the ball, and the tag lets the ball's shot break it. Its shadow on the
    ground is its child, so it goes when a shot breaks the spike."""
    s = C.SPIKE_SIDE
    o = f.obj(name, parent=root, tag="Spike", pos=[x, C.SPIKE_CENTRE_Y, z], rot=[0, 0, 45], scale=[s, s, s],
              components=[comp("BoxCollider"), comp("SpikeController"), mesh("Cube", COLOURS[colour])])
    if shadow:
        # Undo the spike's turn and scale: flat on the ground just below the diamond's centre.
        dy = (C.GROUND_TOP + 0.012 - C.SPIKE_CENTRE_Y) * math.sqrt(0.5) / s
        shadow_blob(f, o, [dy, dy, 0], [0.95 / s, 0.7 / s], rot=[0, 0, -45])


def moving_spike(f, root, x, kind):
    """A lane spike on a patrol: across the lane ("slide") or up and down ("piston"). Its body floats
    clear of the ground and moves only along its patrol."""
    y, _, _ = C.moving_spike(kind)
    s = C.SPIKE_SIDE
    if kind == "slide":
        patrol, mass, frozen = "SpikeHorizontal", C.SLIDING_SPIKE_MASS, 2 | 4 | 16 | 32 | 64
    else:
        patrol, mass, frozen = "SpikeVertical", C.PISTON_SPIKE_MASS, 2 | 8 | 16 | 32 | 64
    f.obj("SlidingSpike" if kind == "slide" else "PistonSpike", parent=root, tag="Spike", pos=[x, y, 0],
          rot=[0, 0, 45], scale=[s, s, s],
          components=[comp("Rigidbody", mass=mass, useGravity=False, drag=0, constraints=frozen), comp("BoxCollider"),
                      comp("SpikeController"), comp(patrol, PATROL_FORCE=C.PATROL_FORCE), mesh("Cube", COLOURS["spike"])])


def coin(f, root, x, y):
    """A coin: a gold disc facing the camera, turned a little so its rim shows, with a darker
    face inset on its front. The pick-up sphere is the coin's own, the disc only its look."""
    c = f.obj("Coin", parent=root, pos=[x, y, 0], scale=[0.55, 0.55, 0.55],
              components=[comp("SphereCollider", isTrigger=True, radius=0.9),
                          comp("CoinCollectable", dustCloud="Prefabs/Effects/CoinDust")])
    # The cylinder's axis (y) turned to point at the camera (-z).
    disc = f.obj("Disc", parent=c, rot=[90, 25, 0], scale=[1.35, 0.09, 1.35],
                 components=[mesh("Cylinder", COLOURS["coin"])])
    # The sun shines from behind the course, so a lit face towards the camera would sit in shade:
    # the face glows instead, the rim takes the light.
    f.obj("Face", parent=disc, pos=[0, -0.6, 0], scale=[0.8, 0.5, 0.8],
          components=[mesh("Cylinder", COLOURS["coin_face"], lit=False)])


def checkpoint(f, root, x):
    f.obj("Checkpoint", parent=root, pos=[x, 0, 0], scale=[1, 2, TRACK_WIDTH],
          components=[comp("BoxCollider", isTrigger=True), comp("Checkpoints")])
    # A small pennant on a short post behind the track, so a player sees where a revive brings
    # them back.
    flag = f.obj("Flag", parent=root, pos=[x, C.GROUND_TOP, TRACK_WIDTH / 2 + 0.25])
    f.obj("Post", parent=flag, pos=[0, 0.8, 0], scale=[0.16, 0.8, 0.16], components=[mesh("Cylinder", COLOURS["post"])])
    f.obj("Pennant", parent=flag, pos=[0.38, 1.35, 0], scale=[0.6, 0.4, 0.06],
          components=[mesh("Cube", COLOURS["pennant"])])


def piece_file(p):
    f = File()
    root = f.obj(p.name, components=[comp("BlockController", size=p.size)])
    for (a, b, kind) in p.ground:
        ground_block(f, root, a, b, kind)
    for (a, b, n) in p.crumble:
        crumble_blocks(f, root, a, b, n)
    for x in p.spikes:
        spike(f, root, x)
    for (x, kind) in p.moving_spikes:
        moving_spike(f, root, x, kind)
    for (x, y) in p.coins:
        coin(f, root, x, y)
    for x in p.checkpoints:
        checkpoint(f, root, x)
    for (kind, x, y, z, sx, sy, sz, colour) in p.props:
        f.obj("Prop", parent=root, pos=[x, y, z], scale=[sx, sy, sz], components=[mesh(kind, COLOURS[colour])])
    # The wall is felt, not seen (it stops the ball's shots); the finish gate shows where it is.
    for (x, y, z, sx, sy, sz) in p.walls:
        f.obj("Gate", parent=root, tag="Wall", pos=[x, y, z], scale=[sx, sy, sz],
              components=[comp("BoxCollider", isTrigger=True)])
        finish_gate(f, root, x)
    for x in p.saplings:
        sapling(f, root, x)
    return f


def finish_gate(f, root, x):
    """An arch at the finish, facing the camera just behind the track so it never hides the ball:
    a post either side of the finish line, a chequered banner across their tops and a chequered
    line on the track. The chequers are unlit: they read the same in every light."""
    gate = f.obj("FinishGate", parent=root, pos=[x, C.GROUND_TOP, 0])
    z = TRACK_WIDTH / 2 + 0.35
    width, height = 4.4, 3.8
    for dx in (-width / 2, width / 2):
        f.obj("Post", parent=gate, pos=[dx, height / 2, z], scale=[0.3, height / 2, 0.3],
              components=[mesh("Cylinder", COLOURS["post"])])
        f.obj("Knob", parent=gate, pos=[dx, height + 0.2, z], scale=[0.45, 0.45, 0.45],
              components=[mesh("Sphere", COLOURS["gold"])])
        shadow_blob(f, gate, [dx, 0.012, z], [0.8, 0.8])
    cells, rows, cell = 10, 2, width / 10
    for r in range(rows):
        for i in range(cells):
            colour = "post" if (i + r) % 2 == 0 else "checker_dark"
            f.obj("Banner", parent=gate, pos=[-width / 2 + cell * (i + 0.5), height - 0.3 - cell * r, z],
                  scale=[cell, cell, 0.1], components=[mesh("Cube", COLOURS[colour], lit=False)])
    lane_cells = 6
    depth = TRACK_WIDTH / lane_cells
    for r in range(2):
        for i in range(lane_cells):
            colour = "post" if (i + r) % 2 == 0 else "checker_dark"
            f.obj("Line", parent=gate, pos=[(r - 0.5) * depth, 0.006, -TRACK_WIDTH / 2 + depth * (i + 0.5)],
                  scale=[depth, 0.01, depth], components=[mesh("Cube", COLOURS[colour], lit=False)])


def sapling(f, root, x):
    """A young tree in the lane: the ball rolls through it, a bullet breaks it."""
    tree = f.obj("Sapling", parent=root, tag="Tree", pos=[x, C.GROUND_TOP + 0.6, 0], scale=[0.5, 1.2, 0.5],
                 components=[comp("BoxCollider", isTrigger=True)])
    f.obj("Stem", parent=tree, pos=[0, -0.2, 0], scale=[0.25, 0.6, 0.25], components=[mesh("Cylinder", COLOURS["far_wood"])])
    f.obj("Leaves", parent=tree, pos=[0, 0.25, 0], scale=[1.3, 0.55, 1.3], components=[mesh("Sphere", COLOURS["sapling"])])


def hazard_pieces():
    """The hazard row: scenery beside and behind the track (z away from the ball's lane), so it never
    blocks the main row; its moving parts carry no colliders and keep clear of the track's edge
    (z = 1.5), and everything in it is dimmer than the lane."""
    out = []
    f = File()
    root = f.obj("Pillars", components=[comp("BlockController", size=24)])
    for x in (4, 12, 20):
        f.obj("Pillar", parent=root, pos=[x, 1.5, 6], scale=[1.2, 5, 1.2], components=[mesh("Cylinder", COLOURS["stone"])])
    out.append(("Pillars", f))

    f = File()
    root = f.obj("SpikeLedge", components=[comp("BlockController", size=32)])
    f.obj("Ledge", parent=root, pos=[16, -1.2, 6], scale=[30, 1, 2], components=[mesh("Cube", COLOURS["stone"])])
    for x in C.spike_run(8, 4) + C.spike_run(22, 3):
        spike(f, root, x, z=6, name="LedgeSpike", colour="far_spike", shadow=False)
    out.append(("SpikeLedge", f))

    f = File()
    root = f.obj("Clouds", components=[comp("BlockController", size=40)])
    # Low in the sky and far back: clear of the score and labels at the top of the screen.
    for i, (x, y, z, s) in enumerate(((6, 5, 16, 3), (18, 6, 22, 4), (31, 4.5, 14, 2.5))):
        cloud(f, root, [x, y, z], s, i)
    out.append(("Clouds", f))

    # Pendulum blades under a beam: each pivot turns its body about x (across the track), 200
    # degrees and back; a blade hangs 2.2 below the pivot at z = 8, so its tip stays behind z = 5.8.
    f = File()
    root = f.obj("Pendulums", components=[comp("BlockController", size=32)])
    f.obj("Beam", parent=root, pos=[16, 4.2, 8], scale=[28, 0.4, 0.4], components=[mesh("Cube", COLOURS["far_wood"])])
    for x in (6, 16, 26):
        pivot = f.obj("Pivot", parent=root, pos=[x, 4.0, 8],
                      components=[comp("Rigidbody", isKinematic=True, useGravity=False), comp("PendulumAxe")])
        f.obj("Rod", parent=pivot, pos=[0, -1.1, 0], scale=[0.12, 2.2, 0.12], components=[mesh("Cube", COLOURS["far_wood"])])
        f.obj("Blade", parent=pivot, pos=[0, -2.2, 0], rot=[0, 0, 45], scale=[0.9, 0.9, 0.2],
              components=[mesh("Cube", COLOURS["far_blade"])])
    out.append(("Pendulums", f))

    # Spinners: crosses turning in the x-y plane on posts behind the track.
    f = File()
    root = f.obj("Spinners", components=[comp("BlockController", size=30)])
    for i, x in enumerate((7, 15, 23)):
        # From below the track's level up to the hub, not past it: a post that ends in the spinner.
        f.obj("Post", parent=root, pos=[x, 0.4, 7.5], scale=[0.4, 1.8, 0.4], components=[mesh("Cylinder", COLOURS["far_stone"])])
        hub = f.obj("Spinner", parent=root, pos=[x, 2.2, 7],
                    components=[comp("Rotator", speedX=0, speedY=0, speedZ=150 if i % 2 == 0 else -220)])
        f.obj("Arm", parent=hub, scale=[2.6, 0.25, 0.25], components=[mesh("Cube", COLOURS["far_blade"])])
        f.obj("Arm", parent=hub, scale=[0.25, 2.6, 0.25], components=[mesh("Cube", COLOURS["far_blade"])])
    out.append(("Spinners", f))

    # Pulsing columns: heights swing between 1 and at most 8 units; the scene's first pulse is sane.
    f = File()
    root = f.obj("PulsingColumns", components=[comp("BlockController", size=28)])
    for x in (4, 9, 14, 19, 24):
        f.obj("Column", parent=root, pos=[x, -1.0, 7], scale=[1, 2, 1],
              components=[comp("CubeScaler", scaleHeight=3, startHeight=2, scaleSpeed=3), mesh("Cube", COLOURS["far_stone"])])
    out.append(("PulsingColumns", f))

    # Boulders roll towards the ball along a trough behind the track; they are the piece's children,
    # so they go with it.
    f = File()
    root = f.obj("Boulders", components=[comp("BlockController", size=36)])
    f.obj("Trough", parent=root, pos=[18, -1.0, 7], scale=[34, 0.5, 2], components=[mesh("Cube", COLOURS["far_stone"])])
    for (x, speed) in ((20, 4), (34, 6)):
        boulder = f.obj("Boulder", parent=root, pos=[x, 0.0, 7],
                        components=[comp("Boulder", Speed=speed),
                                    # Turning about z as fast as it rolls (degrees per second for a 0.75 radius).
                                    comp("Rotator", speedX=0, speedY=0, speedZ=round(speed / 0.75 * 57.2958, 1))])
        f.obj("Rock", parent=boulder, scale=[1.5, 1.5, 1.5], components=[mesh("Sphere", COLOURS["far_stone"])])
        f.obj("Band", parent=boulder, scale=[1.55, 0.3, 1.55], components=[mesh("Sphere", COLOURS["far_wood"])])
    out.append(("Boulders", f))

    # Lifts: heavy platforms pushed up and down (1.5 s each way, about 1.7 units), free of gravity.
    f = File()
    root = f.obj("Lifts", components=[comp("BlockController", size=30)])
    # A floor under them takes their shadows.
    f.obj("PitFloor", parent=root, pos=[15, -1.5, 7], scale=[28, 1, 6],
          components=[comp("BoxCollider"), mesh("Cube", COLOURS["far_stone"])])
    for (x, lo, hi) in ((6, 0.6, 1.0), (15, 0.0, 0.4), (24, 0.6, 1.0)):
        lift = f.obj("Lift", parent=root, pos=[x, 1.0, 7], scale=[3, 0.4, 2],
                     components=[comp("Rigidbody", mass=10, useGravity=False, constraints=2 | 8 | 16 | 32 | 64),
                                 comp("BlockMovesVertical", PATROL_TIME=1.5, PATROL_FORCE=1500, minRandomRange=lo,
                                      maxRandomRange=hi),
                                 mesh("Cube", COLOURS["far_wood"])])
        f.obj("Shadow", parent=lift, pos=[0, -0.5, 0], scale=[0.9, 0.01, 0.9],
              components=[comp("MeshRenderer", mesh="Cube", color=SHADOW, lit=False),
                          comp("DropShadow", maxHeight=8, smallestScale=0.6)])
    # A spike shuttle across the back, on the same patrol as the lane's sliding spikes but harmless here.
    f.obj("Shuttle", parent=root, pos=[28, 0.2, 9], rot=[0, 0, 45], scale=[0.7, 0.7, 0.7],
          components=[comp("Rigidbody", mass=10, useGravity=False, constraints=2 | 4 | 16 | 32 | 64),
                      comp("SpikeHorizontal", PATROL_FORCE=1500), mesh("Cube", COLOURS["far_spike"])])
    out.append(("Lifts", f))

    # A cloud that paces the ball ahead of it while the piece lasts.
    f = File()
    root = f.obj("PacingCloud", components=[comp("BlockController", size=24)])
    pacer = f.obj("Cloud", parent=root, pos=[12, 6.5, 20],
                  components=[comp("TransformController", x=10, y=6.5, z=20, frequency=0)])
    puffs(f, pacer, 3.2, 1)
    out.append(("PacingCloud", f))

    # A grove of spawned, tinted trees; the copies hang under the spawner and go with the piece.
    f = File()
    root = f.obj("Grove", components=[comp("BlockController", size=32)])
    f.obj("Grass", parent=root, pos=[16, -1.2, 9], scale=[30, 1, 6], components=[mesh("Cube", COLOURS["leaf"])])
    f.obj("Trees", parent=root, pos=[16, 0, 9],
          components=[comp("SpawnRandom", Treeprefabs=[f"{SCENERY}/Pine", f"{SCENERY}/Oak"], size=[28, -0.7, 4],
                           numberOfObjects=14)])
    out.append(("Grove", f))

    # A town: one building drawn per lot.
    f = File()
    root = f.obj("Town", components=[comp("BlockController", size=36)])
    f.obj("Street", parent=root, pos=[18, -1.2, 9], scale=[34, 1, 5], components=[mesh("Cube", COLOURS["far_stone"])])
    for i, x in enumerate((4, 11, 18, 25, 32)):
        lot = f.obj("Lot", parent=root, pos=[x, -0.7, 9 + (i % 2)], rot=[0, (i * 37) % 20 - 10, 0])
        f.obj("Builder", parent=root, pos=[x, 0, 9],
              components=[comp("SpawnRandomBuilding", pieces=[f"{SCENERY}/House", f"{SCENERY}/Tower", f"{SCENERY}/Shop"],
                               spawnLocation=cid_transform(lot))])
    out.append(("Town", f))

    # A field of blocks laid one by one in rows.
    f = File()
    root = f.obj("BlockField", components=[comp("BlockController", size=32)])
    f.obj("Rows", parent=root, pos=[4, -0.9, 7],
          components=[comp("spawnRows", block1=f"{SCENERY}/FieldBlock", worldWidth=24, worldHeight=3, spawnSpeed=0.02)])
    out.append(("BlockField", f))

    # Bobbing balloons on strings, tinted from a list.
    f = File()
    root = f.obj("Balloons", components=[comp("BlockController", size=28)])
    for x in (5, 11, 17, 23):
        anchor = f.obj("Anchor", parent=root, pos=[x, 3.5 + (x % 3) * 0.4, 8])
        balloon = f.obj("Balloon", parent=anchor, components=[comp("RepeatFromCode"),
                                                              comp("changeColor", TintColors=BALLOON_TINTS)])
        f.obj("Skin", parent=balloon, scale=[1.1, 1.4, 1.1], components=[mesh("Sphere", COLOURS["balloon"])])
        f.obj("String", parent=balloon, pos=[0, -1.4, 0], scale=[0.03, 1.4, 0.03], components=[mesh("Cube", COLOURS["far_stone"])])
    out.append(("Balloons", f))
    return out


SCENERY = "Prefabs/Scenery"

# A cloud's puffs, as (x, y, size) of the cloud's size: a wide flat base under two or three
# rounder heaps. Clouds take turns between the shapes.
CLOUD_SHAPES = [
    [(-0.9, -0.1, 1.0), (0.0, 0.25, 1.35), (0.85, 0.0, 1.05), (0.35, -0.3, 0.9), (-0.35, -0.3, 0.85)],
    [(-0.7, 0.0, 1.15), (0.25, 0.3, 1.25), (0.95, -0.15, 0.8), (0.0, -0.3, 0.95)],
    [(-1.0, -0.2, 0.8), (-0.3, 0.15, 1.1), (0.45, 0.35, 1.2), (1.05, -0.1, 0.9), (0.2, -0.3, 1.0)],
]


def puffs(f, parent, size, shape):
    """Round puffs under an object: a cloud made of a cluster, never one stretched ball."""
    for (px, py, ps) in CLOUD_SHAPES[shape % len(CLOUD_SHAPES)]:
        f.obj("Puff", parent=parent, pos=[px * size, py * size, 0], scale=[ps * size, ps * size * 0.8, ps * size * 0.8],
              components=[mesh("Sphere", COLOURS["cloud"])])


def cloud(f, parent, pos, size, shape):
    c = f.obj("Cloud", parent=parent, pos=pos)
    puffs(f, c, size, shape)
    return c


def cid_transform(o):
    """A reference to an object's transform: the object's own id in these files."""
    return o["id"]


def scenery_templates():
    """What the hazard row's spawners copy: trees (tagged "Tree" so a shot would break them),
    buildings and field blocks."""
    out = []
    for name, trunk_h, crown in (("Pine", 1.2, ("Capsule", [1.2, 1.6, 1.2])), ("Oak", 1.0, ("Sphere", [1.8, 1.6, 1.8]))):
        f = File()
        tree = f.obj(name, tag="Tree", components=[comp("changeColor", TintColors=LEAF_TINTS)])
        f.obj("Trunk", parent=tree, pos=[0, trunk_h / 2, 0], scale=[0.3, trunk_h, 0.3],
              components=[mesh("Cylinder", COLOURS["far_wood"])])
        f.obj("Crown", parent=tree, pos=[0, trunk_h + 0.6, 0], scale=crown[1], components=[mesh(crown[0], COLOURS["leaf"])])
        out.append((f"{SCENERY}/{name}", f))
    for name, w, h, d in (("House", 3, 2, 2.5), ("Tower", 2, 5, 2), ("Shop", 4, 1.6, 2.5)):
        f = File()
        b = f.obj(name)
        f.obj("Walls", parent=b, pos=[0, h / 2, 0], scale=[w, h, d], components=[mesh("Cube", COLOURS["house"])])
        f.obj("Roof", parent=b, pos=[0, h + 0.25, 0], scale=[w + 0.3, 0.5, d + 0.3], components=[mesh("Cube", COLOURS["roof"])])
        out.append((f"{SCENERY}/{name}", f))
    f = File()
    f.obj("FieldBlock", scale=[0.9, 0.4, 0.9], components=[mesh("Cube", COLOURS["block"])])
    out.append((f"{SCENERY}/FieldBlock", f))
    return out


def effect_templates():
    out = []
    f = File()
    f.obj("CoinDust", components=[comp("ParticleSystem", burstCount=14, startLifetime=0.45, startSpeed=3.0,
                                       startSize=0.18, startColor=[1, 0.9, 0.3, 1], endColor=[1, 0.9, 0.3, 0],
                                       gravityModifier=0.3, spreadAngle=180, playOnAwake=True,
                                       destroyWhenDone=True, maxParticles=32)])
    out.append(("Prefabs/Effects/CoinDust", f))
    f = File()
    f.obj("LandDust", components=[comp("ParticleSystem", burstCount=6, startLifetime=0.3, startSpeed=1.5,
                                       startSize=0.15, startColor=[0.85, 0.85, 0.9, 0.8],
                                       endColor=[0.85, 0.85, 0.9, 0], spreadAngle=60, playOnAwake=True,
                                       destroyWhenDone=True, maxParticles=16)])
    out.append(("Prefabs/Effects/LandDust", f))
    f = File()
    f.obj("DeathBurst", components=[comp("ParticleSystem", burstCount=40, startLifetime=0.8, startSpeed=6.0,
                                         startSize=0.25, startColor=[0.95, 0.3, 0.2, 1],
                                         endColor=[0.4, 0.1, 0.1, 0], gravityModifier=1.0, spreadAngle=180,
                                         playOnAwake=True, destroyWhenDone=True, maxParticles=64)])
    out.append(("Prefabs/Effects/DeathBurst", f))
    f = File()
    # The ball's shot: a small trigger that its own component flies straight, free of gravity.
    f.obj("Bullet", scale=[0.3, 0.3, 0.3],
          components=[comp("Rigidbody", mass=0.1, useGravity=False, constraints=8 | 16 | 32 | 64),
                      comp("SphereCollider", isTrigger=True, radius=0.5), comp("BulletController"),
                      mesh("Sphere", COLOURS["bullet"], lit=False)])
    out.append(("Prefabs/Effects/Bullet", f))
    return out + E.templates(File, comp, mesh, rect)


# ---- scenes ----

def rect(anchor_min, anchor_max, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    return comp("RectTransform", anchorMin=list(anchor_min), anchorMax=list(anchor_max), pivot=list(pivot),
                anchoredPosition=list(pos), sizeDelta=list(size))


def text(s, size=32, colour=(1, 1, 1), align="MiddleCenter", bold=False):
    c = comp("Text", text=s, fontSize=size, color=list(colour) + [1], alignment=align)
    if bold:
        c["fields"]["fontStyle"] = "Bold"
    return c


def label(f, parent, name, s, anchor, pos, size, font=32, colour=(1, 1, 1), align="MiddleCenter", bold=False,
          active=True):
    return f.obj(name, parent=parent, active=active,
                 components=[rect(anchor, anchor, pos, size), text(s, font, colour, align, bold)])


# The least a button measures either way, in canvas units: on a 5.5-inch phone held upright a unit
# is about 0.095 mm (the canvas scales 1280x720 to the screen by the geometric mean of width and
# height), so 96 units is about 9 mm, a thumb's width.
TOUCH_TARGET = 96


def touch_size(size):
    return [max(size[0], TOUCH_TARGET), max(size[1], TOUCH_TARGET)]


def button(f, parent, name, caption, anchor, pos, size, calls, colour=(0.16, 0.20, 0.30, 1.0), active=True,
           font=28, primary=False, navigable=True):
    """primary: the screen's main button, where a gamepad's focus starts. navigable=False: a game
    screen's own control (pause, fire) that the pad has a button for."""
    fields = dict(onClick=[{"target": t, "operation": op} for (t, op) in calls])
    if primary:
        fields["primary"] = True
    if not navigable:
        fields["navigable"] = False
    b = f.obj(name, parent=parent, active=active,
              components=[rect(anchor, anchor, pos, touch_size(size)), comp("Image", color=list(colour)),
                          comp("Button", **fields)])
    if caption:
        f.obj(name + "Label", parent=b, components=[rect((0, 0), (1, 1), (0, 0), (0, 0)),
                                                    text(caption, font, (1, 1, 1), "MiddleCenter", True)])
    return b


def camera(f, pos, rot, background=(0.52, 0.72, 0.92), fit_aspect=None):
    """fit_aspect: the aspect the field of view is meant for; narrower screens (phones held upright)
    keep the horizontal extent it gives there."""
    fields = dict(fieldOfView=55, backgroundColor=list(background) + [1])
    if fit_aspect:
        fields["fitAspect"] = fit_aspect
    return f.obj("Main Camera", tag="MainCamera", pos=pos, rot=rot, components=[comp("Camera", **fields)])


def light(f):
    return f.obj("Sun", rot=[50, -30, 0], components=[comp("Light", intensity=1.0)])


# The short side the layouts are made for (1280x720 and 720x1280): on a screen wider than 16:9 or
# taller than 9:16 (a strip, a tower) a canvas keeps this much room and scales down with the short
# side instead of crowding its screen.
MIN_CANVAS_SIDE = 720


def canvas(f):
    return f.obj("Canvas", components=[comp("Canvas", referenceResolution=[1280, 720], matchWidthOrHeight=0.5,
                                             minimumSize=[MIN_CANVAS_SIDE, MIN_CANVAS_SIDE])])


def pixel_camera(f, pos, rot, reference_height, pixels_per_unit, background=(0.52, 0.72, 0.92)):
    """A camera rig with the pixel-art look: the rig snaps its orthographic camera to the
    low-resolution grid, the camera renders through a low-resolution target."""
    rig = f.obj("Camera Rig", pos=pos, rot=rot, components=[comp("SnapToPixel")])
    f.obj("Main Camera", parent=rig, tag="MainCamera",
          components=[comp("Camera", orthographic=True, backgroundColor=list(background) + [1]),
                      comp("PixelCamera", referenceHeight=reference_height, pixelsPerUnit=pixels_per_unit)])
    return rig


def menu_scene(title, entries, pixel_look=False):
    """A simple screen: a title and a column of buttons, each loading a scene by build index or, for
    a scene given by name (the other mode's, whose index may move), by name. An entry may name its
    button: (caption, destination[, button name]). With the pixel look the scene renders through
    the pixel-art camera."""
    f = File()
    if pixel_look:
        pixel_camera(f, [0, 1.5, -8], [8, 0, 0], 180, 24)
    else:
        camera(f, [0, 1.5, -8], [8, 0, 0])
    light(f)
    f.obj("Progress Store", components=[comp("GameManager")])
    ball = f.obj("Ball", pos=[-4.5, 0.5, 0], components=[mesh("Sphere", (0.95, 0.35, 0.2))])
    f.obj("Floor", pos=[0, -0.5, 0], scale=[20, 1, 6], components=[mesh("Cube", COLOURS["SaveBlock"])])
    del ball
    ui = canvas(f)
    label(f, ui, "Title", title, (0.5, 1), (0, -120), (900, 120), font=84, bold=True)
    for i, (caption, where, *named) in enumerate(entries):
        name = named[0] if named else caption.title().replace(" ", "")
        target = {"sceneName": where} if isinstance(where, str) else {"buildIndex": where}
        link = f.obj(name.replace("Button", "") + "Link", components=[comp("SceneLink", **target)])
        colour = (0.16, 0.20, 0.30, 1.0) if isinstance(where, int) else (0.55, 0.22, 0.62, 1.0)
        button(f, ui, name if named else name + "Button", caption, (0.5, 0.5), (0, 20 - i * 110), (420, 90),
               [(cid(link, "SceneLink"), "Load")], colour=colour, primary=i == 0)
    return f


def run_scene():
    f = File()
    ui_ids = {}

    director = f.obj("Director", tag="GM")
    container = f.obj("Course", pos=[0, 0, 0])
    spawn = f.obj("Finish Anchor")
    memory = f.obj("Checkpoint Memory", tag="Danger", components=[comp("GameMaster")])
    f.obj("Progress Store", components=[comp("GameManager")])
    # The store's catalogue in the store's order: the equipped cannon rides with the ball.
    f.obj("Cannons", components=[S.catalogue(comp), comp("GameplayManager")])
    # The course is read along x: an upright phone must still see the ball and the way ahead.
    cam = camera(f, [4, 2.5, -12], [6, 0, 0], fit_aspect=1.7778)
    sun = light(f)
    # One look per difficulty band, from a clear morning through dusk to night, so the level
    # number can be told from the picture alone. The tint is mild: hazards keep their colours.
    # Each sky is a gradient from its horizon up to a deeper top, and the course fades into the
    # horizon's colour with distance: a light haze by day, a thick one by night.
    looks = [  # from level, horizon, sky top, sun, course tint, haze start and end
        (1, (0.66, 0.82, 0.96), (0.28, 0.52, 0.88), (1.0, 1.0, 1.0), (1.0, 1.0, 1.0), 26, 110),
        (11, (0.60, 0.88, 0.84), (0.16, 0.52, 0.66), (1.0, 1.0, 0.94), (0.92, 1.0, 0.92), 24, 100),
        (21, (0.98, 0.80, 0.56), (0.42, 0.52, 0.78), (1.0, 0.88, 0.72), (1.0, 0.90, 0.78), 22, 90),
        (31, (0.90, 0.56, 0.58), (0.28, 0.20, 0.44), (1.0, 0.72, 0.70), (0.95, 0.80, 0.90), 18, 75),
        (50, (0.24, 0.24, 0.44), (0.03, 0.04, 0.12), (0.70, 0.74, 1.0), (0.80, 0.82, 1.0), 14, 58),
    ]
    band_look = f.obj("Band Look", components=[comp(
        "BandLook", fromLevel=[lk[0] for lk in looks], sky=[list(lk[1]) + [1] for lk in looks],
        sun=[list(lk[3]) + [1] for lk in looks], tint=[list(lk[4]) + [1] for lk in looks],
        camera=cid(cam, "Camera"), light=cid(sun, "Light"), skyTop=[list(lk[2]) + [1] for lk in looks],
        fogStart=[lk[5] for lk in looks], fogEnd=[lk[6] for lk in looks])])
    # The death's shake: the picture only, the camera's place stays the run's.
    cam["components"].append(dict(comp("CameraShake"), id=f.new_id()))
    # The level clear's burst, moved to the ball when it plays.
    burst = f.obj("Clear Burst", rot=[-90, 0, 0], components=[comp(
        "ParticleSystem", burstCount=90, startLifetime=1.4, startSpeed=9.0, startSize=0.3,
        startColor=[1, 0.85, 0.3, 1], endColor=[1, 0.4, 0.6, 0], gravityModifier=0.6, spreadAngle=70,
        playOnAwake=False, maxParticles=128)])

    # The start platform the ball waits on; the streamed course begins where it ends (x = 16).
    start = f.obj("Start")
    ground_block(f, start, -12, 16, "SaveBlock")
    E.run_yard(f, comp, mesh, C.GROUND_TOP)

    # The ball.
    ball = f.obj("Ball", tag="Player", pos=[0, 0, 0],
                 components=[comp("Rigidbody", mass=1, constraints=8 | 16 | 32 | 64),
                             comp("SphereCollider", radius=C.BALL_RADIUS)])
    body = f.obj("Body", parent=ball, components=[mesh("Sphere", (0.95, 0.35, 0.2))])
    colour = f.obj("Stripe", parent=ball, scale=[1.02, 0.25, 1.02], components=[mesh("Sphere", (1, 0.85, 0.3))])
    shadow = f.obj("Shadow", parent=ball, pos=[0, -0.49, 0], scale=[0.9, 0.02, 0.9],
                   components=[mesh("Cylinder", (0.08, 0.08, 0.12), lit=False), comp("DropShadow")])
    trail = f.obj("Trail", parent=ball, components=[
        comp("TrailRenderer", time=0.35, startWidth=0.8, endWidth=0.0, startColor=[1, 0.6, 0.3, 0.8],
             endColor=[1, 0.6, 0.3, 0])])
    # A lit glass bubble: shaded like the ball, which shows through it.
    shield = f.obj("Shield", parent=ball, active=False, scale=[1.7, 1.7, 1.7],
                   components=[comp("MeshRenderer", mesh="Sphere", color=[0.5, 0.9, 1.0, 0.5], lit=True)])
    muzzle = f.obj("Muzzle", parent=ball, pos=[0.8, 0, 0])
    ball["components"].append({
        "type": "PlayerController", "id": f.new_id(), "fields": {
            "deathParticle": "Prefabs/Effects/DeathBurst",
            "renderTrail": trail["id"],
            "meshColor": cid(body, "MeshRenderer"),
            "playerCollider": cid(ball, "SphereCollider"),
            "JUMP_SPEED": C.JUMP_SPEED,
            "jumpHeight": C.JUMP_HEIGHT,
            "minGravity": -C.WORLD_GRAVITY,
            "Shield": shield["id"],
            "playerBallColor": colour["id"],
            "playerBallShadow": shadow["id"],
            "landParticle": "Prefabs/Effects/LandDust",
            "bulletPrefab": "Prefabs/Effects/Bullet",
            "bulletTransform": muzzle["id"],
            "minFireRate": 0.4,
            "maxFireRate": 0.6,
        }})
    ball["components"].append({"type": "PlayerPos", "id": f.new_id(), "fields": {"playerGO": ball["id"]}})
    ball["components"].append(dict(comp("LandingSquash", parts=[body["id"], colour["id"]]), id=f.new_id()))
    player_id = cid(ball, "PlayerController")

    # Sounds: the generated effects, one record per name the game plays.
    sounds = [("Jump", "sounds/jump.wav", 0.8), ("Walking", "sounds/thrust.wav", 0.6),
              ("Coin_Collect", "sounds/coin.wav", 0.7), ("LaserShotEnemy", "sounds/laser_shot.wav", 0.6),
              ("LaserShotEnemy2", "sounds/laser_shot2.wav", 0.6),
              # What a player must notice without looking: landing, death, the level clear.
              ("Land", "sounds/land.wav", 0.5), ("Death", "sounds/death.wav", 0.8),
              ("LevelClear", "sounds/clear.wav", 0.8), ("Bounce", "sounds/bounce.wav", 0.7)]
    f.obj("Sound Manager", components=[comp("AudioManager", sounds=[
        {"name": n, "clip": p, "volume": v, "pitch": 1, "loop": False, "playOnAwake": False} for (n, p, v) in sounds])])

    ui = canvas(f)
    # The jump control: a tap or click anywhere that no button takes, Space or the up arrow.
    jump = f.obj("Jump Control", parent=ui, components=[
        comp("JumpControl", onJump=[{"target": player_id, "operation": "ProcessInputJumpOnce"}])])
    del jump
    # The fire control: F or Enter, and the FIRE button below, which it shows while the run is under way.
    fire_control = f.obj("Fire Control", parent=ui, components=[
        comp("FireControl", onFire=[{"target": player_id, "operation": "Shoot"}])])

    # The start screen's own objects; the director hides them once the run starts.
    skins = f.obj("Skins", parent=ui, components=[rect((0, 0), (1, 1), (0, 0), (0, 0))])
    # Narrow enough for an upright phone's canvas (720 units wide); it wraps there.
    hint = label(f, skins, "Hint", "Tap, click, Space or Up to jump; F, Enter or FIRE to shoot", (0.5, 0.5),
                 (0, -260), (680, 80), font=28)
    score = label(f, ui, "Score", "0", (0.5, 1), (0, -50), (400, 70), font=56, bold=True)
    best_image = f.obj("Best", parent=ui, active=False,
                       components=[rect((1, 1), (1, 1), (-170, -50), (300, 70)), comp("Image", color=[0, 0, 0, 0.35])])
    best = label(f, ui, "HighScore", "0", (1, 1), (-120, -62), (200, 50), font=40, colour=(1, 0.85, 0.3),
                 align="MiddleLeft")
    # Without it the number reads as coins (the coin balance is gold too). Above the number, not
    # beside it: on an upright phone's canvas a caption to its left meets the score in the middle.
    best_caption = label(f, ui, "HighScoreCaption", "BEST", (1, 1), (-120, -22), (200, 28), font=22, bold=True,
                         align="MiddleLeft")
    bonus = label(f, ui, "Bonus", "", (0.5, 1), (0, -110), (300, 50), font=36, colour=(1, 0.85, 0.3))
    # The coin balance with its icon, top left: the number top right is the best score.
    f.obj("CoinIcon", parent=ui, components=[rect((0, 1), (0, 1), (44, -50), (44, 44)),
                                             comp("Image", sprite="pictures/ui/coin.png")])
    coins = label(f, ui, "Coins", "0", (0, 1), (150, -50), (150, 60), font=36, colour=(1, 0.85, 0.3),
                  align="MiddleLeft")
    level = label(f, ui, "Level", "1", (0.5, 0), (-330, 48), (80, 50), font=34, bold=True)
    next_level = label(f, ui, "NextLevel", "2", (0.5, 0), (330, 48), (80, 50), font=34, bold=True)

    bar = f.obj("Progress", parent=ui, tag="Slider", components=[rect((0.5, 0), (0.5, 0), (0, 48), (560, 22)),
                                                                 comp("Image", color=[0, 0, 0, 0.4])])
    area = f.obj("Fill Area", parent=bar, components=[rect((0, 0), (1, 1), (0, 0), (0, 0))])
    fill = f.obj("Fill", parent=area, components=[rect((0, 0), (0, 1), (0, 0), (0, 0)),
                                                  comp("Image", color=[1, 0.75, 0.2, 1])])
    bar["components"].append({"type": "Slider", "id": f.new_id(), "fields": {
        "minValue": 0, "maxValue": 1, "value": 0.1, "fillRect": cid(fill, "RectTransform")}})

    menu_holder = f.obj("Menu", parent=ui)
    menu_ref = {"type": "MenuUSS", "id": f.new_id()}
    menu_holder["components"] = [menu_ref]
    m = menu_ref["id"]
    # Big enough for a thumb on a phone.
    pause = button(f, ui, "PauseButton", "II", (1, 1), (-72, -150), (112, 112), [(m, "Pause")], navigable=False)
    fire = button(f, ui, "FireButton", "FIRE", (1, 0), (-110, 130), (160, 100), [(player_id, "Shoot")], font=34,
                  colour=(0.8, 0.25, 0.15, 0.85), navigable=False)
    fire_control["components"][0]["fields"]["button"] = fire["id"]
    panel = f.obj("Pause Panel", parent=ui, components=[rect((0, 0), (1, 1), (0, 0), (0, 0)),
                                                        comp("Image", color=[0.05, 0.06, 0.1, 0.6])])
    # Below the title, which shows the score over this panel after a game over.
    # Clear of the level bar at the bottom edge, which the run shows again while paused.
    # Three rows of thumb-sized buttons, a wide one and a narrow one side by side, then three narrow.
    rows = [-20, -126, -232]
    wide, narrow = (420, 96), (200, 96)
    wide_x, narrow_x = -105, 215
    resume = button(f, panel, "ResumeButton", "RESUME", (0.5, 0.5), (wide_x, rows[0]), wide, [(m, "UnPause")],
                    primary=True)
    revive = button(f, panel, "ReviveButton", "REVIVE (VIDEO)", (0.5, 0.5), (wide_x, rows[0]), wide,
                    [(m, "ReviveAD")], colour=(0.15, 0.55, 0.3, 1.0), primary=True)
    retry = button(f, panel, "RetryButton", "RETRY", (0.5, 0.5), (narrow_x, rows[0]), narrow, [(m, "Restart")])
    nxt = button(f, panel, "NextLevelButton", "NEXT LEVEL (VIDEO)", (0.5, 0.5), (wide_x, rows[1]), wide,
                 [(m, "NextLevel")])
    levels = button(f, panel, "LevelsButton", "LEVELS", (0.5, 0.5), (narrow_x, rows[1]), narrow,
                    [(m, "LevelSelectionTo")])
    main = button(f, panel, "MainMenuButton", "MAIN MENU", (0.5, 0.5), (-narrow_x, rows[2]), narrow,
                  [(m, "MenuTo")])
    quit_ = button(f, panel, "QuitButton", "QUIT", (0.5, 0.5), (narrow_x, rows[2]), narrow, [(m, "Quit")])
    # After the panel, so it draws over the panel's dimming: the start title, the win text and
    # the final score.
    # Heading, title (the final score after a game over) and details keep apart at twice the text size.
    title = label(f, ui, "Title", "BLITZORB", (0.5, 0.5), (0, 130), (1100, 130), font=110, bold=True)
    # Readable over a pale sky as well as over the dimmed panel.
    title["components"][-1]["fields"].update(shadowColor=[0, 0, 0, 0.5], shadowOffset=[4, -4])
    # The end screen's heading ("GAME OVER", or "PAUSED" over the pause panel) and, under the
    # final score, the best score, the run's coins and what ended it.
    end_title = label(f, ui, "EndTitle", "GAME OVER", (0.5, 0.5), (0, 240), (900, 80), font=56, bold=True,
                      active=False)
    end_details = label(f, ui, "EndDetails", "", (0.5, 0.5), (0, 46), (700, 36), font=28,
                        colour=(1, 0.85, 0.3), active=False)
    end_details["components"][-1]["fields"].update(shadowColor=[0, 0, 0, 0.6], shadowOffset=[2, -2])
    menu_ref["fields"] = {
        "pauseMenuUI": panel["id"], "ResumeButton": resume["id"], "PauseButton": pause["id"],
        "MainMenuButton": main["id"], "NextLevelButton": nxt["id"], "ToLevelSelectButton": levels["id"],
        "RetryButton": retry["id"], "QuitButton": quit_["id"], "ADButton": revive["id"], "maxLevels": 100,
    }

    start_button = button(f, skins, "StartButton", "PLAY", (0.5, 0.5), (0, -150), (360, 100), [], font=44,
                          colour=(0.9, 0.4, 0.15, 1.0), primary=True)

    pools = {name: [f"{C.COURSE_FOLDERS[name]}/{p.name}" for p in make()] for name, make in POOLS.items()}
    director["components"] = [{"type": "GameSceneManager", "id": f.new_id(), "fields": {
        "TestBlockPrefabs": pools["VeryHard"],
        "mainCamera": cid(cam, "Camera"),
        "scoreText": cid(score, "Text"),
        "highScore": cid(best, "Text"),
        "gameOverText": cid(title, "Text"),
        "gameOverTitle": cid(end_title, "Text"),
        "gameOverDetails": cid(end_details, "Text"),
        "coinsText": cid(coins, "Text"),
        "highScoreCaption": cid(best_caption, "Text"),
        "bandLook": cid(band_look, "BandLook"),
        "partSys": cid(burst, "ParticleSystem"),
        "player": player_id,
        "blockContainer": container["id"],
        "menu": m,
        "finalGoal": spawn["id"],
        "xPlayerCamOffset": 5, "yPlayerCamOffset": 2.2, "zPlayerCamOffset": -13,
        "Skins": skins["id"],
        "highScoreImage": best_image["id"],
        "bonusScoreText": cid(bonus, "Text"),
        "currentLevelText": cid(level, "Text"),
        "NextLevelText": cid(next_level, "Text"),
        "OffSetX": 3, "OffSetY": 1.6, "OffSetZ": -9,
        "winPieces": ["Prefabs/Blocks/Win/Finish", "Prefabs/Blocks/Win/FinishCoins"],
        "spawnLocation": spawn["id"],
        # The limits the level table keeps: with them at 0 a level runs its table's bands and then
        # goes straight to the finish, so levels 1 to 49 finish and only 50 and up (whose row sets
        # all five limits) reach the very-hard band.
        "veryEasyDistance": 0, "easyDistance": 32, "normalDistance": 0, "hardDistance": 0,
        "veryHardDistance": 0,
        # The height band the clearability check plays the pieces in.
        "OutOfBounds_min": C.OUT_OF_BOUNDS_MIN,
        "WinFloat": 192,
        # Past the table's finish by the look-ahead and the longest piece: the last band piece is
        # behind the ball when it clears, so it rolls out its five seconds on the flat win pieces.
        "winVariation": 160,
    }}]
    start_button["components"][2]["fields"]["onClick"] = [
        {"target": director["components"][0]["id"], "operation": "StartGame"},
        {"target": player_id, "operation": "startGame"}]
    options = f.obj("Options Link", components=[comp("OptionsLink")])
    button(f, panel, "OptionsButton", "OPTIONS", (0.5, 0.5), (0, rows[2]), narrow,
           [(cid(options, "OptionsLink"), "Open")])
    hint["components"].append({"type": "ControlsHint", "id": f.new_id(), "fields": {"mode": "run"}})
    del memory, ui_ids
    return f


def showcase_scene():
    """Every course hazard, spawner and the pixel-art camera at work side by side, reached from the
    level selection. Its SpawnController switches a windmill's rotor (in a run it would switch the
    course streaming, which is why no run scene carries one)."""
    f = File()
    pixel_camera(f, [0, 4.5, -22], [10, 0, 0], 180, 10, background=(0.46, 0.64, 0.86))
    light(f)
    f.obj("Ground", pos=[0, -1, 2], scale=[34, 1, 14], components=[mesh("Cube", COLOURS["SaveBlock"])])

    def body(**fields):
        c = {"mass": 10, "useGravity": False}
        c.update(fields)
        return comp("Rigidbody", **c)

    # Patrols: a block and a spike across (z), a lift and a spike up and down (y).
    f.obj("BlockMovesHorizontal", pos=[-14, 0.2, 0], scale=[1.6, 0.8, 1.6],
          components=[body(constraints=2 | 4 | 16 | 32 | 64), comp("BlockMovesHorizontal", PATROL_TIME=1.5),
                      mesh("Cube", COLOURS["crumble"])])
    f.obj("BlockMovesVertical", pos=[-11, 1.8, 0], scale=[2, 0.4, 1.6],
          components=[body(constraints=2 | 8 | 16 | 32 | 64), comp("BlockMovesVertical", PATROL_TIME=1),
                      mesh("Cube", COLOURS["far_wood"])])
    f.obj("SpikeHorizontal", pos=[-8, 0.2, 0], rot=[0, 0, 45], scale=[0.8, 0.8, 0.8],
          components=[body(constraints=2 | 4 | 16 | 32 | 64), comp("SpikeHorizontal"), mesh("Cube", COLOURS["spike"])])
    f.obj("SpikeVertical", pos=[-5.5, 0.8, 0], rot=[0, 0, 45], scale=[0.8, 0.8, 0.8],
          components=[body(constraints=2 | 8 | 16 | 32 | 64), comp("SpikeVertical"), mesh("Cube", COLOURS["spike"])])
    # A pendulum, a spinner and a pulsing column.
    f.obj("Beam", pos=[-2.5, 5.2, 0], scale=[3, 0.3, 0.3], components=[mesh("Cube", COLOURS["far_wood"])])
    pivot = f.obj("PendulumAxe", pos=[-2.5, 5, 0],
                  components=[comp("Rigidbody", isKinematic=True, useGravity=False), comp("PendulumAxe", speedY=0, speedZ=0)])
    f.obj("Rod", parent=pivot, pos=[0, -1.5, 0], scale=[0.15, 3, 0.15], components=[mesh("Cube", COLOURS["far_wood"])])
    f.obj("Blade", parent=pivot, pos=[0, -3, 0], rot=[0, 0, 45], scale=[1.1, 1.1, 0.25], components=[mesh("Cube", COLOURS["stone"])])
    rotor = f.obj("Rotator", pos=[1, 2.5, 0], components=[comp("Rotator", speedX=0, speedY=0, speedZ=120)])
    f.obj("Arm", parent=rotor, scale=[3, 0.3, 0.3], components=[mesh("Cube", COLOURS["stone"])])
    f.obj("Arm", parent=rotor, scale=[0.3, 3, 0.3], components=[mesh("Cube", COLOURS["stone"])])
    f.obj("CubeScaler", pos=[4.5, 0.5, 0], components=[comp("CubeScaler", scaleHeight=3, startHeight=2, scaleSpeed=3),
                                                     mesh("Cube", COLOURS["far_stone"])])
    # A stand-in ball circling on a hub, and a cloud that keeps 0 units ahead of it along x.
    hub = f.obj("Hub", pos=[9, 2.5, 0], components=[comp("Rotator", speedX=0, speedY=0, speedZ=60)])
    f.obj("Ball", parent=hub, tag="Player", pos=[2.2, 0, 0], scale=[0.8, 0.8, 0.8], components=[mesh("Sphere", (0.95, 0.35, 0.2))])
    cloud = f.obj("TransformController", pos=[9, 6.3, 0], components=[comp("TransformController", x=0, y=6.3, z=0)])
    puffs(f, cloud, 0.8, 0)
    # A boulder rolling in from the right.
    boulder = f.obj("Boulder", pos=[15, 0.2, 0], components=[comp("Boulder", Speed=0.5),
                                                           comp("Rotator", speedX=0, speedY=0, speedZ=40)])
    f.obj("Rock", parent=boulder, scale=[1.4, 1.4, 1.4], components=[mesh("Sphere", COLOURS["far_stone"])])
    # Behind: a grove, a town lot, a field of rows, balloons and a windmill on a schedule.
    f.obj("SpawnRandom", pos=[-9, 0, 6],
          components=[comp("SpawnRandom", Treeprefabs=[f"{SCENERY}/Pine", f"{SCENERY}/Oak"], size=[10, -0.5, 3],
                           numberOfObjects=12)])
    lot = f.obj("Lot", pos=[0, -0.5, 7], rot=[0, -12, 0])
    f.obj("SpawnRandomBuilding", pos=[0, 0, 7],
          components=[comp("SpawnRandomBuilding", pieces=[f"{SCENERY}/House", f"{SCENERY}/Tower", f"{SCENERY}/Shop"],
                           spawnLocation=lot["id"])])
    f.obj("spawnRows", pos=[4, -0.3, 4],
          components=[comp("spawnRows", block1=f"{SCENERY}/FieldBlock", worldWidth=8, worldHeight=4, spawnSpeed=0.05)])
    anchor = f.obj("Anchor", pos=[-14, 4, 5])
    balloon = f.obj("RepeatFromCode", parent=anchor, components=[comp("RepeatFromCode"),
                                                                  comp("changeColor", TintColors=BALLOON_TINTS)])
    f.obj("Skin", parent=balloon, scale=[1.1, 1.4, 1.1], components=[mesh("Sphere", COLOURS["balloon"])])
    f.obj("Mast", pos=[12, 2, 6], scale=[0.3, 6, 0.3], components=[mesh("Cylinder", COLOURS["far_stone"])])
    sails = f.obj("Windmill", pos=[12, 5, 5.6], components=[comp("Rotator", speedX=0, speedY=0, speedZ=-160)])
    f.obj("Sail", parent=sails, scale=[5, 0.5, 0.1], components=[mesh("Cube", COLOURS["house"])])
    f.obj("Sail", parent=sails, scale=[0.5, 5, 0.1], components=[mesh("Cube", COLOURS["house"])])
    f.obj("SpawnController", components=[comp("SpawnController", spawn=cid(sails, "Rotator"), switchTimer1=2)])
    f.obj("SpawnObject", components=[comp("SpawnObject", SpawnItem=f"{SCENERY}/Pine", SpawnItem2=f"{SCENERY}/Oak",
                                          SpawnItem3=f"{SCENERY}/House", SpawnItem4=f"{SCENERY}/Tower",
                                          SpawnItem5=f"{SCENERY}/FieldBlock")])
    ui = canvas(f)
    E.showcase(f, comp, mesh, rect, ui)
    label(f, ui, "Title", "SHOWCASE", (0.5, 0), (0, 170), (900, 80), font=56, bold=True)
    # Along the top, as wide as the screen: it wraps onto a few lines on an upright phone.
    legend = f.obj("Legend", parent=ui, components=[
        rect((0, 1), (1, 1), (0, -70), (-40, 120)),
        text("patrols, lift, spikes, pendulum, rotator, pulse, follower, boulder; "
             "grove, town, rows, balloon, windmill on a schedule; front: turrets, crates with bars, "
             "gunship, battery, dragon, yard", 22, (1, 1, 1), "MiddleCenter", False)])
    del legend
    link = f.obj("BackLink", components=[comp("SceneLink", buildIndex=1)])
    button(f, ui, "BackButton", "BACK", (0, 0), (130, 70), (200, 80), [(cid(link, "SceneLink"), "Load")], primary=True)
    return f


# What this generator owns under the asset folder: every file in these folders, and these scenes.
# It empties the folders before writing them, so a piece it no longer makes does not linger in a
# pool; every other file there (hand-made scenes, tuning.json) is left alone.
OWNED_FOLDERS = ["Resources/Prefabs/Blocks", "Resources/Prefabs/Effects", "Resources/Prefabs/Scenery",
                 "Resources/Prefabs/Cannons", "Resources/Prefabs/Store"]
OWNED_SCENES = ["MainMenu", "LevelSelection", "Run"]
# Scenes this generator writes that are linked by name only: appended once, then left where they are.
LATER_SCENES = ["Showcase", S.STORE_SCENE]


def write_build_list(path):
    """The scene list: this generator's scenes first, at the build indexes the menus link to, then
    the scenes others added, in their order, with the showcase (linked by name) where it stands, or last."""
    others = []
    if os.path.exists(path):
        with open(path) as f:
            others = [s for s in json.load(f).get("scenes", []) if s not in OWNED_SCENES + W.SCENES]
    others += [s for s in LATER_SCENES if s not in others]
    with open(path, "w") as f:
        # The other run worlds right after the first, so that the run scenes sit together.
        json.dump({"scenes": OWNED_SCENES + W.SCENES + others}, f)
        f.write("\n")


RUN_MUSIC = "sounds/music_run.wav"


def scene_audio(f, music, switch_key=""):
    """The scene's music loop, button click and count-down tick; added last, so the scene's other
    object ids stay as they were."""
    f.obj("Scene Audio", components=[comp("SceneAudio", music=music, musicVolume=0.7, click="sounds/click.wav",
                                          tick="sounds/tick.wav", switchKey=switch_key)])
    return f


def back_key(f, *names):
    """The player's back key (Escape or a gamepad's B unless rebound) presses the first of these
    buttons that shows: a panel's own close button before the screen's way back. Added last, like
    the scene audio."""
    ids = [cid(next(o for o in f.objects if o["name"] == n), "Button") for n in names]
    f.obj("Back Key", components=[comp("BackKey", buttons=ids, action="back")])
    return f


def main(argv):
    parser = argparse.ArgumentParser(description="Writes the ball-run content under the asset folder.")
    parser.add_argument("--check", action="store_true", help="prove every piece and pair clearable first")
    parser.add_argument("--out", default=ASSETS, help="asset folder to write into (default: the repository's)")
    args = parser.parse_args(argv)
    if args.check:
        import check
        import check_worlds
        if check.main() != 0 or check_worlds.main() != 0:
            return 1
    out = args.out
    for folder in OWNED_FOLDERS:
        shutil.rmtree(os.path.join(out, *folder.split("/")), ignore_errors=True)
    res = os.path.join(out, "Resources")
    for name, make in POOLS.items():
        folder = os.path.join(res, *C.COURSE_FOLDERS[name].split("/"))
        for p in make():
            piece_file(p).write(os.path.join(folder, p.name + ".json"))
    for p in win():
        piece_file(p).write(os.path.join(res, "Prefabs", "Blocks", "Win", p.name + ".json"))
    for name, f in hazard_pieces() + E.hazard_pieces(File, comp, mesh):
        f.write(os.path.join(res, *C.COURSE_FOLDERS["Hazards"].split("/"), name + ".json"))
    for path, f in effect_templates() + scenery_templates():
        f.write(os.path.join(res, path + ".json"))
    scenes = os.path.join(out, "scenes")
    for i in range(S.CARD_COUNT):
        S.cannon_template(File, comp, mesh, i).write(os.path.join(res, *S.CANNON_FOLDER.split("/"), f"Buyable_{i}.json"))
    S.card_template(File, comp, rect, text).write(os.path.join(res, S.CARD_TEMPLATE + ".json"))
    scene_audio(S.main_menu(File, comp, rect, text, label, button, camera, light, canvas, mesh,
                COLOURS["SaveBlock"]), RUN_MUSIC).write(os.path.join(scenes, "MainMenu.json"))
    back_key(scene_audio(S.store_scene(File, comp, rect, text, label, button, camera, light, canvas), RUN_MUSIC),
             "CloseButton", "BackButton").write(os.path.join(scenes, S.STORE_SCENE + ".json"))
    levels = menu_scene("LEVELS", W.level_entries(len(OWNED_SCENES) - 1) +
                        [("SHOWCASE", "Showcase", "ShowcaseButton"), ("BACK", 0)], pixel_look=True)
    S.continue_level(levels, comp, label)
    W.list_worlds(sys.modules[__name__], levels)
    back_key(scene_audio(levels, RUN_MUSIC), "BackButton").write(os.path.join(scenes, "LevelSelection.json"))
    back_key(scene_audio(showcase_scene(), RUN_MUSIC), "BackButton").write(os.path.join(scenes, "Showcase.json"))
    scene_audio(run_scene(), RUN_MUSIC).write(os.path.join(scenes, "Run.json"))
    # The run's other worlds: their pieces, under the block folder emptied above, and scenes.
    W.write_worlds(sys.modules[__name__], out)
    write_build_list(os.path.join(out, "build.json"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
