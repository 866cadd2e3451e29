#!/usr/bin/env python3
"""Writes the garage's content: the sprite recipes of its panels, arrows, lock, stat bars,
paint tiles and booster entries (data/art/garage.json), its screen (data/ui/garage_menu.json),
the booster popup (data/ui/booster_popup.json) and the showcase's world part
(data/templates/garageShowcase.json: camera, one backdrop per level, sparkles and the
slider the tanks are put on). Panels are drawn at the size they are shown; every text
is a term of data/i18n/.

Run it after changing a layout or a drawing: python3 scripts/make_garage_screens.py [--out DIR]
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import content_files as cf  # noqa: E402
from art_shapes import Sheet, capsule, circle, grad, poly, rrect  # noqa: E402

OUTPUT = cf.Output("scripts/make_garage_screens.py", __doc__)

# The menus' palette (data/art/menu.json, scripts/make_widget_art.py).
NAVY_TOP, NAVY_BOTTOM, GOLD, INK = "#22395a", "#152539", "#f0b43c", "#0a1626"
GREEN_TOP, GREEN_BOTTOM, GREEN_EDGE = "#7ed957", "#3f9a2a", "#1d4a12"
BLUE_TOP, BLUE_BOTTOM = "#3d6fa3", "#24476e"
BODY = "#e6edf5"
MUTED = "#c9d6e6"

# ---- Sprites -------------------------------------------------------------------------

sheet = Sheet()
sprites, sprite = sheet.sprites, sheet.sprite


PANEL_W, PANEL_H = 410, 486
sprite("garage_panel", (PANEL_W, PANEL_H), [
    rrect(2, 2, PANEL_W - 4, PANEL_H - 4, 20, gradient=grad(2, PANEL_H - 2, NAVY_TOP + "e8", NAVY_BOTTOM + "e8"),
          outline={"color": GOLD, "width": 3})])
sprite("garage_stats_panel", (440, 120), [
    rrect(2, 2, 436, 116, 16, fill=INK + "b0", outline={"color": "#000000a0", "width": 2})])
sprite("garage_stat_back", (260, 22), [rrect(1, 1, 258, 20, 10, fill="#0a1220e0", outline={"color": "#000000a0", "width": 2})])
sprite("garage_stat_fill", (260, 18), [rrect(0, 0, 260, 18, 9, gradient=grad(0, 18, "#ffe27a", "#e0901a"))])
# What trails a bar to its left: a value far above 1 (the legged tanks' engine) still
# fills the frame, clipped, rather than leaving it empty.
sprite("garage_stat_tail", (8, 18), [{"shape": "rect", "rect": [0, 0, 8, 18], "gradient": grad(0, 18, "#ffe27a", "#e0901a")}])
# The browse arrows: a chevron in a soft round plate.
for name, flip in (("garage_arrow_left", True), ("garage_arrow_right", False)):
    pts = [(30, 20), (58, 55), (30, 90), (22, 82), (42, 55), (22, 28)]
    if flip:
        pts = [(80 - x, y) for x, y in pts]
    sprite(name, (80, 110), [rrect(2, 2, 76, 106, 20, fill="#0a162670"), poly(pts, fill="#ffffff", outline={"color": INK, "width": 2})])
# The lock of a locked tank: the body and the bolt that lifts when it is bought.
sprite("garage_lock_body", (120, 100), [
    rrect(4, 4, 112, 92, 18, gradient=grad(4, 96, "#ffd24a", "#c98a12"), outline={"color": "#5a3606", "width": 4}),
    circle(60, 42, 13, fill=INK), rrect(54, 46, 12, 30, 4, fill=INK)])
sprite("garage_lock_bolt", (96, 80), [
    {"shape": "capsule", "from": [22, 80], "to": [22, 40], "radius": 11, "fill": "#9aa6b6", "outline": {"color": "#333d4b", "width": 3}},
    {"shape": "capsule", "from": [74, 80], "to": [74, 40], "radius": 11, "fill": "#9aa6b6", "outline": {"color": "#333d4b", "width": 3}},
    {"shape": "ellipse", "center": [48, 40], "radii": [37, 30], "fill": "#00000000", "outline": {"color": "#333d4b", "width": 3}},
    poly([(11, 40), (11, 30), (30, 12), (66, 12), (85, 30), (85, 40), (63, 40), (63, 34), (58, 29), (38, 29), (33, 34), (33, 40)],
         fill="#9aa6b6", outline={"color": "#333d4b", "width": 3})])
# Paint tiles: the tile, its selection frame, the tick of an owned skin and the padlock.
sprite("garage_paint_tile", (120, 96), [rrect(2, 2, 116, 92, 12, gradient=grad(2, 94, BLUE_TOP, BLUE_BOTTOM), outline={"color": INK, "width": 2})])
sprite("garage_paint_frame", (128, 104), [rrect(2, 2, 124, 100, 14, fill="#00000000", outline={"color": GOLD, "width": 4})])
sprite("garage_check", (40, 40), [circle(20, 20, 18, gradient=grad(2, 38, GREEN_TOP, GREEN_BOTTOM), outline={"color": "#ffffff", "width": 2}),
                                  poly([(10, 20), (17, 28), (31, 12), (33, 15), (17, 33), (8, 23)], fill="#ffffff")])
sprite("garage_padlock", (36, 40), [
    capsule((11, 18), (11, 12), 4, fill="#00000000", outline={"color": MUTED, "width": 4}),
    capsule((25, 18), (25, 12), 4, fill="#00000000", outline={"color": MUTED, "width": 4}),
    rrect(4, 16, 28, 22, 5, gradient=grad(16, 38, "#ffd24a", "#c98a12"), outline={"color": "#5a3606", "width": 2})])
sprite("garage_cross", (44, 44), [capsule((12, 12), (32, 32), 5, fill="#ffffff"), capsule((32, 12), (12, 32), 5, fill="#ffffff")])
sprite("garage_checkmark", (44, 44), [poly([(6, 22), (17, 33), (38, 10), (42, 15), (17, 40), (2, 27)], fill=GREEN_TOP, outline={"color": INK, "width": 2})])
# The booster button of the garage and the booster popup's panels and entries.
sprite("garage_booster_button", (96, 96), [rrect(2, 2, 92, 92, 18, gradient=grad(2, 94, BLUE_TOP, BLUE_BOTTOM), outline={"color": GOLD, "width": 3})])
sprite("garage_badge_up", (36, 36), [circle(18, 18, 16, gradient=grad(2, 34, GREEN_TOP, GREEN_BOTTOM), outline={"color": "#ffffff", "width": 2}),
                                     poly([(18, 7), (28, 19), (22, 19), (22, 28), (14, 28), (14, 19), (8, 19)], fill="#ffffff")])
sprite("garage_badge_new", (36, 36), [circle(18, 18, 16, gradient=grad(2, 34, "#ff6b5a", "#c8281c"), outline={"color": "#ffffff", "width": 2}),
                                      rrect(15, 8, 6, 13, 3, fill="#ffffff"), circle(18, 27, 3.2, fill="#ffffff")])
BP_W, BP_H = 900, 560
sprite("booster_popup_panel", (BP_W, BP_H), [
    rrect(2, 2, BP_W - 4, BP_H - 4, 22, gradient=grad(2, BP_H - 2, NAVY_TOP, NAVY_BOTTOM), outline={"color": GOLD, "width": 3})])
sprite("booster_detail_panel", (320, 450), [rrect(2, 2, 316, 446, 16, fill=INK + "90", outline={"color": "#000000a0", "width": 2})])
sprite("booster_entry", (124, 168), [rrect(2, 2, 120, 164, 14, gradient=grad(2, 166, BLUE_TOP, BLUE_BOTTOM), outline={"color": INK, "width": 2})])
sprite("booster_entry_selected", (132, 176), [rrect(2, 2, 128, 172, 16, fill="#00000000", outline={"color": GOLD, "width": 5})])
sprite("booster_bar_back", (104, 20), [rrect(1, 1, 102, 18, 9, fill="#0a1220e0", outline={"color": "#000000a0", "width": 2})])
sprite("booster_bar_fill", (100, 16), [rrect(0, 0, 100, 16, 8, gradient=grad(0, 16, "#6ec3ff", "#2f7fd0"))])
sprite("booster_bar_ready", (104, 20), [rrect(1, 1, 102, 18, 9, gradient=grad(1, 19, GREEN_TOP, GREEN_BOTTOM), outline={"color": GREEN_EDGE, "width": 2})])
sprite("booster_bar_max", (104, 20), [rrect(1, 1, 102, 18, 9, gradient=grad(1, 19, "#ff8a6a", "#c8281c"), outline={"color": "#5a1006", "width": 2})])
sprite("booster_shine", (200, 200), [
    circle(100, 100, 98, gradient={"type": "radial", "from": [100, 100], "to": [198, 100], "colors": ["#fff2c0e0", "#ffc86000"]})])
sprite("booster_default_icon", (72, 72), [circle(36, 36, 32, fill="#0a162680", outline={"color": MUTED, "width": 3}),
                                          rrect(32, 18, 8, 36, 4, fill=MUTED), rrect(18, 32, 36, 8, 4, fill=MUTED)])

# ---- Screen helpers --------------------------------------------------------------------


def text(english, size, term=None, bold=False, color=None, align="Center", params=None, fit=False):
    comps = [{"type": "Text", "text": english, "fontSize": size, "alignment": align, "raycastTarget": False}]
    if fit:  # the longer languages shrink the font to fit one line
        comps[0].update({"autoSize": True, "autoSizeMax": size, "autoSizeMin": 12, "wrap": False})
    if bold:
        comps[0]["bold"] = True
    if color:
        comps[0]["color"] = color
    if params:
        comps.append({"type": "LocalizationParams", "parameters": params})
    if term:
        comps.append({"type": "Localize", "term": term})
    return comps


def node(name, rect, components=None, children=None, active=True):
    n = {"name": name, "rect": rect}
    if not active:
        n["active"] = False
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def at(anchor, pivot, size, pos):
    return {"anchor": list(anchor), "pivot": list(pivot), "size": list(size), "position": list(pos)}


def image(name, sprite_name, rect, raycast=False, active=True, extra=None, children=None, color=None):
    img = {"type": "Image", "sprite": sprite_name}
    if not raycast:
        img["raycastTarget"] = False
    if color:
        img["color"] = color
    return node(name, rect, [img] + (extra or []), children, active)


def button(name, sprite_name, rect, children, active=True, extra=None):
    return node(name, rect, [{"type": "Image", "sprite": sprite_name}, {"type": "Button"}] + (extra or []), children, active)


def label(name, english, size, rect, term=None, **kw):
    return node(name, rect, text(english, size, term, **kw))


STRETCH = {"stretch": True}

# ---- The garage ------------------------------------------------------------------------

RIGHT_PANEL = {"anchorMin": [1, 0], "anchorMax": [1, 1], "pivot": [1, 1], "size": [PANEL_W, -(84 + 150)], "position": [-16, -84]}
COLUMN_X = 190  # the upgrade column, right of the card tile
COLUMN_W = 204


def column(name, y, h, components=None, children=None, active=True):
    return node(name, at((0, 1), (0, 1), (COLUMN_W, h), (COLUMN_X, y)), components, children, active)


def paint_item(k):
    x = 16 + k * 128
    p = "Panel/Paint%d" % k
    return {
        "name": "Paint%d" % k,
        "rect": at((0, 1), (0, 1), (120, 96), (x, -262)),
        "components": [
            {"type": "Image", "sprite": "garage_paint_tile"}, {"type": "Button"},
            {"type": "PaintItem", "previewImage": p + "/Preview", "lockImage": p + "/Lock", "okImage": p + "/Ok",
             "frame": p + "/Frame", "buyButton": p + "/Buy", "setButton": p, "priceText": p + "/Buy/Price",
             "nameText": p + "/Name"}],
        "children": [
            image("Frame", "garage_paint_frame", at((0.5, 0.5), (0.5, 0.5), (128, 104), (0, 0)), active=False),
            image("Preview", "cobra_standard_preview", at((0.5, 0.5), (0.5, 0.5), (104, 60), (0, 8))),
            label("Name", "Standard", 18, at((0.5, 0), (0.5, 0), (116, 24), (0, 4)), bold=True, color=BODY),
            image("Ok", "garage_check", at((1, 1), (1, 1), (34, 34), (4, 4)), active=False),
            image("Lock", "garage_padlock", at((1, 1), (1, 1), (30, 34), (2, 4)), active=False),
            button("Buy", "widget_button_green_small", at((0.5, 0), (0.5, 1), (120, 60), (0, -6)), [
                image("Coin", "coin_small", at((0, 0.5), (0, 0.5), (26, 26), (10, 0))),
                label("Price", "1500", 22, {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "size": [-40, 0], "position": [16, 0]},
                      bold=True)]),
        ],
    }


def stat_row(name, term, english, y):
    return node(name, at((0, 1), (0, 1), (420, 30), (12, y)), None, [
        label("Label", english, 20, at((0, 0.5), (0, 0.5), (140, 30), (0, 0)), term, bold=True, color=BODY, align="Left"),
        image("Frame", "garage_stat_back", at((0, 0.5), (0, 0.5), (260, 22), (150, 0)), extra=[{"type": "RectMask"}], children=[
            image("Bar", "garage_stat_fill", at((0, 0.5), (1, 0.5), (260, 18), (0, 0)), children=[
                image("Tail", "garage_stat_tail", at((0, 0.5), (1, 0.5), (260 * 400, 18), (9, 0)))])]),
    ])


garage_children = [
    # The carousel's drag area over the showcase.
    node("Showcase", {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "size": [-(PANEL_W + 32), -(150 + 160)],
                      "position": [-(PANEL_W + 32) / 2, -5]},
         [{"type": "Image", "color": "#00000000"},
          {"type": "CustomScrollRect", "content": "Showcase/Content", "horizontal": True, "vertical": False, "inertia": False}],
         [node("Content", {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "size": [1000, 0], "position": [0, 0]}),
          node("Locked", at((0.5, 0.5), (0.5, 0.5), (120, 150), (0, 150)), None, [
              image("Bolt", "garage_lock_bolt", at((0.5, 1), (0.5, 1), (96, 80), (0, -4))),
              image("Body", "garage_lock_body", at((0.5, 0), (0.5, 0), (120, 100), (0, 0)))], active=False)]),
    label("Title", "Garage", 40, at((0, 1), (0, 1), (360, 60), (100, -6)), "Garage", bold=True, color="#ffffff", align="Left"),
    label("TankName", "Cobra", 44, at((0, 1), (0, 1), (560, 60), (40, -84)), bold=True, color=GOLD, align="Left"),
    node("Prev", at((0, 0.5), (0, 0.5), (80, 110), (16, 10)),
         [{"type": "Image", "sprite": "garage_arrow_left"}, {"type": "Button"},
          {"type": "TouchAreaButton", "button": "Prev"}]),
    node("Next", at((1, 0.5), (1, 0.5), (80, 110), (-(PANEL_W + 32), 10)),
         [{"type": "Image", "sprite": "garage_arrow_right"}, {"type": "Button"},
          {"type": "TouchAreaButton", "button": "Next"}]),
    image("Stats", "garage_stats_panel", at((0, 0), (0, 0), (440, 120), (24, 20)), children=[
        stat_row("Armor", "Armor", "Armor", -10), stat_row("Gun", "Gun", "Gun", -45), stat_row("Engine", "Engine", "Engine", -80)]),
    image("Panel", "garage_panel", RIGHT_PANEL, children=[
        node("CardSlot", at((0, 1), (0, 1), (160, 220), (16, -16))),
        column("LevelUpText", -14, 30, text("Level up", 24, None, bold=True, color=GOLD)),
        button("UpgradeButton", "widget_button_green", at((0, 1), (0, 1), (COLUMN_W, 72), (COLUMN_X, -48)), [
            image("Coin", "coin_small", at((0, 0.5), (0, 0.5), (30, 30), (16, 0))),
            label("Price", "150", 28, {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "size": [-56, 0], "position": [20, 0]},
                  bold=True)]),
        button("UnlockButton", "widget_button_blue_small", at((0, 1), (0, 1), (COLUMN_W, 72), (COLUMN_X, -48)), [
            label("Label", "Unlock", 20, at((0.5, 1), (0.5, 1), (COLUMN_W, 26), (0, -4)), "Unlock", bold=True),
            image("Gem", "gem_small", at((0.5, 0), (1, 0), (26, 26), (-6, 8))),
            label("Price", "10", 26, at((0.5, 0), (0, 0), (90, 34), (0, 4)), bold=True, align="Left")], active=False),
        column("UnlockHelper", -128, 96, text("Unlock this tank to drive it into battle.", 19, "GarageUnlockHint", color=BODY), active=False),
        column("UpgradeHelper", -128, 96, text("Win more cards of this tank to level it up.", 19, "GarageCardsHint", color=BODY),
               active=False),
        column("VideoGroup", -126, 104, None, [
            button("Video", "widget_button_blue_small", at((0.5, 1), (0.5, 1), (COLUMN_W, 60), (0, 0)), [
                image("Icon", "menu_icon_video", at((0, 0.5), (0, 0.5), (36, 36), (12, 0))),
                label("Label", "Free level up", 20, {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "size": [-56, 0],
                                                      "position": [22, 0]}, "GarageFreeLevelUp", bold=True, fit=True)]),
            image("VideoGray", "widget_button_grey", at((0.5, 1), (0.5, 1), (COLUMN_W, 60), (0, 0)), children=[
                image("Icon", "menu_icon_video", at((0, 0.5), (0, 0.5), (36, 36), (12, 0)), color="#ffffff80"),
                label("Label", "Free level up", 20, {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "size": [-56, 0],
                                                      "position": [22, 0]}, "GarageFreeLevelUp", bold=True, color=MUTED, fit=True)],
                  active=False),
            label("Timer", "", 18, at((0, 0), (0, 0), (80, 36), (0, 2)), bold=True, color=GOLD, align="Left"),
            label("Remaining", "5/5 left today", 17, at((1, 0), (1, 0), (128, 36), (0, 2)), color=BODY, align="Right", fit=True),
        ], active=False),
    ] + [paint_item(k) for k in range(3)]),
    node("BoosterButton", at((1, 0), (1, 0), (96, 96), (-372, 40)),
         [{"type": "Image", "sprite": "garage_booster_button"}, {"type": "Button"}], [
             image("Icon", "booster_default_icon", at((0.5, 0.5), (0.5, 0.5), (72, 72), (0, 0))),
             image("Upgrade", "garage_badge_up", at((1, 1), (0.5, 0.5), (36, 36), (-8, -8)), active=False),
             image("New", "garage_badge_new", at((0, 1), (0.5, 0.5), (36, 36), (8, -8)), active=False)]),
    button("PlayButton", "menu_ok_button", at((1, 0), (1, 0), (300, 96), (-48, 40)), [
        label("Label", "Play", 44, STRETCH, "Play", bold=True, color="#ffffff")]),
]

GARAGE = {"root": {
    "name": "GarageMenu", "active": False, "rect": STRETCH,
    "components": [
        {"type": "Canvas"}, {"type": "CanvasGroup"},
        {"type": "GarageMenu",
         "settings": {"useBg": False, "hidePrev": True, "showTopCurrencies": True, "showTopCurrencyButtons": True,
                      "showTopExitButton": True, "showTopBackground": True},
         "playButton": "PlayButton", "upgradeButton": "Panel/UpgradeButton", "unlockButton": "Panel/UnlockButton",
         "openBoosterPopupButton": "BoosterButton", "lockedContainer": "Showcase/Locked",
         "upgradeHelperContainer": "Panel/UpgradeHelper", "unlockHelperContainer": "Panel/UnlockHelper",
         "tankNameText": "TankName", "levelUpText": "Panel/LevelUpText", "upgradePriceText": "Panel/UpgradeButton/Price",
         "unlockPriceText": "Panel/UnlockButton/Price", "tankCardSlot": "Panel/CardSlot", "cardTile": "card_tile",
         "garageBoosterIcon": "BoosterButton/Icon", "garageBoosterUpgradeAvailableIcon": "BoosterButton/Upgrade",
         "garageBoosterNewAvailableIcon": "BoosterButton/New", "defaultBoosterIcon": "booster_default_icon",
         "nextTankButton": "Next", "prevTankButton": "Prev", "videoLevelUpGroup": "Panel/VideoGroup",
         "getCardVideoAd": "Panel/VideoGroup/Video", "getCardVideoAdGray": "Panel/VideoGroup/VideoGray",
         "GetCardAdTimerText": "Panel/VideoGroup/Timer", "GetCardAdRemainingTimesText": "Panel/VideoGroup/Remaining",
         "paintItems": ["Panel/Paint0", "Panel/Paint1", "Panel/Paint2"],
         "tankScrollRect": "Showcase", "armorProgressionSlider": "Stats/Armor/Frame/Bar",
         "gunProgressionSlider": "Stats/Gun/Frame/Bar", "engineProgressionSlider": "Stats/Engine/Frame/Bar",
         "lockBolt": "Showcase/Locked/Bolt", "showcaseTemplate": "garageShowcase",
         "tankOffset": -9.5, "tankCameraOffset": 0, "carouselStepPixels": 320}],
    "children": garage_children,
}}

# ---- The booster popup -----------------------------------------------------------------


def booster_entry(k):
    col, row = k % 4, k // 4
    p = "Panel/Entries/Entry%d" % k
    return {
        "name": "Entry%d" % k,
        "rect": at((0, 1), (0, 1), (124, 168), (col * 136, -row * 184)),
        "components": [
            {"type": "Image", "sprite": "booster_entry"}, {"type": "Button"}, {"type": "CanvasGroup"},
            {"type": "BoosterItem", "icon": p + "/Icon", "selected": p + "/Selected", "countProgress": p + "/Bar/Fill",
             "levelUpReadyProgress": p + "/Ready", "maxProgress": p + "/Max", "button": p, "countText": p + "/Bar/Count",
             "countTextWithLevelUp": p + "/Ready/Count", "levelText": p + "/Level", "shortNameText": p + "/Name",
             "newContainer": p + "/New"}],
        "children": [
            image("Selected", "booster_entry_selected", at((0.5, 0.5), (0.5, 0.5), (132, 176), (0, 0)), active=False),
            label("Level", "Level 1", 18, at((0.5, 1), (0.5, 1), (118, 24), (0, -4)), bold=True, color=GOLD),
            image("Icon", "booster_default_icon", at((0.5, 1), (0.5, 1), (72, 72), (0, -28))),
            label("Name", "Airstrike", 16, at((0.5, 0), (0.5, 0), (116, 40), (0, 28)), bold=True, color=BODY, fit=True),
            image("Bar", "booster_bar_back", at((0.5, 0), (0.5, 0), (104, 20), (0, 8)), children=[
                node("Fill", at((0, 0.5), (0, 0.5), (100, 16), (2, 0)),
                     [{"type": "Image", "sprite": "booster_bar_fill", "raycastTarget": False, "imageType": "Filled",
                       "fillMethod": "Horizontal", "fillAmount": 0}]),
                label("Count", "0/2", 15, STRETCH, bold=True)]),
            image("Ready", "booster_bar_ready", at((0.5, 0), (0.5, 0), (104, 20), (0, 8)), active=False, children=[
                label("Count", "2/2", 15, STRETCH, bold=True)]),
            image("Max", "booster_bar_max", at((0.5, 0), (0.5, 0), (104, 20), (0, 8)), active=False, children=[
                label("Label", "Max", 15, STRETCH, "Max", bold=True)]),
            image("New", "card_new_icon", at((1, 1), (0.5, 0.5), (36, 36), (-10, -10)), active=False),
        ],
    }


DETAIL_X = 580
BOOSTER = {"root": {
    "name": "BoosterPopup", "active": False, "rect": STRETCH,
    "components": [
        {"type": "Canvas"}, {"type": "CanvasGroup"},
        {"type": "BoosterPopup", "settings": {"useDimmer": True},
         "boosterItems": ["Panel/Entries/Entry%d" % k for k in range(7)],
         "boosterBackToGarage": "Panel/Back", "boosterBackButtonIcon": "Panel/Back/Icon",
         "crossIcon": "garage_cross", "checkmarkIcon": "garage_checkmark", "boosterPopupContainer": "Panel",
         "boosterHeaderText": "Panel/Header", "boosterPopupBoosterName": "Panel/Detail/Name",
         "boosterPopupBoosterIcon": "Panel/Detail/Picture", "boosterUpgradeCoins": "Panel/Detail/Coins",
         "boosterUpgradeCoinsText": "Panel/Detail/Coins/Price", "boosterUpgradeVideoAd": "Panel/Detail/Video",
         "boosterLevelUpText": "Panel/Detail/LevelUp", "boosterUnlockText": "Panel/Detail/UnlockHint",
         "boosterUpgradeText": "Panel/Detail/CardsHint", "boosterFullyUpgradedText": "Panel/Detail/Full",
         "upgradeShineContainer": "Panel/Shine", "extraCardsGroup": "Panel/Detail/ExtraCards",
         "getCardVideoAd": "Panel/Detail/ExtraCards/Video", "getCardVideoAdGray": "Panel/Detail/ExtraCards/VideoGray",
         "GetCardAdTimerText": "Panel/Detail/ExtraCards/Timer",
         "GetCardAdRemainingTimesText": "Panel/Detail/ExtraCards/Remaining"}],
    "children": [image("Panel", "booster_popup_panel", at((0.5, 0.5), (0.5, 0.5), (BP_W, BP_H), (0, -20)), raycast=True, children=[
        label("Header", "Cobra boosters", 34, at((0, 1), (0, 1), (540, 56), (24, -18)), bold=True, color=GOLD, align="Left"),
        button("Back", "widget_round_button", at((1, 1), (0.5, 0.5), (76, 76), (-20, -20)), [
            image("Icon", "garage_cross", at((0.5, 0.5), (0.5, 0.5), (44, 44), (0, 0)))]),
        image("Shine", "booster_shine", dict(at((0.5, 0.5), (0.5, 0.5), (200, 200), (0, 0)), scale=0)),
        node("Entries", at((0, 1), (0, 1), (548, 380), (24, -96)), None, [booster_entry(k) for k in range(7)]),
        image("Detail", "booster_detail_panel", at((0, 1), (0, 1), (300, 450), (DETAIL_X, -84)), children=[
            label("Name", "Cobra Airstrike", 22, at((0.5, 1), (0.5, 1), (290, 56), (0, -8)), bold=True, color=GOLD),
            image("Picture", "card_big_airstrike", at((0.5, 1), (0.5, 1), (112, 112), (0, -66))),
            label("LevelUp", "Level up", 22, at((0.5, 1), (0.5, 1), (290, 30), (0, -186)), "LevelUp", bold=True, color=GOLD),
            label("UnlockHint", "Find cards of this booster in chests to use it.", 19, at((0.5, 1), (0.5, 1), (280, 80), (0, -186)),
                  "BoosterUnlockHint", color=BODY),
            label("CardsHint", "Collect more cards to level it up.", 19, at((0.5, 1), (0.5, 1), (280, 60), (0, -186)),
                  "BoosterCardsHint", color=BODY),
            label("Full", "Fully upgraded", 24, at((0.5, 1), (0.5, 1), (280, 40), (0, -200)), "BoosterFullyUpgraded", bold=True,
                  color=GREEN_TOP),
            button("Coins", "widget_button_green", at((0.5, 1), (0.5, 1), (220, 64), (0, -222)), [
                image("Coin", "coin_small", at((0, 0.5), (0, 0.5), (30, 30), (16, 0))),
                label("Price", "100", 26, {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "size": [-56, 0],
                                           "position": [20, 0]}, bold=True)]),
            button("Video", "widget_button_blue_small", at((0.5, 1), (0.5, 1), (220, 60), (0, -296)), [
                image("Icon", "menu_icon_video", at((0, 0.5), (0, 0.5), (36, 36), (12, 0))),
                label("Label", "Free level up", 20, {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "size": [-56, 0],
                                                      "position": [22, 0]}, "GarageFreeLevelUp", bold=True, fit=True)], active=False),
            node("ExtraCards", at((0.5, 1), (0.5, 1), (240, 110), (0, -256)), None, [
                button("Video", "widget_button_blue_small", at((0.5, 1), (0.5, 1), (240, 60), (0, 0)), [
                    image("Icon", "menu_icon_video", at((0, 0.5), (0, 0.5), (36, 36), (12, 0))),
                    label("Label", "+2 cards", 20, {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "size": [-56, 0],
                                                     "position": [22, 0]}, "BoosterExtraCards", bold=True, fit=True)]),
                image("VideoGray", "widget_button_grey", at((0.5, 1), (0.5, 1), (240, 60), (0, 0)), children=[
                    image("Icon", "menu_icon_video", at((0, 0.5), (0, 0.5), (36, 36), (12, 0)), color="#ffffff80"),
                    label("Label", "+2 cards", 20, {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "size": [-56, 0],
                                                     "position": [22, 0]}, "BoosterExtraCards", bold=True, color=MUTED, fit=True)],
                      active=False),
                label("Timer", "", 18, at((0, 0), (0, 0), (90, 36), (0, 4)), bold=True, color=GOLD, align="Left"),
                label("Remaining", "3/3 left today", 17, at((1, 0), (1, 0), (150, 36), (0, 4)), color=BODY, align="Right", fit=True),
            ], active=False),
        ]),
    ])],
}}

# ---- The showcase's world part ---------------------------------------------------------

# Level order of data/variables.json: one backdrop per level.
LEVEL_ART = ["midsummer", "winter", "desert", "jungle", "moon"]


def backdrop(i, art):
    return {
        "name": "Level%d" % i, "active": False, "layer": "GarageTank",
        "children": [
            {"name": "Sky", "layer": "GarageTank", "position": [1.8, 2.2, 0],
             "components": [{"type": "SpriteRenderer", "sprite": art + "_sky", "sortingLayer": "Background", "sortingOrder": 0}]},
            {"name": "Far", "layer": "GarageTank", "position": [1.8, -1.0, 0],
             "components": [{"type": "SpriteRenderer", "sprite": art + "_far", "sortingLayer": "Background", "sortingOrder": 1}]},
            {"name": "Mid", "layer": "GarageTank", "position": [1.8, -1.5, 0],
             "components": [{"type": "SpriteRenderer", "sprite": art + "_mid", "sortingLayer": "Background", "sortingOrder": 2}]},
            {"name": "Floor", "layer": "GarageTank", "position": [1.8, -3.55, 0],
             "components": [{"type": "SpriteRenderer", "sprite": art + "_ground_soil", "sortingLayer": "Ground", "sortingOrder": 0,
                             "drawMode": "Tiled", "size": [40, 4]}]},
            {"name": "FloorTop", "layer": "GarageTank", "position": [1.8, -1.05, 0],
             "components": [{"type": "SpriteRenderer", "sprite": art + "_ground_top", "sortingLayer": "Ground", "sortingOrder": 1,
                             "drawMode": "Tiled", "size": [40, 1]}]},
        ],
    }


SHOWCASE = {
    "name": "garageShowcase", "layer": "GarageTank", "position": [0, 0, 0],
    "children": [
        {"name": "Camera", "position": [1.8, 1.0, -10],
         "components": [{"type": "Camera", "orthographicSize": 3.4, "depth": 10, "backgroundColor": "#5fa8e8",
                         "cullingMask": ["GarageTank", "Bullet", "Default", "Ground", "Scrap"]}]},
        {"name": "Backdrops", "layer": "GarageTank", "children": [backdrop(i, a) for i, a in enumerate(LEVEL_ART)]},
        {"name": "Slider", "layer": "GarageTank", "position": [0, 0, 0]},
        {"name": "Sparkles", "layer": "GarageTank", "position": [0, 0.4, 0],
         "components": [{"type": "ParticleSystem", "sprite": "battle_sparkle", "sortingLayer": "Effects", "loop": False,
                         "playOnAwake": False, "duration": 1.2, "shape": "Circle", "radius": 1.6, "rateOverTime": 0,
                         "bursts": [{"time": 0, "count": [18, 24]}, {"time": 0.4, "count": [10, 14]}],
                         "startLifetime": [0.6, 1.0], "startSpeed": [1, 2.5], "startSize": [0.2, 0.45],
                         "startColor": "#ffe27a", "startColorAlt": "#ffffff", "gravityModifier": -0.2}]},
    ],
}


def main():
    with open(OUTPUT.path("art/garage.json"), "w") as f:
        f.write("{\n  %s: %s,\n  \"sprites\": [\n" % (json.dumps(cf.GENERATED_BY), json.dumps(OUTPUT.script)))
        f.write(",\n".join("    " + json.dumps(s, separators=(", ", ": ")) for s in sprites))
        f.write("\n  ]\n}\n")
    OUTPUT.json("ui/garage_menu.json", GARAGE)
    OUTPUT.json("ui/booster_popup.json", BOOSTER)
    OUTPUT.json("templates/garageShowcase.json", SHOWCASE)


if __name__ == "__main__":
    main()
