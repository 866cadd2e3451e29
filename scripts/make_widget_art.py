#!/usr/bin/env python3
"""Writes data/art/widgets.json: the sprite recipes of the shared widgets and the small
screens built on them: the three-state button sets (default and rounded), the chest
buttons of the main menu (their frames, bars, ready mark and light streak), the pause
menu and the small popups (panels drawn at the size they are shown, icons).

Run it after changing a drawing: python3 scripts/make_widget_art.py [--out DIR]
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import content_files as cf  # noqa: E402
from art_shapes import Sheet, circle, grad, poly, rect, rrect  # noqa: E402

OUTPUT = cf.Output("scripts/make_widget_art.py", __doc__)

sheet = Sheet()
sprites, sprite = sheet.sprites, sheet.sprite

# The menus' palette (data/art/menu.json).
NAVY_TOP, NAVY_BOTTOM, GOLD, INK = "#22395a", "#152539", "#f0b43c", "#0a1626"
GREEN_TOP, GREEN_BOTTOM, GREEN_EDGE = "#7ed957", "#3f9a2a", "#1d4a12"
ORANGE_TOP, ORANGE_BOTTOM, ORANGE_EDGE = "#ffc65a", "#e0861a", "#6a3a06"
GREY_TOP, GREY_BOTTOM, GREY_EDGE = "#9aa6b6", "#68768a", "#333d4b"
BLUE_TOP, BLUE_BOTTOM, BLUE_EDGE = "#3d6fa3", "#24476e", INK


def button(name, w, h, radius, top, bottom, edge):
    sprite(name, (w, h), [
        rrect(2, 2, w - 4, h - 4, radius, gradient=grad(2, h - 2, top, bottom), outline={"color": edge, "width": 3}),
        rrect(8, 6, w - 16, (h - 12) * 0.45, max(2, radius - 6), fill="#ffffff26"),
    ])


def panel(name, w, h):
    sprite(name, (w, h), [rrect(2, 2, w - 4, h - 4, 22, gradient=grad(2, h - 2, NAVY_TOP, NAVY_BOTTOM),
                                outline={"color": GOLD, "width": 3})])


# ---- Three-state buttons -----------------------------------------------------------

for base, radius in (("button_default", 14), ("button_rounded", 36)):
    button(base, 240, 76, radius, GREEN_TOP, GREEN_BOTTOM, GREEN_EDGE)
    button(base + "_toggled", 240, 76, radius, ORANGE_TOP, ORANGE_BOTTOM, ORANGE_EDGE)
    button(base + "_disabled", 240, 76, radius, GREY_TOP, GREY_BOTTOM, GREY_EDGE)


# ---- Pause menu and small popups (drawn at the size the screens show them) ------------

panel("pause_panel", 560, 420)
panel("popup_panel", 640, 400)
button("widget_button_green", 300, 76, 16, GREEN_TOP, GREEN_BOTTOM, GREEN_EDGE)
button("widget_button_grey", 300, 64, 14, GREY_TOP, GREY_BOTTOM, GREY_EDGE)
button("widget_button_green_small", 220, 68, 14, GREEN_TOP, GREEN_BOTTOM, GREEN_EDGE)
button("widget_button_blue_small", 220, 68, 14, BLUE_TOP, BLUE_BOTTOM, BLUE_EDGE)
# The cloud save's two choices, wide enough for their German labels.
button("widget_button_grey_wide", 280, 68, 14, GREY_TOP, GREY_BOTTOM, GREY_EDGE)
button("widget_button_green_wide", 280, 68, 14, GREEN_TOP, GREEN_BOTTOM, GREEN_EDGE)
sprite("widget_round_button", (76, 76), [
    circle(38, 38, 35, gradient=grad(3, 73, BLUE_TOP, BLUE_BOTTOM), outline={"color": INK, "width": 3}),
    {"shape": "ellipse", "center": [38, 22], "radii": [24, 11], "fill": "#ffffff22"},
])


def speaker(extra):
    return [poly([(8, 18), (17, 18), (28, 8), (28, 44), (17, 34), (8, 34)], fill="#ffffff")] + extra


sprite("icon_sound_on", (52, 52), speaker([
    {"shape": "capsule", "from": [34, 20], "to": [34, 32], "radius": 2.5, "fill": "#ffffff"},
    {"shape": "capsule", "from": [41, 14], "to": [41, 38], "radius": 2.5, "fill": "#ffffff"},
]))
sprite("icon_sound_off", (52, 52), speaker([
    {"shape": "capsule", "from": [33, 18], "to": [46, 34], "radius": 2.5, "fill": "#ff6b5a"},
    {"shape": "capsule", "from": [46, 18], "to": [33, 34], "radius": 2.5, "fill": "#ff6b5a"},
]))

# No connection: a signal fan with a red stroke through it.
sprite("icon_no_connection", (96, 96), [
    circle(48, 48, 45, fill="#0a162680", outline={"color": GOLD, "width": 3}),
    {"shape": "capsule", "from": [22, 40], "to": [48, 26], "radius": 3.5, "fill": "#c9d6e6"},
    {"shape": "capsule", "from": [48, 26], "to": [74, 40], "radius": 3.5, "fill": "#c9d6e6"},
    {"shape": "capsule", "from": [32, 52], "to": [48, 43], "radius": 3.5, "fill": "#c9d6e6"},
    {"shape": "capsule", "from": [48, 43], "to": [64, 52], "radius": 3.5, "fill": "#c9d6e6"},
    circle(48, 64, 6, fill="#c9d6e6"),
    {"shape": "capsule", "from": [24, 76], "to": [72, 20], "radius": 4, "fill": "#e8453a"},
])
# Update: an arrow down into a tray.
sprite("icon_update", (96, 96), [
    circle(48, 48, 45, fill="#0a162680", outline={"color": GOLD, "width": 3}),
    rect(40, 18, 16, 28, fill=GREEN_TOP),
    poly([(26, 44), (70, 44), (48, 66)], fill=GREEN_TOP),
    rrect(22, 66, 52, 10, 4, fill="#c9d6e6"),
])
# A warning sign (connection errors).
sprite("icon_warning", (96, 96), [
    poly([(48, 8), (90, 84), (6, 84)], gradient=grad(8, 84, "#ffd24a", "#e08a12"), outline={"color": "#5a3606", "width": 3}),
    {"shape": "capsule", "from": [48, 34], "to": [48, 58], "radius": 5, "fill": INK},
    circle(48, 72, 5.5, fill=INK),
])
sprite("icon_info", (96, 96), [
    circle(48, 48, 45, gradient=grad(3, 93, BLUE_TOP, BLUE_BOTTOM), outline={"color": GOLD, "width": 3}),
    circle(48, 27, 7, fill="#ffffff"),
    rrect(41, 40, 14, 34, 4, fill="#ffffff"),
])
sprite("info_button", (64, 64), [
    circle(32, 32, 29, gradient=grad(3, 61, BLUE_TOP, BLUE_BOTTOM), outline={"color": INK, "width": 3}),
    circle(32, 19, 4.5, fill="#ffffff"),
    rrect(27.5, 27, 9, 22, 3, fill="#ffffff"),
])
sprite("icon_quit", (96, 96), [
    circle(48, 48, 45, fill="#0a162680", outline={"color": GOLD, "width": 3}),
    rrect(24, 22, 30, 52, 4, fill="#c9d6e6"),
    rect(28, 26, 22, 44, fill="#4d5b6e"),
    poly([(50, 48), (64, 36), (64, 43), (76, 43), (76, 53), (64, 53), (64, 60)], fill=GREEN_TOP),
])
sprite("icon_bell", (96, 96), [
    circle(48, 48, 45, fill="#0a162680", outline={"color": GOLD, "width": 3}),
    poly([(30, 64), (34, 40), (40, 28), (48, 24), (56, 28), (62, 40), (66, 64)], fill="#ffd24a"),
    rrect(24, 62, 48, 8, 3, fill="#ffd24a"),
    circle(48, 74, 6, fill="#ffd24a"),
])
sprite("icon_trophy_star", (96, 96), [
    circle(48, 48, 45, fill="#0a162680", outline={"color": GOLD, "width": 3}),
    poly([(28, 20), (68, 20), (64, 46), (48, 58), (32, 46)], fill="#ffd24a"),
    rect(44, 56, 8, 12, fill="#ffd24a"),
    rrect(32, 68, 32, 8, 2, fill="#ffd24a"),
])
sprite("icon_friends", (96, 96), [
    circle(48, 48, 45, fill="#0a162680", outline={"color": GOLD, "width": 3}),
    circle(38, 36, 10, fill="#c9d6e6"), rrect(22, 50, 32, 24, 10, fill="#c9d6e6"),
    circle(60, 38, 9, fill="#ffffff"), rrect(46, 52, 30, 22, 10, fill="#ffffff"),
])
# The easter egg: a speckled egg, and the coin pile its popup shows.
sprite("easter_egg", (72, 92), [
    {"shape": "ellipse", "center": [36, 50], "radii": [31, 40], "gradient": grad(10, 90, "#fff4d8", "#e8c98a"), "outline": {"color": "#7a5a2a", "width": 3}},
    circle(24, 36, 4, fill="#e07a5a"), circle(46, 28, 3, fill="#5a9ce0"), circle(40, 56, 5, fill="#7ed957"),
    circle(22, 66, 3, fill="#5a9ce0"), circle(52, 70, 4, fill="#e07a5a"), circle(32, 80, 2.5, fill="#f0b43c"),
])
sprite("easter_egg_coins", (120, 96), [
    circle(38 + dx, 56 - dy, 22, gradient={"type": "linear", "from": [0, 34 - dy], "to": [0, 78 - dy], "colors": ["#ffe27a", "#d99a0b"]},
           outline={"color": "#8a5a00", "width": 2})
    for dx, dy in ((0, 0), (44, 0), (22, 22))
] + [circle(38 + dx, 56 - dy, 13, outline={"color": "#fff3b0", "width": 2}, fill="#00000000") for dx, dy in ((0, 0), (44, 0), (22, 22))])


# ---- The main menu's chest buttons --------------------------------------------------------

sprite("chest_button_frame", (170, 166), [
    rrect(2, 2, 166, 162, 20, gradient=grad(2, 164, "#2a4770", "#182b44"), outline={"color": GOLD, "width": 3}),
    rrect(10, 8, 150, 50, 14, fill="#ffffff14"),
])


def chest(name, body_top, body_bottom, band, badge=None):
    shapes = [
        {"shape": "ellipse", "center": [60, 88], "radii": [50, 7], "fill": "#00000040"},
        rrect(10, 40, 100, 46, 6, gradient=grad(40, 86, body_top, body_bottom), outline={"color": "#3a2208", "width": 3}),
        rrect(8, 14, 104, 32, 14, gradient=grad(14, 46, body_top, body_bottom), outline={"color": "#3a2208", "width": 3}),
        rect(16, 42, 88, 6, fill="#00000030"),
        rect(24, 14, 10, 72, fill=band), rect(86, 14, 10, 72, fill=band),
        rrect(50, 36, 20, 22, 4, fill="#ffd24a", outline={"color": "#6a4a08", "width": 2}),
        circle(60, 46, 3, fill="#6a4a08"),
    ]
    if badge:
        shapes += badge
    sprite(name, (120, 96), shapes)


chest("chest_button_chest", "#c98a3e", "#8a5424", "#e8b04a")
chest("chest_button_video", "#5a8ad0", "#2c528e", "#cfe3ff", badge=[
    circle(98, 20, 17, gradient=grad(3, 37, GREEN_TOP, GREEN_BOTTOM), outline={"color": GREEN_EDGE, "width": 2}),
    poly([(92, 11), (107, 20), (92, 29)], fill="#ffffff"),
])
sprite("chest_bar_back", (150, 28), [rrect(1, 1, 148, 26, 13, fill="#0a1220d0", outline={"color": "#000000a0", "width": 2})])
sprite("chest_bar_fill", (146, 24), [rrect(0, 0, 146, 24, 12, gradient=grad(0, 24, GREEN_TOP, GREEN_BOTTOM))])
sprite("chest_bar_full", (150, 28), [rrect(1, 1, 148, 26, 13, gradient=grad(1, 27, "#ffe27a", "#e0901a"), outline={"color": "#6a3a06", "width": 2})])
sprite("chest_ready_badge", (44, 44), [circle(22, 22, 19, gradient=grad(3, 41, "#ff6b5a", "#c8281c"), outline={"color": "#ffffff", "width": 3})])
sprite("chest_sheen", (56, 180), [
    poly([(28, 0), (42, 0), (14, 180), (0, 180)], gradient={"type": "linear", "from": [7, 90], "to": [35, 90], "colors": ["#ffffff00", "#ffffffb0"]}),
    poly([(42, 0), (56, 0), (28, 180), (14, 180)], gradient={"type": "linear", "from": [21, 90], "to": [49, 90], "colors": ["#ffffffb0", "#ffffff00"]}),
])


def main():
    # One sprite a line, so that a change to one sprite is one line of the diff.
    with open(OUTPUT.path("art/widgets.json"), "w") as f:
        f.write("{\n  %s: %s,\n  \"sprites\": [\n" % (json.dumps(cf.GENERATED_BY), json.dumps(OUTPUT.script)))
        f.write(",\n".join("    " + json.dumps(s, separators=(", ", ": ")) for s in sprites))
        f.write("\n  ]\n}\n")


if __name__ == "__main__":
    main()
