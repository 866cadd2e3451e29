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

sprites = []

# The menus' palette (data/art/menu.json).
NAVY_TOP, NAVY_BOTTOM, GOLD, INK = "#22395a", "#152539", "#f0b43c", "#0a1626"
GREEN_TOP, GREEN_BOTTOM, GREEN_EDGE = "#7ed957", "#3f9a2a", "#1d4a12"
ORANGE_TOP, ORANGE_BOTTOM, ORANGE_EDGE = "#ffc65a", "#e0861a", "#6a3a06"
GREY_TOP, GREY_BOTTOM, GREY_EDGE = "#9aa6b6", "#68768a", "#333d4b"
BLUE_TOP, BLUE_BOTTOM, BLUE_EDGE = "#3d6fa3", "#24476e", INK


def sprite(name, size, shapes, ppu=64):
    sprites.append({"name": name, "size": list(size), "pixelsPerUnit": ppu, "shapes": shapes})


def grad(y0, y1, top, bottom, x=0):
    return {"type": "linear", "from": [x, y0], "to": [x, y1], "colors": [top, bottom]}


def rrect(x, y, w, h, r, **kw):
    d = {"shape": "roundedRect", "rect": [x, y, w, h], "cornerRadius": r}
    d.update(kw)
    return d


def rect(x, y, w, h, **kw):
    d = {"shape": "rect", "rect": [x, y, w, h]}
    d.update(kw)
    return d


def circle(cx, cy, r, **kw):
    d = {"shape": "circle", "center": [cx, cy], "radius": r}
    d.update(kw)
    return d


def poly(points, **kw):
    d = {"shape": "polygon", "points": [[round(x, 2), round(y, 2)] for x, y in points]}
    d.update(kw)
    return d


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


def main():
    out = cf.Output("scripts/make_widget_art.py", __doc__)
    with open(out.path("art/widgets.json"), "w") as f:
        f.write('{\n  %s: %s,\n  "sprites": [\n' % (json.dumps(cf.GENERATED_BY), json.dumps(out.script)))
        f.write(",\n".join("    " + json.dumps(s, separators=(", ", ": ")) for s in sprites))
        f.write("\n  ]\n}\n")


if __name__ == "__main__":
    main()
