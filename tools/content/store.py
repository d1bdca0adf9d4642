"""The cannon store's content: the 64 cannon templates, the store card template, the store scene
"CannonStore", the main menu with its coin rewards, and the catalogue the run scene places the
equipped cannon from. make_content.py writes them; nothing here is hand-edited."""

import colorsys

CARD_COUNT = 64
CANNON_FOLDER = "Prefabs/Cannons"
CARD_TEMPLATE = "Prefabs/Store/CardPanel"
STORE_SCENE = "CannonStore"
RUN_SCENE = "Run"
# Where the cannon rides relative to the ball: just above and behind it, clear of the course
# (it has no collider, so it could not touch it anyway).
MOUNT_OFFSET = [-0.3, 1.2, 0]


def price(i):
    """Card i costs 10·i + 30 coins (card 0 is owned from the start)."""
    return 10 * i + 30


def picture(i):
    return f"pictures/cannons/cannon_{i:02d}.png"


def _rgb(h, s, v):
    return [round(c, 3) for c in colorsys.hsv_to_rgb(h % 1.0, s, v)]


def cannon_template(F, comp, mesh, i):
    """Cannon i: a barrel on a carriage with two wheels, coloured and shaped by its index like its
    picture. Meshes only: it is scenery that follows the ball."""
    f = F()
    hue = i / CARD_COUNT
    barrel = _rgb(hue, 0.55 + 0.3 * (i % 3) / 2, 0.55 + 0.4 * (i % 4) / 3)
    trim = _rgb(hue + 0.12, 0.8, 1)
    wood = _rgb(0.07, 0.6, 0.45 + 0.1 * (i % 2))
    length = 0.55 + 0.06 * (i % 5)
    thick = 0.16 + 0.03 * ((i // 5) % 4)
    tilt = 12 + 4 * ((i % 7) - 3)
    root = f.obj(f"Buyable_{i}", pos=list(MOUNT_OFFSET),
                 components=[comp("Cannon", cost=price(i)), comp("CannonMount", offset=list(MOUNT_OFFSET))])
    scale = 1.5
    f.obj("Carriage", parent=root, pos=[0, -0.12 * scale, 0], scale=[0.5 * scale, 0.16 * scale, 0.32 * scale],
          components=[mesh("Cube", wood)])
    pivot = f.obj("Barrel Pivot", parent=root, pos=[0, 0.02, 0], rot=[0, 0, tilt])
    f.obj("Barrel", parent=pivot, pos=[length * scale / 2, 0, 0], rot=[0, 0, 90],
          scale=[thick * scale, length * scale / 2, thick * scale], components=[mesh("Cylinder", barrel)])
    f.obj("Muzzle Ring", parent=pivot, pos=[length * scale, 0, 0], rot=[0, 0, 90],
          scale=[thick * scale * 1.3, 0.03, thick * scale * 1.3], components=[mesh("Cylinder", trim)])
    for z in (-0.18, 0.18):
        f.obj("Wheel", parent=root, pos=[-0.05, -0.2 * scale, z * scale], rot=[90, 0, 0],
              scale=[0.26 * scale, 0.03, 0.26 * scale], components=[mesh("Cylinder", trim)])
    return f


def catalogue(comp):
    return comp("CannonArray", cannonImages=[picture(i) for i in range(CARD_COUNT)],
                cannonPrefabs=[f"{CANNON_FOLDER}/Buyable_{i}" for i in range(CARD_COUNT)])


def card_template(F, comp, rect, text):
    """One store card: name, picture, price and the "Buy"/"Use" button. The picture is not named
    "cannonImage": that name is the equipped panel's picture."""
    f = F()
    root = f.obj("Card", components=[rect((0.5, 0.5), (0.5, 0.5), (0, 0), (280, 380)),
                                     comp("Image", sprite="pictures/ui/panel.png", color=[0.2, 0.25, 0.38, 1])])
    name = f.obj("Cannon Name", parent=root, components=[rect((0.5, 1), (0.5, 1), (0, -36), (260, 44)),
                                                        text("Cannon", 26, (1, 1, 1), bold=True)])
    image = f.obj("Card Image", parent=root, components=[rect((0.5, 0.5), (0.5, 0.5), (0, 40), (128, 128)),
                                                        comp("Image", preserveAspect=True)])
    f.obj("Price Coin", parent=root, components=[rect((0.5, 0), (0.5, 0), (-52, 118), (34, 34)),
                                                 comp("Image", sprite="pictures/ui/coin.png")])
    price_text = f.obj("Price", parent=root, components=[rect((0.5, 0), (0.5, 0), (18, 118), (110, 40)),
                                                       text("0", 30, (1, 0.85, 0.3), "MiddleLeft", True)])
    button = f.obj("Buy Button", parent=root, components=[
        rect((0.5, 0), (0.5, 0), (0, 50), (200, 96)), comp("Image", color=[0.9, 0.4, 0.15, 1]), comp("Button"),
        comp("BuyAndUseCard")])
    f.obj("Label", parent=button, components=[rect((0, 0), (1, 1), (0, 0), (0, 0)), text("Buy", 30, (1, 1, 1), bold=True)])
    root["components"].append({"type": "CardPanel", "id": f.new_id(), "fields": {
        "cannonName": _cid(name, "Text"), "cannonPrice": _cid(price_text, "Text"), "cannonImage": _cid(image, "Image"),
        "buyAndUseButton": _cid(button, "Button")}})
    return f


def _cid(o, type_):
    for c in o.get("components", []):
        if c["type"] == type_:
            return c["id"]
    raise KeyError(type_)


def coin_balance(f, parent, rect, text, comp, anchor, pos):
    """A coin icon with the balance beside it; returns the figure's object."""
    f.obj("Coin Icon", parent=parent, components=[rect(anchor, anchor, (pos[0] - 80, pos[1]), (48, 48)),
                                                  comp("Image", sprite="pictures/ui/coin.png")])
    return f.obj("Coin Count", parent=parent, components=[rect(anchor, anchor, (pos[0] + 20, pos[1]), (150, 56)),
                                                          text("0", 40, (1, 0.85, 0.3), "MiddleLeft", True)])


def main_menu(F, comp, rect, text, label, button, camera, light, canvas, mesh, floor_colour):
    f = F()
    camera(f, [0, 1.5, -8], [8, 0, 0])
    light(f)
    f.obj("Progress Store", components=[comp("GameManager")])
    f.obj("Ball", pos=[-4.5, 0.5, 0], components=[mesh("Sphere", (0.95, 0.35, 0.2))])
    f.obj("Floor", pos=[0, -0.5, 0], scale=[20, 1, 6], components=[mesh("Cube", floor_colour)])
    ui = canvas(f)
    # Laid out for 1280x720 and for an upright 720x1280 alike: the balance above the title's
    # letters, the rewards below the column.
    label(f, ui, "Title", "BLITZORB", (0.5, 1), (0, -122), (700, 100), font=76, bold=True)
    coins = coin_balance(f, ui, rect, text, comp, (1, 1), (-150, -40))
    menu = f.obj("Main Menu", components=[{"type": "MainMenuManager", "id": f.new_id(), "fields": {
        "currentCoinText": _cid(coins, "Text"), "levelName": RUN_SCENE, "frequency": 1}}])
    m = menu["components"][0]["id"]

    def load(name, caption, scene, y, colour=(0.16, 0.20, 0.30, 1.0), primary=False):
        b = button(f, ui, name, caption, (0.5, 0.5), (0, y), (420, 70), [], colour=colour, primary=primary)
        b["components"][2]["fields"]["onClick"] = [{"target": m, "operation": "LoadLevelByName", "argument": scene}]
        return b

    # Rows of thumb-sized buttons that still leave the title and the rewards room on a wide screen.
    load("PlayButton", "PLAY", RUN_SCENE, 130, (0.9, 0.4, 0.15, 1.0), primary=True)
    store = load("StoreButton", "STORE", STORE_SCENE, 24)
    levels = load("LevelsButton", "LEVELS", "LevelSelection", 24)
    for b, x in ((store, -108), (levels, 108)):
        b["components"][0]["fields"].update(anchoredPosition=[x, 24], sizeDelta=[204, 96])
    load("ColourHopButton", "COLOUR HOP", "Splash", -82, (0.55, 0.22, 0.62, 1.0))
    button(f, ui, "QuitButton", "QUIT", (0.5, 0.5), (143, -188), (134, 96), [(m, "Quit")])
    # The two rewards: the first pays at once, the second (tagged, so the menu can lock it)
    # half a second after the video.
    button(f, ui, "RewardButton", "VIDEO: +50 COINS", (0.5, 0), (-160, 62), (300, 96), [(m, "IncrementCoins")],
           colour=(0.15, 0.55, 0.3, 1.0), font=24)
    big = button(f, ui, "BigRewardButton", "VIDEO: +100 COINS", (0.5, 0), (160, 62), (300, 96),
                 [(m, "IncrementCoinsByAd")], colour=(0.15, 0.55, 0.3, 1.0), font=24)
    big["tag"] = "increaseCoins"
    # The options and help screens open over the menu.
    options = f.obj("Options Link", components=[comp("OptionsLink")])
    link = _cid(options, "OptionsLink")
    button(f, ui, "OptionsButton", "OPTIONS", (0.5, 0.5), (-143, -188), (134, 96), [(link, "Open")], font=24)
    button(f, ui, "HelpButton", "HELP", (0.5, 0.5), (0, -188), (134, 96), [(link, "OpenHelp")], font=24)
    return f


def store_scene(F, comp, rect, text, label, button, camera, light, canvas):
    f = F()
    camera(f, [0, 1.5, -8], [8, 0, 0], background=(0.09, 0.11, 0.18))
    light(f)
    progress = f.obj("Progress Store", components=[comp("GameManager"), catalogue(comp)])
    del progress
    ui = canvas(f)
    # A title, then the equipped cannon and the balance side by side, then the cards: one column
    # that fits 1280x720 and an upright 720x1280.
    label(f, ui, "Title", "CANNON STORE", (0.5, 1), (0, -48), (700, 70), font=50, bold=True)
    coins = coin_balance(f, ui, rect, text, comp, (0.5, 1), (190, -145))

    equipped = f.obj("Equiped Panel", parent=ui, components=[rect((0.5, 1), (0.5, 1), (-160, -145), (280, 96)),
                                                            comp("Image", color=[0, 0, 0, 0.35])])
    f.obj("Equipped Name", parent=equipped, components=[rect((0, 0), (1, 0), (50, 22), (-100, 36)),
                                                        text("Buyable_0", 22, (1, 1, 1), bold=True)])
    f.obj("Equipped Caption", parent=equipped, components=[rect((0, 1), (1, 1), (50, -22), (-100, 30)),
                                                           text("EQUIPPED", 20, (1, 0.85, 0.3), bold=True)])
    f.obj("cannonImage", parent=equipped, components=[rect((0, 0.5), (0, 0.5), (50, 0), (84, 84)),
                                                      comp("Image", sprite=picture(0), preserveAspect=True)])

    area = f.obj("Scroll Area", parent=ui, components=[rect((0, 0.5), (1, 0.5), (0, -40), (-160, 400)),
                                                      comp("Image", color=[0, 0, 0, 0.2])])
    holder = f.obj("Card Holder", parent=area, components=[
        rect((0, 0), (0, 1), (0, 0), (0, 0), pivot=(0, 0.5)), comp("HorizontalLayoutGroup", padding=10, spacing=20)])
    del holder
    area["components"].append({"type": "ScrollView", "id": f.new_id(), "fields": {"vertical": False}})
    scroll = area["components"][-1]["id"]
    button(f, ui, "PageBackButton", "<", (0, 0.5), (58, -40), (96, 120), [(scroll, "PageBack")], font=44)
    button(f, ui, "PageForwardButton", ">", (1, 0.5), (-58, -40), (96, 120), [(scroll, "PageForward")], font=44)

    store = f.obj("Store", components=[{"type": "StoreManager", "id": f.new_id()}])
    s = store["components"][0]["id"]
    back_link = f.obj("BackLink", components=[comp("SceneLink", sceneName="MainMenu")])
    button(f, ui, "BackButton", "BACK", (0, 0), (130, 60), (200, 72), [(_cid(back_link, "SceneLink"), "Load")],
           primary=True)

    nec = f.obj("Not Enough Coins", parent=ui, active=False,
                components=[rect((0, 0), (1, 1), (0, 0), (0, 0)), comp("Image", color=[0.02, 0.03, 0.06, 0.7])])
    box = f.obj("Box", parent=nec, components=[rect((0.5, 0.5), (0.5, 0.5), (0, 0), (560, 300)),
                                              comp("Image", sprite="pictures/ui/panel.png", color=[0.25, 0.3, 0.45, 1])])
    label(f, box, "Heading", "NOT ENOUGH COINS", (0.5, 1), (0, -50), (520, 60), font=38, bold=True, colour=(1, 0.85, 0.3))
    label(f, box, "Hint", "Collect coins in the run, or watch a video on the main menu.", (0.5, 0.5), (0, 10),
          (520, 60), font=22)
    button(f, box, "CloseButton", "OK", (0.5, 0), (0, 60), (200, 70), [(s, "CloseNECPanel")], primary=True)

    store["components"][0]["fields"] = {
        "cardPanelPrefabs": CARD_TEMPLATE, "coinCountText": _cid(coins, "Text"), "notEnoughCoinsPanel": nec["id"],
        "decrementTimeConstant": 1, "scrollArea": area["id"], "equippedCannonPanel": equipped["id"],
        "varScrollLength": 300, "varScrollTransformX": 0, "varScrollTransformY": 0, "varScrollTransformZ": 0}
    return f


def continue_level(f, comp, label):
    """The level CONTINUE starts, beside it on the level selection."""
    ui = next(o for o in f.objects if o["name"] == "Canvas")
    # Above the column, not beside it: an upright phone's screen has no room at the side.
    shown = label(f, ui, "Continue Level", "LEVEL 1", (0.5, 0.5), (0, 100), (300, 60), font=30, bold=True,
                  colour=(1, 0.85, 0.3))
    f.obj("Continue Level Text", components=[comp("ContinueLevelText", label=_cid(shown, "Text"))])
