"""Writes the colour-hop mode's scenes under assets/scenes: Splash, GamePlay (its start menu) and
Settings, and appends them to the build list after the scenes already there. Run from anywhere:
python3 tools/content/make_hop_content.py [--out ASSET_FOLDER]."""

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))

from make_content import ASSETS, File, button, camera, canvas, cid, comp, label, light, mesh, rect  # noqa: E402

SCENES = ["Splash", "GamePlay", "Settings"]

# The field's palette (the cube lanes recolour among these) and the night sky behind it.
PALETTE = [(0.98, 0.38, 0.45), (0.22, 0.78, 0.80), (1.0, 0.78, 0.26)]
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


def icon_label(f, parent, name, picture, s, anchor, pos, font=36):
    holder = f.obj(name, parent=parent, components=[rect(anchor, anchor, pos, (260, 70))])
    f.obj(name + " Icon", parent=holder, components=[rect((0, 0.5), (0, 0.5), (35, 0), (56, 56)),
                                                     comp("Image", sprite=picture, preserveAspect=True)])
    return label(f, holder, name + " Text", s, (0, 0.5), (160, 0), (190, 70), font=font, align="MiddleLeft", bold=True)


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
    label(f, ui, "Subtitle", "COLOUR HOP", (0.5, 1), (0, -225), (800, 70), font=44, colour=PALETTE[1], bold=True)
    label(f, ui, "Hint", "Hop from cube to cube. Slide to steer.", (0.5, 1), (0, -285), (900, 50), font=26,
          colour=(0.85, 0.87, 0.95))
    label(f, ui, "Loading", "Loading...", (1, 0), (-110, 40), (200, 40), font=22, colour=(0.65, 0.68, 0.8))
    return f


def gameplay():
    f = File()
    # Looking down the field with the ball just above the middle of the screen.
    camera(f, [0, 5.5, -7.5], [36, 0, 0], background=SKY)
    light(f)
    models_controller(f)
    board = f.obj("Leaderboard", components=[comp("LeaderboardController")])
    field(f, rows=7)
    ui = canvas(f)
    start = f.obj("Start Menu", parent=ui, components=[rect((0, 0), (1, 1), (0, 0), (0, 0))])
    label(f, start, "Title", "COLOUR HOP", (0.5, 1), (0, -95), (900, 110), font=88, bold=True)
    best = label(f, start, "Best Score", "BEST: 0", (0.5, 1), (0, -175), (600, 56), font=38, colour=PALETTE[2],
                 bold=True)
    # Under the best score, so a narrow (portrait) screen has room for it too.
    gems = icon_label(f, start, "Gems", "pictures/ui/gem.png", "0", (0.5, 1), (20, -240))
    menu = f.obj("Start Menu Controller")
    play = button(f, start, "PlayButton", "PLAY", (0.5, 0), (0, 250), (360, 100), [], colour=ACCENT, font=40)
    # The play itself comes with the hop ball; until then the control shows but does not press.
    play["components"][2]["fields"]["interactable"] = False
    row = [("SettingsButton", "SETTINGS", "onSettingsButtonClicked"),
           ("LeaderboardButton", "LEADERBOARD", "onLeaderboardButtonClicked"),
           ("MainMenuButton", "MAIN MENU", "onMainMenuButtonClicked")]
    menu_id = f.new_id()
    for i, (name, caption, op) in enumerate(row):
        # Three abreast fit a portrait screen's 720 canvas units.
        button(f, start, name, caption, (0.5, 0), ((i - 1) * 235, 100), (220, 80), [(menu_id, op)], font=22)
    menu["components"] = [comp("HopStartMenu", androidLeaderboardID=LEADERBOARD_ANDROID,
                               iOSLeaderboardID=LEADERBOARD_IOS, bestScoreTexts=[cid(best, "Text")],
                               numberOfGemsText=cid(gems, "Text"), leaderboardController=cid(board, "LeaderboardController"))]
    menu["components"][0]["id"] = menu_id
    return f


def settings():
    f = File()
    camera(f, [0, 5.2, -7.5], [24, 0, 0], background=SKY)
    light(f)
    field(f, rows=8, ball=False, colour_shift=1)
    ui = canvas(f)
    f.obj("Shade", parent=ui, components=[rect((0, 0), (1, 1), (0, 0), (0, 0)), comp("Image", color=[0.04, 0.05, 0.12, 0.35])])
    panel = f.obj("Panel", parent=ui, components=[rect((0.5, 0.5), (0.5, 0.5), (0, -10), (620, 560)),
                                                  comp("Image", sprite="pictures/ui/panel.png", color=list(PANEL))])
    label(f, panel, "Title", "SETTINGS", (0.5, 1), (0, -60), (560, 80), font=58, bold=True)
    controller_id = f.new_id()
    label(f, panel, "Sound Label", "SOUND", (0.5, 1), (-90, -175), (260, 70), font=36, align="MiddleLeft", bold=True)
    toggle = f.obj("SoundButton", parent=panel,
                   components=[rect((0.5, 1), (0.5, 1), (130, -175), (110, 110)),
                               comp("Image", sprite="pictures/ui/sound_on.png", preserveAspect=True),
                               comp("Button", transition="SpriteSwap", pressedSprite="pictures/ui/sound_on_pressed.png",
                                    onClick=[{"target": controller_id, "operation": "onSoundButtonClicked"}])])
    label(f, panel, "Gems Label", "GEMS", (0.5, 1), (-90, -290), (260, 70), font=36, align="MiddleLeft", bold=True)
    gems = icon_label(f, panel, "Gems", "pictures/ui/gem.png", "0", (0.5, 1), (150, -290))
    button(f, panel, "RateButton", "RATE US", (0.5, 0), (0, 175), (360, 80), [(controller_id, "onPromotionButtonClicked")],
           colour=ACCENT, font=30)
    button(f, panel, "BackButton", "BACK", (0.5, 0), (0, 75), (360, 80), [(controller_id, "onBackButtonClicked")],
           font=30)
    f.obj("Settings", components=[dict(comp("SettingsController", soundButton=cid(toggle, "Button"),
                                            soundOnUnPressed="pictures/ui/sound_on.png",
                                            soundOnPressed="pictures/ui/sound_on_pressed.png",
                                            soundOffUnPressed="pictures/ui/sound_off.png",
                                            soundOffPressed="pictures/ui/sound_off_pressed.png",
                                            numberOfGemsText=cid(gems, "Text")), id=controller_id)])
    return f


def main(argv):
    parser = argparse.ArgumentParser(description="Writes the colour-hop scenes under the asset folder.")
    parser.add_argument("--out", default=ASSETS, help="asset folder to write into (default: the repository's)")
    args = parser.parse_args(argv)
    scenes = os.path.join(args.out, "scenes")
    splash().write(os.path.join(scenes, "Splash.json"))
    gameplay().write(os.path.join(scenes, "GamePlay.json"))
    settings().write(os.path.join(scenes, "Settings.json"))
    build = os.path.join(args.out, "build.json")
    with open(build) as f:
        names = json.load(f).get("scenes", [])
    names = [n for n in names if n not in SCENES] + SCENES
    with open(build, "w") as f:
        json.dump({"scenes": names}, f)
        f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
