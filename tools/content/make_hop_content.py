"""Writes the colour-hop mode's scenes under assets/scenes: Splash, GamePlay, Settings (with the free-gift
panel) and Shop, and appends them to the build list after the scenes already there. Run from anywhere:
python3 tools/content/make_hop_content.py [--out ASSET_FOLDER]."""

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))

from make_content import ASSETS, File, back_key, button, camera, canvas, cid, comp, label, light, mesh, rect, scene_audio, text  # noqa: E402

SCENES = ["Splash", "GamePlay", "Settings", "Shop"]

# The field's palette (the cube lanes recolour among these) and the night sky behind it.
PALETTE = [(0.98, 0.38, 0.45), (0.22, 0.78, 0.80), (1.0, 0.78, 0.26)]
# The field's palette for colour-blind players (sky blue, vermilion, yellow: told apart by hue under
# every common colour blindness and by lightness without any), each colour with a mark of its own.
COLOUR_BLIND_PALETTE = [(0.34, 0.71, 0.91), (0.84, 0.37, 0.0), (0.94, 0.89, 0.26)]
CUBE_MARKS = [f"textures/hop/cube_mark_{i}.png" for i in range(3)]
SKY = (0.10, 0.11, 0.24)
PANEL = (0.15, 0.16, 0.33, 0.92)
ACCENT = (0.55, 0.22, 0.62, 1.0)
GEM = (0.35, 0.88, 1.0)

# The ball models: names and the generated skins they wear.
MODELS = ["Classic", "Candy", "Checker", "Swirl", "Dots", "Ring", "Ember", "Tide", "Moss", "Dusk", "Frost", "Gold"]

# Lanes of the decorative field: one cube a row, four units apart, as the ball hops.
LANES = [0, -2, 2, 0, 2, -2, 0, -2, 2, 2, 0, -2]
LEADERBOARD_ANDROID = "board_best_score"
LEADERBOARD_IOS = "board.best.score"


def models_controller(f):
    info = [{"modelName": n, "modelTexture": f"textures/balls/ball_{i:02d}.png"} for i, n in enumerate(MODELS)]
    return f.obj("Models Controller", components=[comp("ModelsController", inDevelopment=False, modelsInfo=info)])


def field(f, rows=len(LANES), ball=True, colour_shift=0):
    """The cube line receding from the camera, a few gems over it and the ball on the first cube."""
    root = f.obj("Field")
    for i in range(rows):
        colour = PALETTE[(i // 4 + colour_shift) % len(PALETTE)]
        f.obj(f"Cube {i}", parent=root, tag="cube", pos=[LANES[i % len(LANES)], -0.5, 4 * i], scale=[1.6, 1, 1.6],
              components=[mesh("Cube", colour)])
        if i in (2, 5, 9):
            f.obj(f"Gem {i}", parent=root, tag="Pick Up", pos=[LANES[i % len(LANES)], 0.7, 4 * i], rot=[45, 30, 45],
                  scale=[0.38, 0.38, 0.38], components=[mesh("Cube", GEM)])
    if ball:
        f.obj("Ball", parent=root, pos=[LANES[0], 0.55, 0],
              components=[comp("MeshRenderer", mesh="Sphere", color=[1, 1, 1], texture="textures/balls/ball_00.png",
                               lit=True)])
    return root


def icon_label(f, parent, name, picture, s, anchor, pos, font=36, width=260):
    holder = f.obj(name, parent=parent, components=[rect(anchor, anchor, pos, (width, 70))])
    f.obj(name + " Icon", parent=holder, components=[rect((0, 0.5), (0, 0.5), (35, 0), (56, 56)),
                                                     comp("Image", sprite=picture, preserveAspect=True)])
    text_width = width - 70
    return label(f, holder, name + " Text", s, (0, 0.5), (65 + text_width // 2, 0), (text_width, 70), font=font,
                 align="MiddleLeft", bold=True)


def splash():
    f = File()
    # Low and level: the field runs off to the horizon below the title.
    camera(f, [0, 2.2, -6], [2, 0, 0], background=SKY)
    light(f)
    models_controller(f)
    f.obj("Splash", components=[comp("SplashController")])
    field(f)
    ui = canvas(f)
    f.obj("Shade", parent=ui, components=[rect((0, 0), (1, 1), (0, 0), (0, 0)), comp("Image", color=[0.04, 0.05, 0.12, 0.45])])
    label(f, ui, "Title", "BLITZORB", (0.5, 1), (0, -130), (1000, 130), font=104, bold=True)
    # Apart enough that the lines stay clear of each other at twice the text size.
    label(f, ui, "Subtitle", "COLOUR HOP", (0.5, 1), (0, -235), (800, 70), font=44, colour=PALETTE[1], bold=True)
    label(f, ui, "Hint", "Hop from cube to cube. Slide to steer.", (0.5, 1), (0, -300), (900, 50), font=26,
          colour=(0.85, 0.87, 0.95))
    label(f, ui, "Loading", "Loading...", (1, 0), (-110, 40), (200, 40), font=22, colour=(0.65, 0.68, 0.8))
    return f


# ---- the play field ----
# The hop ball's fixed figures (its component's defaults): hop length and height, the gravity
# ladder's strongest step, and its sideways reach by keys (units a frame at full press) and touch.
JUMP_DISTANCE = 4.0
JUMP_HEIGHT = 2.0
FASTEST_GRAVITY = 75.0
KEY_STEP = 0.03 * 7
TOUCH_UNITS_PER_PIXEL = 0.03
BALL_RADIUS = 0.5
# The field: lanes, cube size, the jitter/slide margin, the drop and slide speeds, how many cubes.
HOP_LANES = [-2, 0, 2]
CUBE_SIZE = 1.6
MARGIN = 0.5
CUBE_DROP = 4.0
CUBE_SLIDE = 1.5
CUBES = 7
TRAIL = -6.0  # the recycling volume's z behind the ball


def reach():
    """Checks that every lane can be reached at the fastest gravity by keys at the window's 60 frames
    a second (the keys move the ball a fixed step a frame) and by a finger's drag, that a new cube rests before
    the ball could arrive, and that the next rows are in view. Returns the figures it found."""
    hop = (8 * JUMP_HEIGHT / FASTEST_GRAVITY) ** 0.5  # seconds in the air
    # Worst step across: from one outer lane to the other, both cubes jittered and slid outwards.
    across = (max(HOP_LANES) - min(HOP_LANES)) + 2 * MARGIN + 2 * MARGIN
    landing = CUBE_SIZE / 2 + BALL_RADIUS  # the ball's centre may miss the cube's by this much
    need = across - landing
    keys = KEY_STEP * int(hop * 60)
    assert keys >= need, f"keys reach {keys:.2f} of {need:.2f} units in a {hop:.3f}-s hop"
    pixels = need / TOUCH_UNITS_PER_PIXEL
    assert pixels <= 400, f"a finger needs {pixels:.0f} px in a hop"
    # The slide may not carry a cube further than its jitter: every bound stays within a lane's room.
    assert MARGIN >= 0 and 2 * MARGIN < min(b - a for a, b in zip(sorted(HOP_LANES), sorted(HOP_LANES)[1:]))
    # A cube placed at height 5 settles in ln(5 / 0.5) / (2 s) + 0.4 / s seconds; it is laid when
    # the row behind the ball is recycled, CUBES - 1 rows ahead of the ball.
    import math
    drop = math.log(5 / 0.5) / (2 * CUBE_DROP) + 0.4 / CUBE_DROP
    arrive = (CUBES - 1) * hop
    assert drop < arrive, f"a cube takes {drop:.2f} s to settle, the ball arrives in {arrive:.2f} s"
    assert CUBES - 1 >= 3, "the next rows must be in view at least three rows ahead"
    assert CUBES <= 8, "with more than eight cubes the ten gems may all be out"
    # The recycling volume sits behind the row the ball has just left.
    assert -TRAIL - CUBE_SIZE / 2 > JUMP_DISTANCE - CUBE_SIZE / 2 + BALL_RADIUS
    return {"hop": hop, "need": need, "keys": keys, "pixels": pixels, "drop": drop, "arrive": arrive}


def hop_templates():
    """The gem and the effects the play copies: written under Resources/Prefabs/Hop."""
    out = []
    f = File()
    gem = f.obj("Gem", tag="Pick Up", rot=[45, 30, 45], scale=[0.38, 0.38, 0.38],
                components=[mesh("Cube", GEM), comp("BoxCollider", isTrigger=True, size=[1.6, 1.6, 1.6])])
    out.append(("Prefabs/Hop/Gem", f))
    f = File()
    f.obj("GemsExplosion", pos=[0, 1, 0],
          components=[comp("ParticleSystem", burstCount=18, startLifetime=0.5, startSpeed=4.0, startSize=0.16,
                           startColor=list(GEM) + [1], endColor=list(GEM) + [0], gravityModifier=0.4,
                           spreadAngle=180, playOnAwake=True, destroyWhenDone=True, maxParticles=32)])
    out.append(("Prefabs/Hop/GemsExplosion", f))
    f = File()
    box = f.obj("Present", rot=[0, 30, 0], scale=[1.6, 1.6, 1.6], components=[mesh("Cube", PALETTE[0])])
    f.obj("Ribbon", parent=box, scale=[1.02, 1.02, 0.22], components=[mesh("Cube", PALETTE[2])])
    f.obj("Ribbon", parent=box, scale=[0.22, 1.02, 1.02], components=[mesh("Cube", PALETTE[2])])
    out.append(("Prefabs/Hop/Present", f))
    f = File()
    f.obj("PresentExplosion",
          components=[comp("ParticleSystem", burstCount=48, startLifetime=0.9, startSpeed=6.0, startSize=0.3,
                           startColor=list(PALETTE[2]) + [1], endColor=list(PALETTE[0]) + [0], gravityModifier=0.6,
                           spreadAngle=180, playOnAwake=True, destroyWhenDone=True, maxParticles=64)])
    out.append(("Prefabs/Hop/PresentExplosion", f))
    return out


def panel(f, parent, name, y, active=True):
    return f.obj(name, parent=parent, active=active,
                 components=[rect((0.5, 0.5), (0.5, 0.5), (0, y), (620, 100)),
                             comp("Image", sprite="pictures/ui/panel.png", color=list(PANEL))])


def gameplay():
    figures = reach()
    f = File()
    # Looking down the field with the ball just above the middle of the screen.
    cam = camera(f, [0, 9, -9], [30, 0, 0], background=SKY)
    light(f)
    models_controller(f)
    board = f.obj("Leaderboard", components=[comp("LeaderboardController")])

    first = f.obj("Cube", tag="cube", scale=[CUBE_SIZE, 1, CUBE_SIZE],
                  components=[mesh("Cube", PALETTE[0]), comp("BoxCollider"),
                              comp("Rigidbody", isKinematic=True, useGravity=False)])
    # Child 0: lit up where the ball has landed.
    f.obj("Landing Mark", parent=first, pos=[0, 0.51, 0], scale=[0.55, 0.02, 0.55], active=False,
          components=[mesh("Cube", (1, 1, 1), lit=False)])
    ui_id = f.new_id()
    ball = f.obj("Ball", pos=[0, 3, 0],
                 components=[comp("MeshRenderer", mesh="Sphere", color=[1, 1, 1], texture="textures/balls/ball_00.png",
                                  lit=True),
                             comp("SphereCollider", isTrigger=True, radius=BALL_RADIUS),
                             comp("Rigidbody", constraints=16 | 32 | 64),
                             comp("PlayerController_hop", gemsExplosion="Prefabs/Hop/GemsExplosion", uiController=ui_id)])
    cam["components"].append(comp("CameraController", player=ball["id"]))
    f.obj("Cube Field", pos=[0, 0, TRAIL],
          components=[comp("BoxCollider", isTrigger=True, size=[40, 20, 1]),
                      comp("Rigidbody", isKinematic=True, useGravity=False),
                      comp("CubeController", cube=first["id"], numberOfInstantiatedCubes=CUBES, gems="Prefabs/Hop/Gem",
                           currentColor=list(PALETTE[0]) + [1], colorsOfTheCube=[list(c) + [1] for c in PALETTE],
                           horizontalSpeed=CUBE_SLIDE, slidingSpeed=CUBE_DROP, margin=MARGIN, xPositions=HOP_LANES,
                           lengthOfTheCubes=int(JUMP_DISTANCE), player=ball["id"],
                           colorBlindColors=[list(c) + [1] for c in COLOUR_BLIND_PALETTE], colorMarks=CUBE_MARKS)])

    ui = canvas(f)
    screens = f.obj("Screens", parent=ui, components=[rect((0, 0), (1, 1), (0, 0), (0, 0))])
    ball_ctl = cid(ball, "PlayerController_hop")

    start = f.obj("Start Menu", parent=screens, components=[rect((0, 0), (1, 1), (0, 0), (0, 0))])
    # Below the gem count in the top corner, which an upright phone's title would otherwise reach.
    label(f, start, "Title", "COLOUR HOP", (0.5, 1), (0, -152), (900, 110), font=88, bold=True)
    best = label(f, start, "Best Score", "BEST: 0", (0.5, 1), (0, -237), (600, 56), font=38, colour=PALETTE[2],
                 bold=True)
    # Under the buttons, clear of the ball and the first cubes.
    hint = label(f, start, "Hint", "Slide or use the arrow keys to steer", (0.5, 0), (0, 32), (900, 40), font=24,
                 colour=(0.85, 0.87, 0.95))
    button(f, start, "PlayButton", "PLAY", (0.5, 0), (0, 250), (360, 100), [(ball_ctl, "startGame")], colour=ACCENT,
           font=40, primary=True)
    button(f, start, "ShopButton", "BALL SHOP", (0.5, 1), (-140, -320), (260, 64), [(ui_id, "onModelShopButtonClicked")],
           colour=ACCENT, font=24)
    row = [("SettingsButton", "SETTINGS", ui_id, "onSettingsButtonClicked"),
           ("LeaderboardButton", "LEADERBOARD", ui_id, "onLeaderboardButtonClicked"),
           ("MainMenuButton", "MAIN MENU", ui_id, "onMainMenuButtonClicked")]
    for i, (name, caption, target, op) in enumerate(row):
        button(f, start, name, caption, (0.5, 0), ((i - 1) * 235, 100), (220, 80), [(target, op)], font=22)

    game = f.obj("Game Menu", parent=screens, active=False, components=[rect((0, 0), (1, 1), (0, 0), (0, 0))])
    score = label(f, game, "Score", "0", (0.5, 1), (0, -80), (400, 120), font=96, bold=True)

    over = f.obj("Game Over Menu", parent=screens, active=False, components=[rect((0, 0), (1, 1), (0, 0), (0, 0))])
    over_score = label(f, over, "Final Score", "0", (0.5, 1), (0, -70), (400, 100), font=80, bold=True)
    over_best = label(f, over, "Final Best", "BEST: 0", (0.5, 1), (0, -147), (600, 50), font=32, colour=PALETTE[2],
                      bold=True)
    p0 = panel(f, over, "Gift Panel", 130)
    gift = button(f, p0, "FreeGiftButton", "FREE GIFT", (0.5, 0.5), (0, 0), (320, 64), [(ui_id, "onFreeGiftButtonClicked")],
                  colour=ACCENT, font=28)
    countdown = f.obj("Gift Countdown", parent=p0, components=[rect((0.5, 0.5), (0.5, 0.5), (0, 0), (600, 64))])
    label(f, countdown, "Gift Countdown Text", "", (0.5, 0.5), (0, 0), (600, 64), font=24)
    p1 = panel(f, over, "Gems Panel", 24)
    left = label(f, p1, "Gems Left", "0/100", (0, 0.5), (130, 0), (220, 64), font=30, bold=True)
    enough = button(f, p1, "NewModelButton", "NEW BALL", (1, 0.5), (-150, 0), (260, 64),
                    [(ui_id, "onNewModelButtonClicked")], colour=ACCENT, font=26)
    not_enough = label(f, p1, "Not Enough Gems", "MORE GEMS NEEDED", (1, 0.5), (-150, 0), (280, 64), font=22,
                       colour=(0.75, 0.78, 0.9))
    p2 = panel(f, over, "Models Panel", -82)
    label(f, p2, "Models Left", "NEW BALLS TO WIN WITH GEMS", (0.5, 0.5), (0, 0), (600, 64), font=24, colour=PALETTE[1])
    p3 = panel(f, over, "Rate Panel", 24, active=False)
    button(f, p3, "RateButton", "ENJOYING IT? RATE US", (0.5, 0.5), (0, 0), (520, 64), [(ui_id, "onRateUsButtonClicked")],
           colour=ACCENT, font=26)
    p4 = panel(f, over, "Share Panel", 24, active=False)
    button(f, p4, "SharePanelButton", "SHARE YOUR SCORE", (0.5, 0.5), (0, 0), (520, 64),
           [(ui_id, "onShareButtonClicked")], colour=ACCENT, font=26)
    bottom = [("RestartButton", "RESTART", "onRestartButtonClicked"), ("ShareButton", "SHARE", "onShareButtonClicked"),
              ("LeaderboardButton2", "LEADERBOARD", "onLeaderboardButtonClicked")]
    for i, (name, caption, op) in enumerate(bottom):
        button(f, over, name, caption, (0.5, 0), ((i - 1) * 235, 80), (220, 80), [(ui_id, op)],
               colour=ACCENT if i == 0 else (0.16, 0.20, 0.30, 1.0), font=24, primary=i == 0)

    # The prize over a shade of the field, so the won gems read clearly over the cubes.
    prize = f.obj("Prize Menu", parent=screens, active=False,
                  components=[rect((0, 0), (1, 1), (0, 0), (0, 0)), comp("Image", color=[0.04, 0.05, 0.12, 0.55])])
    new_gems = label(f, prize, "New Gems", "+0", (0.5, 0.5), (0, 40), (500, 120), font=96, colour=GEM, bold=True)
    label(f, prize, "New Gems Label", "GEMS", (0.5, 0.5), (0, -47), (400, 50), font=36, bold=True)
    button(f, prize, "PrizeDoneButton", "GREAT!", (0.5, 0), (0, 120), (300, 90), [(ui_id, "onPrizeDoneButtonClicked")],
           primary=True,
           colour=ACCENT, font=34)
    # One gem count over every menu (start, game, game over, prize): drawn last, over the prize's shade.
    # Narrow and in the corner: on an upright phone the score's row is 720 units wide, and a
    # four-figure score ran into the gem.
    gems = icon_label(f, screens, "Gems", "pictures/ui/gem.png", "0", (1, 1), (-120, -60), font=32, width=200)

    screens["components"].append(dict(comp(
        "GamePlayUIController", androidLeaderboardID=LEADERBOARD_ANDROID, iOSLeaderboardID=LEADERBOARD_IOS,
        **GIFT_WAIT, numberOfGemsToUnlockNewBall=100,
        beforeScoreText="I scored", afterScoreText="in Blitzorb's colour hop. Can you beat it?",
        mainCamera=cam["id"], presentCube="Prefabs/Hop/Present", presentExplosion="Prefabs/Hop/PresentExplosion",
        numberOfGemsText=cid(gems, "Text"), startMenu=start["id"], gameMenu=game["id"], gameOverMenu=over["id"],
        prizeMenu=prize["id"], scoreTexts=[cid(score, "Text"), cid(over_score, "Text")],
        bestScoreTexts=[cid(best, "Text"), cid(over_best, "Text")],
        gameOverPanels=[cid(p, "RectTransform") for p in (p0, p1, p2, p3, p4)],
        noEnoughGems=not_enough["id"], EnoughGems=enough["id"], numberOfRemainingGemsText=cid(left, "Text"),
        newGemsText=cid(new_gems, "Text"), remainingTimeForTheNextGift=countdown["id"],
        freeGiftButton=cid(gift, "Button"), leaderboardController=cid(board, "LeaderboardController")), id=ui_id))
    # Options beside the shop, and the hint written from the player's bindings.
    options = f.obj("Options Link", components=[comp("OptionsLink")])
    button(f, start, "OptionsButton", "OPTIONS", (0.5, 1), (140, -320), (260, 64), [(cid(options, "OptionsLink"), "Open")],
           font=24)
    hint["components"].append({"type": "ControlsHint", "id": f.new_id(), "fields": {"mode": "hop"}})
    return f


# The wait between two free gifts: every screen that offers the gift must give the same one.
GIFT_WAIT = dict(hours=6, minutes=0, seconds=0)


def settings():
    f = File()
    camera(f, [0, 5.2, -7.5], [24, 0, 0], background=SKY)
    light(f)
    field(f, rows=8, ball=False, colour_shift=1)
    ui = canvas(f)
    f.obj("Shade", parent=ui, components=[rect((0, 0), (1, 1), (0, 0), (0, 0)), comp("Image", color=[0.04, 0.05, 0.12, 0.35])])
    panel = f.obj("Panel", parent=ui, components=[rect((0.5, 0.5), (0.5, 0.5), (0, -10), (620, 660)),
                                                  comp("Image", sprite="pictures/ui/panel.png", color=list(PANEL))])
    label(f, panel, "Title", "SETTINGS", (0.5, 1), (0, -60), (560, 80), font=58, bold=True)
    controller_id = f.new_id()
    gift_id = f.new_id()
    label(f, panel, "Sound Label", "SOUND", (0.5, 1), (-90, -165), (260, 70), font=36, align="MiddleLeft", bold=True)
    toggle = f.obj("SoundButton", parent=panel,
                   components=[rect((0.5, 1), (0.5, 1), (130, -165), (100, 100)),
                               comp("Image", sprite="pictures/ui/sound_on.png", preserveAspect=True),
                               comp("Button", transition="SpriteSwap", pressedSprite="pictures/ui/sound_on_pressed.png",
                                    onClick=[{"target": controller_id, "operation": "onSoundButtonClicked"},
                                             {"target": gift_id, "operation": "animateTouchedButton"}])])
    label(f, panel, "Gems Label", "GEMS", (0.5, 1), (-90, -265), (260, 70), font=36, align="MiddleLeft", bold=True)
    gems = icon_label(f, panel, "Gems", "pictures/ui/gem.png", "0", (0.5, 1), (150, -265))
    # The free gift: the button while one is ready, else the count-down on a second (inert) button.
    # Both start hidden: the panel's first frame shows the one that applies, and a press before it
    # would meet a timer not yet told its wait.
    gift = button(f, panel, "FreeGiftButton", "FREE GIFT", (0.5, 1), (0, -365), (360, 76),
                  [(gift_id, "onFreeGiftButtonClicked")], colour=(0.85, 0.25, 0.35, 1.0), font=30, active=False)
    countdown = f.obj("Gift Countdown", parent=panel, active=False,
                      components=[rect((0.5, 1), (0.5, 1), (0, -365), (580, 76)), comp("Image", color=[0, 0, 0, 0.25]),
                                  comp("Button", interactable=False)])
    f.obj("Gift Countdown Text", parent=countdown,
          components=[rect((0, 0), (1, 1), (0, 0), (0, 0)), text("", 26, (1, 1, 1), "MiddleCenter", True)])
    button(f, panel, "RateButton", "RATE US", (0.5, 0), (0, 180), (360, 76), [(controller_id, "onPromotionButtonClicked"),
                                                                            (gift_id, "animateTouchedButton")],
           colour=ACCENT, font=30)
    button(f, panel, "BackButton", "BACK", (0.5, 0), (0, 75), (360, 76), [(controller_id, "onBackButtonClicked")],
           primary=True,
           font=30)
    # The prize: over everything, until its button is pressed.
    prize = f.obj("Prize Menu", parent=ui, active=False,
                  components=[rect((0, 0), (1, 1), (0, 0), (0, 0)), comp("Image", color=[0.04, 0.05, 0.12, 0.55])])
    prize_box = f.obj("Prize Box", parent=prize,
                      components=[rect((0.5, 0.5), (0.5, 0.5), (0, -150), (520, 300)),
                                  comp("Image", sprite="pictures/ui/panel.png", color=list(PANEL))])
    label(f, prize_box, "Prize Title", "FREE GIFT!", (0.5, 1), (0, -50), (480, 70), font=44, bold=True)
    new_gems = icon_label(f, prize_box, "New Gems", "pictures/ui/gem.png", "+0", (0.5, 0.5), (20, 0), font=44)
    button(f, prize_box, "PrizeDoneButton", "GREAT", (0.5, 0), (0, 60), (260, 70), [(gift_id, "onPrizeDoneButtonClicked")],
           primary=True,
           colour=ACCENT, font=30)
    f.obj("Settings", components=[dict(comp("SettingsController", soundButton=cid(toggle, "Button"),
                                            soundOnUnPressed="pictures/ui/sound_on.png",
                                            soundOnPressed="pictures/ui/sound_on_pressed.png",
                                            soundOffUnPressed="pictures/ui/sound_off.png",
                                            soundOffPressed="pictures/ui/sound_off_pressed.png",
                                            numberOfGemsText=cid(gems, "Text")), id=controller_id)])
    f.obj("Gift Panel", components=[dict(comp("UIController", **GIFT_WAIT, numberOfGoldCubesText=cid(gems, "Text"),
                                              freeGiftButton=cid(gift, "Button"),
                                              remainingTimeUIText=cid(countdown, "Button"),
                                              presentCube=PRESENT, presentExplosion=PRESENT_EXPLOSION,
                                              prizeMenu=prize["id"], newGemsText=cid(new_gems, "Text")),
                                         id=gift_id)])
    return f


PRESENT = "Prefabs/Hop/Present"
PRESENT_EXPLOSION = "Prefabs/Hop/PresentExplosion"
MODEL_BUTTON = "Prefabs/Hop/ModelButton"
MODEL_BUTTON_SIZE = 130
# The shop's canvas stands for a plane of this many world units per canvas unit: a model's sphere,
# made ten units wide in the world, keeps that size inside its button and so comes out 100 canvas
# units across.
SHOP_CANVAS_SCALE = 0.1


def shop_templates():
    """The shop's model button: a tile whose first child holds the model's sphere."""
    f = File()
    b = f.obj("ModelButton", components=[rect((0, 0.5), (0, 0.5), (0, 0), (MODEL_BUTTON_SIZE, MODEL_BUTTON_SIZE),
                                              pivot=(0, 0.5)),
                                         comp("Image", sprite="pictures/ui/button.png", color=[0.30, 0.33, 0.58, 1]),
                                         comp("Button")])
    f.obj("Model Holder", parent=b, components=[rect((0.5, 0.5), (0.5, 0.5), (0, 0), (0, 0))])
    return [(MODEL_BUTTON, f)]


def shop():
    f = File()
    # The selected model's sphere sits at (0, 5.1, 0): in the upper middle of the view.
    camera(f, [0, 4.55, -3.2], [0, 0, 0], background=SKY)
    light(f)
    models_controller(f)
    ui = canvas(f)
    ui["transform"] = {"scale": [SHOP_CANVAS_SCALE] * 3}
    # The title alone on top, the way back and the gems under it at the sides: three abreast do not
    # fit a portrait screen's 720 canvas units.
    label(f, ui, "Title", "BALL SHOP", (0.5, 1), (0, -60), (700, 90), font=64, bold=True)
    gems = icon_label(f, ui, "Gems", "pictures/ui/gem.png", "0", (1, 1), (-170, -150))
    controller_id = f.new_id()
    button(f, ui, "BackButton", "BACK", (0, 1), (120, -150), (180, 70), [(controller_id, "onBackButtonClicked")], font=26,
           primary=True)
    label(f, ui, "Hint", "Pick a ball you own. New balls come from the game-over screen.", (0.5, 0), (0, 24),
          (700, 36), font=20, colour=(0.85, 0.87, 0.95))
    view = f.obj("Models View", parent=ui,
                 components=[rect((0, 0), (1, 0), (0, 200), (-60, 300)), comp("Image", color=list(PANEL))])
    content = f.obj("Models Panel", parent=view, components=[rect((0, 0), (0, 1), (0, 0), (400, 0), pivot=(0, 0.5))])
    view["components"].append(dict(comp("ScrollView", content=cid(content, "RectTransform"), horizontal=True,
                                        vertical=False, movementType="Elastic"), id=f.new_id()))
    f.obj("Shop", components=[dict(comp("ShopController", modelButtonPrefab=MODEL_BUTTON,
                                        scrollingPanel=cid(content, "RectTransform"), numberOfGemsText=cid(gems, "Text"),
                                        darkLockedButton="pictures/ui/locked_dark.png",
                                        lightLockedButton="pictures/ui/locked_light.png"), id=controller_id)])
    return f


# The mode's own sound switch ("sound" = "Off") silences its music and clicks.
HOP_MUSIC = "sounds/music_hop.wav"


def main(argv):
    parser = argparse.ArgumentParser(description="Writes the colour-hop scenes under the asset folder.")
    parser.add_argument("--out", default=ASSETS, help="asset folder to write into (default: the repository's)")
    args = parser.parse_args(argv)
    scenes = os.path.join(args.out, "scenes")
    scene_audio(splash(), HOP_MUSIC, switch_key="sound").write(os.path.join(scenes, "Splash.json"))
    scene_audio(gameplay(), HOP_MUSIC, switch_key="sound").write(os.path.join(scenes, "GamePlay.json"))
    back_key(scene_audio(settings(), HOP_MUSIC, switch_key="sound"), "PrizeDoneButton", "BackButton").write(os.path.join(scenes, "Settings.json"))
    back_key(scene_audio(shop(), HOP_MUSIC, switch_key="sound"), "BackButton").write(os.path.join(scenes, "Shop.json"))
    for path, template in hop_templates() + shop_templates():
        template.write(os.path.join(args.out, "Resources", path + ".json"))
    build = os.path.join(args.out, "build.json")
    with open(build) as f:
        names = json.load(f).get("scenes", [])
    # The colour hop's scenes go at the end once; scenes already listed keep their places.
    names = names + [n for n in SCENES if n not in names]
    with open(build, "w") as f:
        json.dump({"scenes": names}, f)
        f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
