"""Turrets, shots and enemies for the ball-run content: the shot templates (under Prefabs/Effects),
the hazard row's turret nest and gunships, and the showcase scene's enemy row. Everything here sits
behind the lane (z >= 5): its triggers and shots never reach the ball's track, so no level becomes
harder to clear. Shots that are made as roots carry a Lifetime."""

EFFECTS = "Prefabs/Effects"
TURRET_SHOT = f"{EFFECTS}/TurretShot"
HOMING_SHOT = f"{EFFECTS}/HomingShot"
TURRET_BEAM = f"{EFFECTS}/TurretBeam"
ENEMY_BULLET = f"{EFFECTS}/EnemyBullet"
GUNSHIP_SHOT = f"{EFFECTS}/GunshipShot"
MUZZLE_FLASH = f"{EFFECTS}/MuzzleFlash"
HEALTH_BAR = f"{EFFECTS}/HealthBar"

SHOT_COLOUR = [1.0, 0.55, 0.2]
HOMING_COLOUR = [0.5, 0.9, 1.0]
BEAM_COLOUR = [1.0, 0.25, 0.3, 1]
ENEMY_COLOUR = [0.9, 0.3, 0.9]
METAL = [0.42, 0.44, 0.50]
CRATE = [0.62, 0.46, 0.28]
DECK = [0.40, 0.42, 0.48]
SHADOW = [0.02, 0.02, 0.06, 0.35]
DRONE = [0.30, 0.34, 0.42]


def templates(File, comp, mesh, rect):
    """(path, file) of every shot and effect template the turrets and enemies create."""
    out = []

    def shot(name, projectile, colour):
        f = File()
        # A small solid ball on a body free of gravity, so its contacts are reported.
        f.obj(name, scale=[0.3, 0.3, 0.3],
              components=[comp("Rigidbody", mass=0.1, useGravity=False, constraints=16 | 32 | 64),
                          comp("SphereCollider", radius=0.5), projectile, mesh("Sphere", colour, lit=False)])
        return f

    out.append((TURRET_SHOT, shot("TurretShot", comp("NormalProjectile", speed=12), SHOT_COLOUR)))
    out.append((HOMING_SHOT, shot("HomingShot", comp("TrackingProjectile", speed=6), HOMING_COLOUR)))
    f = File()
    f.obj("TurretBeam", components=[comp("BeamProjectile", beamLength=9),
                                    comp("LineRenderer", startWidth=0.12, endWidth=0.06, startColor=BEAM_COLOUR,
                                         endColor=BEAM_COLOUR)])
    out.append((TURRET_BEAM, f))
    # Enemy and weapon shots roll towards the ball (-x) with the hazards' Boulder motion; they carry
    # no collider, so they are harmless, and a Lifetime ends them.
    for path, name, speed in ((ENEMY_BULLET, "EnemyBullet", 9), (GUNSHIP_SHOT, "GunshipShot", 12)):
        f = File()
        f.obj(name, scale=[0.35, 0.2, 0.2],
              components=[comp("Boulder", Speed=speed), comp("Lifetime", seconds=2.5),
                          mesh("Sphere", ENEMY_COLOUR, lit=False)])
        out.append((path, f))
    f = File()
    f.obj("MuzzleFlash", scale=[0.5, 0.5, 0.5],
          components=[comp("Lifetime", seconds=0.12), mesh("Sphere", [1.0, 0.95, 0.6], lit=False)])
    out.append((MUZZLE_FLASH, f))
    # The bar a crate made from a template puts in the scene's canvas.
    f = File()
    health_bar(f, comp, rect, None)
    out.append((HEALTH_BAR, f))
    return out


def health_bar(f, comp, rect, parent):
    b = f.obj("HealthBar", parent=parent, components=[rect((0, 0), (0, 0), (0, 0), (70, 10)),
                                                      comp("Image", color=[0, 0, 0, 0.5])])
    area = f.obj("Fill Area", parent=b, components=[rect((0, 0), (1, 1), (0, 0), (0, 0))])
    fill = f.obj("Fill", parent=area, components=[rect((0, 0), (0, 1), (0, 0), (0, 0)),
                                                  comp("Image", color=[0.3, 0.9, 0.3, 1])])
    b["components"].append({"type": "Slider", "id": f.new_id(), "fields": {
        "minValue": 0, "maxValue": 1, "value": 1, "fillRect": cid_of(fill, "RectTransform")}})
    return cid_of(b, "Slider")


def turret(f, comp, mesh, parent, pos, rule, projectile, beam=False, fire_rate=0.8, damage=10, reach=6.0):
    """A turret head on a pillar: a trigger range for crates, the brain, the tracker and the gun."""
    x, y, z = pos
    # The cylinder mesh is 2 units high.
    f.obj("Pillar", parent=parent, pos=[x, y / 2, z], scale=[0.6, y / 2, 0.6], components=[mesh("Cylinder", METAL)])
    head = f.obj("Turret", parent=parent, pos=[x, y + 0.4, z])
    muzzle = f.obj("Muzzle", parent=head, pos=[0, 0, 0.9])
    head["components"] = [
        {"type": "SphereCollider", "id": f.new_id(), "fields": {"isTrigger": True, "radius": reach}},
        {"type": "RangeChecker", "id": f.new_id(), "fields": {"tags": ["Crate"]}},
        {"type": "TurretAi", "id": f.new_id(), "fields": {"aiState": rule}},
        {"type": "TrackingSystem", "id": f.new_id(), "fields": {"speed": 120}},
        {"type": "ShootingSystem", "id": f.new_id(),
         "fields": {"fireRate": fire_rate, "damage": damage, "fieldOfView": 12, "beam": beam,
                    "projectile": projectile, "projectileSpawns": [muzzle["id"]]}},
    ]
    f.obj("Head", parent=head, scale=[0.8, 0.8, 0.8], components=[mesh("Sphere", METAL)])
    f.obj("Barrel", parent=head, pos=[0, 0, 0.5], scale=[0.18, 0.18, 0.8], components=[mesh("Cube", [0.2, 0.2, 0.24])])
    return head


def crate(f, comp, mesh, parent, pos, health, bar=None, shadow=None):
    """A target: hit points on a message bus, a kinematic body so the turret's range sees it.
    `shadow`: a colour for a soft shadow under it (its child: it goes with the crate)."""
    comps = [comp("Rigidbody", isKinematic=True, useGravity=False), comp("BoxCollider"),
             comp("MessageHandler", messages=["DAMAGED", "HEALTHCHANGED", "DIED"]),
             comp("Health", maxHealth=health), mesh("Cube", CRATE)]
    if bar is not None:
        comps.append(comp("HealthUi", slider=bar, worldOffset=[0, 0.9, 0]))
    else:
        comps.append(comp("HealthUi", barTemplate=HEALTH_BAR, worldOffset=[0, 0.9, 0]))
    box = f.obj("Crate", parent=parent, tag="Crate", pos=pos, components=comps)
    if shadow is not None:
        f.obj("Shadow", parent=box, pos=[0, -0.49, 0], scale=[1.3, 0.01, 1.3],
              components=[comp("MeshRenderer", mesh="Cylinder", color=shadow, lit=False)])
    return box


def gunship(f, comp, mesh, parent, pos, delay):
    ship = f.obj("Gunship", parent=parent, pos=pos, components=[comp("Rotator", speedX=0, speedY=40, speedZ=0)])
    f.obj("Hull", parent=ship, scale=[1.6, 0.4, 0.9], components=[mesh("Sphere", DRONE)])
    spawn = f.obj("ShotSpawn", parent=parent, pos=[pos[0] - 1, pos[1] - 0.2, pos[2]])
    ship["components"].append(comp("Done_WeaponController", shot=GUNSHIP_SHOT, shotSpawn=spawn["id"], fireRate=1.6,
                                   delay=delay, effect=MUZZLE_FLASH, muzzleFlashEnemyPosition=spawn["id"]))
    return ship


def battery(f, comp, mesh, parent, pos):
    gun = f.obj("GunBattery", parent=parent, pos=pos)
    muzzle = f.obj("Muzzle", parent=gun, pos=[-0.7, 0.3, 0])
    gun["components"] = [comp("EnemyShoots", bulletPrefab=ENEMY_BULLET, effect=MUZZLE_FLASH,
                              muzzleFlashEnemyPosition=muzzle["id"]), comp("EnemyController")]
    f.obj("Base", parent=gun, scale=[1.2, 0.6, 1.2], components=[mesh("Cube", DRONE)])
    f.obj("Gun", parent=gun, pos=[-0.5, 0.3, 0], scale=[0.8, 0.2, 0.2], components=[mesh("Cube", METAL)])
    return gun


def hazard_pieces(File, comp, mesh):
    """(name, file) of the hazard row's turret nest and gunship pieces."""
    out = []
    f = File()
    root = f.obj("TurretNest", components=[comp("BlockController", size=30)])
    # A deck the turrets and crates stand on, which takes the crates' shadows.
    f.obj("Deck", parent=root, pos=[15, -0.25, 11], scale=[30, 0.5, 6], components=[mesh("Cube", DECK)])
    # Straight shots at the nearest crate, homing shots at the weakest, a beam on the strongest.
    kinds = ((5, "NEAREST", TURRET_SHOT, False, 0.8), (15, "WEAKEST", HOMING_SHOT, False, 1.2),
             (25, "STRONGEST", TURRET_BEAM, True, 0.5))
    for x, rule, projectile, beam, rate in kinds:
        turret(f, comp, mesh, root, (x, 3, 9), rule, projectile, beam=beam, fire_rate=rate)
        for dx, dz, hp in ((-3, 2.5, 60), (3, 2.5, 120), (0, 4, 90)):
            crate(f, comp, mesh, root, [x + dx, 0.5, 9 + dz], hp, shadow=SHADOW)
    out.append(("TurretNest", f))

    f = File()
    root = f.obj("Gunships", components=[comp("BlockController", size=32)])
    for i, (x, y) in enumerate(((6, 5), (16, 6), (26, 5.5))):
        gunship(f, comp, mesh, root, [x, y, 10], delay=0.5 * i)
    battery(f, comp, mesh, root, [12, 0.3, 7])
    battery(f, comp, mesh, root, [24, 0.3, 7])
    out.append(("Gunships", f))
    return out


def showcase(f, comp, mesh, rect, ui):
    """The showcase's enemy row, in front of the hazards: a turret of each kind with crates whose
    bars drop, a gunship, a gun battery, a dragon, and a yard on a navigation mesh with a
    critter, a random mover and a courier walking to its flag."""
    row = f.obj("EnemyRow", pos=[0, 0, -5])

    def bar():
        return health_bar(f, comp, rect, ui)

    for x, rule, projectile, beam, rate in ((-13, "NEAREST", TURRET_SHOT, False, 0.6),
                                            (-7.5, "WEAKEST", HOMING_SHOT, False, 0.9),
                                            (-2, "STRONGEST", TURRET_BEAM, True, 0.3)):
        turret(f, comp, mesh, row, (x, 1.5, 0), rule, projectile, beam=beam, fire_rate=rate, damage=4, reach=4)
        for dx, dz, hp in ((-1.8, -1.5, 60), (1.8, -1.5, 120)):
            crate(f, comp, mesh, row, [x + dx, 0.5, dz], hp, bar=bar())
    gunship(f, comp, mesh, row, [3, 3, 0], delay=0.3)
    battery(f, comp, mesh, row, [5.5, 0.3, 0])
    dragon = f.obj("Dragon", parent=row, pos=[8, 2.5, 0], components=[comp("Dragon")])
    f.obj("Body", parent=dragon, scale=[1.6, 0.7, 0.7], components=[mesh("Sphere", [0.75, 0.2, 0.2])])
    f.obj("Wing", parent=dragon, pos=[0, 0.3, 0], scale=[0.6, 0.1, 2.2], components=[mesh("Cube", [0.6, 0.15, 0.15])])
    # The yard: ground the mesh is baked on, and its walkers.
    f.obj("Yard", parent=row, pos=[13, -0.25, 0], scale=[8, 0.5, 6],
          components=[comp("BoxCollider"), comp("NavMeshSurface"), mesh("Cube", [0.35, 0.55, 0.32])])
    critter = f.obj("Critter", parent=row, pos=[11, 0.5, -1],
                    components=[comp("NavMeshAgent", speed=2.5, radius=0.3, height=0.6),
                                comp("WanderingAI", wanderRadius=2.5, wanderTimer=1), comp("AIRandomNavMesh")])
    f.obj("Skin", parent=critter, pos=[0, 0.3, 0], scale=[0.6, 0.6, 0.6], components=[mesh("Sphere", [0.9, 0.6, 0.2])])
    courier = f.obj("Courier", parent=row, pos=[10, 0.5, 2],
                    components=[comp("NavMeshAgent", speed=1.5, radius=0.3, height=0.8, stoppingDistance=0.3),
                                comp("MoveDestination")])
    f.obj("Skin", parent=courier, pos=[0, 0.4, 0], scale=[0.5, 0.8, 0.5], components=[mesh("Cube", [0.3, 0.5, 0.9])])
    flag = f.obj("Flag", parent=row, tag="Respawn", pos=[16, 0, -2])
    f.obj("Pole", parent=flag, pos=[0, 0.8, 0], scale=[0.08, 1.6, 0.08], components=[mesh("Cylinder", METAL)])
    f.obj("Cloth", parent=flag, pos=[0.3, 1.4, 0], scale=[0.6, 0.35, 0.05], components=[mesh("Cube", [0.95, 0.85, 0.2])])
    mover = f.obj("RandomMover", parent=row, pos=[14, 0, 1], components=[comp("AIRandom")])
    f.obj("Skin", parent=mover, pos=[0, 0.25, 0], scale=[0.5, 0.5, 0.5], components=[mesh("Sphere", [0.6, 0.3, 0.8])])


def cid_of(o, type_):
    for c in o.get("components", []):
        if c["type"] == type_:
            return c["id"]
    raise KeyError(type_)


def run_yard(f, comp, mesh, top):
    """The run scene's yard behind the start platform (z 3.5 to 10, its top `top`): ground the
    navigation mesh is baked on at load, critters that wander and come to its near edge for the
    waiting ball, a random mover and a courier walking to its flag. Nothing here has a solid body
    the ball could meet: the yard is clear of the track (|z| <= 1.5)."""
    yard = f.obj("Yard", pos=[0, 0, 0])
    f.obj("YardGround", parent=yard, pos=[1, top - 0.25, 6.75], scale=[14, 0.5, 6.5],
          components=[comp("BoxCollider"), comp("NavMeshSurface"), mesh("Cube", [0.33, 0.52, 0.30])])
    for i, (x, z) in enumerate(((-4, 8), (2, 9), (6, 6))):
        critter = f.obj("Critter", parent=yard, pos=[x, top, z],
                        components=[comp("NavMeshAgent", speed=2 + 0.4 * i, radius=0.3, height=0.6),
                                    comp("WanderingAI", wanderRadius=3, wanderTimer=1), comp("AIRandomNavMesh")])
        f.obj("Skin", parent=critter, pos=[0, 0.3, 0], scale=[0.6, 0.6, 0.6],
              components=[mesh("Sphere", [0.9, 0.55 + 0.1 * i, 0.2])])
    flag = f.obj("CourierFlag", parent=yard, tag="Respawn", pos=[7, top, 9])
    f.obj("Pole", parent=flag, pos=[0, 0.8, 0], scale=[0.08, 0.8, 0.08], components=[mesh("Cylinder", METAL)])
    f.obj("Cloth", parent=flag, pos=[0.3, 1.4, 0], scale=[0.6, 0.35, 0.05], components=[mesh("Cube", [0.95, 0.85, 0.2])])
    courier = f.obj("Courier", parent=yard, pos=[-5, top, 5],
                    components=[comp("NavMeshAgent", speed=1.2, radius=0.3, height=0.8, stoppingDistance=0.3),
                                comp("MoveDestination")])
    f.obj("Skin", parent=courier, pos=[0, 0.4, 0], scale=[0.5, 0.8, 0.5], components=[mesh("Cube", [0.3, 0.5, 0.9])])
    # The random mover keeps itself at height 0, whatever the ground: its skin sits on the yard.
    mover = f.obj("RandomMover", parent=yard, pos=[-1, 0, 7], components=[comp("AIRandom")])
    f.obj("Skin", parent=mover, pos=[0, top + 0.25, 0], scale=[0.5, 0.5, 0.5], components=[mesh("Sphere", [0.6, 0.3, 0.8])])
