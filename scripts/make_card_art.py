#!/usr/bin/env python3
"""Writes the reward screens' art recipes into data/art/cards.json.

The card tiles, the chest opening and the new-tank reveal draw everything from these
recipes, each at the size it is shown on a 1280x720 canvas:
  card_<tank>, card_big_<tank>      the tank's own preview picture (data/art/tanks/, written
                                    by make_tanks.py) fitted onto a card
  card_<booster>, card_big_<booster> the booster's icon (data/art/boosters.json) on a card
  card_bg_<rarity>[_big]            the rarity backgrounds of the tiles
  card_bar_*, card_new_*, card_teaser_mark, card_double_mark   the tile's parts
  coins_<rarity>, gems_<rarity>, coin_small, gem_small        currency pictures
  chest_<rarity>, chest_bg_*, chest_glow, chest_burst_<rarity>, chest_rays_<rarity>,
  chest_double_banner, chest_button                            the chest opening
  reveal_bg_*, reveal_shine_<rarity>, reveal_generic           the new-tank reveal
Colours follow the menus' palette (data/art/menu.json).

Run it after changing a tank, a booster icon or this file: python3 scripts/make_card_art.py
(--out DIR writes under DIR/data, --source DIR reads DIR/data).
"""
import json
import math

import content_files as cf
from art_shapes import circle, poly, rect, rrect, star_points

OUTPUT = cf.Output("scripts/make_card_art.py", __doc__)
PPU = 64
OUTLINE = "#0a1626"

# Rarity colours: light, dark, accent.
RARITY = {
    "lite": ("#9fc26e", "#4d6b2c", "#e4f5c8"),
    "common": ("#4f8fe0", "#1c4584", "#bfe0ff"),
    "rare": ("#f5a33a", "#a4520a", "#ffe2a8"),
    "epic": ("#b06ae8", "#52228c", "#f0d2ff"),
}


def load(path):
    return cf.read_json(path)


def sprite(name, w, h, shapes, pivot=None):
    s = {"name": name, "size": [w, h], "pixelsPerUnit": PPU, "shapes": shapes}
    if pivot:
        s["pivot"] = pivot
    return s


def lin(x0, y0, x1, y1, a, b):
    return {"gradient": {"type": "linear", "from": [x0, y0], "to": [x1, y1], "colors": [a, b]}}


def rad(cx, cy, r, a, b):
    return {"gradient": {"type": "radial", "from": [cx, cy], "to": [cx + r, cy], "colors": [a, b]}}


def outline(color=OUTLINE, width=2):
    return {"outline": {"color": color, "width": width}}


def fitted(recipe, w, h, margin=0.08):
    """The recipe's shapes scaled and centred into a w x h picture."""
    sw, sh = recipe["size"]
    s = min(w * (1 - 2 * margin) / sw, h * (1 - 2 * margin) / sh)
    dx = (w - sw * s) / 2
    dy = (h - sh * s) / 2

    def p(pt):
        return [round(pt[0] * s + dx, 2), round(pt[1] * s + dy, 2)]

    out = []
    for shape in recipe["shapes"]:
        sh2 = json.loads(json.dumps(shape))
        k = sh2["shape"]
        if k == "polygon":
            sh2["points"] = [p(q) for q in sh2["points"]]
        elif k == "circle":
            sh2["center"] = p(sh2["center"])
            sh2["radius"] = round(sh2["radius"] * s, 2)
        elif k == "ellipse":
            sh2["center"] = p(sh2["center"])
            sh2["radii"] = [round(v * s, 2) for v in sh2["radii"]]
        elif k in ("rect", "roundedRect"):
            x, y, rw, rh = sh2["rect"]
            tl = p([x, y])
            sh2["rect"] = [tl[0], tl[1], round(rw * s, 2), round(rh * s, 2)]
            if k == "roundedRect":
                sh2["cornerRadius"] = round(sh2["cornerRadius"] * s, 2)
        elif k == "capsule":
            sh2["from"] = p(sh2["from"])
            sh2["to"] = p(sh2["to"])
            sh2["radius"] = round(sh2["radius"] * s, 2)
        if "gradient" in sh2:
            sh2["gradient"]["from"] = p(sh2["gradient"]["from"])
            sh2["gradient"]["to"] = p(sh2["gradient"]["to"])
        if "outline" in sh2:
            sh2["outline"]["width"] = max(1, round(sh2["outline"]["width"] * max(s, 0.75), 2))
        out.append(sh2)
    return out


def rays(cx, cy, r, n, width_deg):
    shapes = []
    for i in range(n):
        a = math.radians(i * 360.0 / n)
        b = math.radians(i * 360.0 / n + width_deg)
        shapes.append([(cx, cy), (cx + r * math.cos(a), cy + r * math.sin(a)), (cx + r * math.cos(b), cy + r * math.sin(b))])
    return shapes


def coin(x, y, r):
    return [circle(x, y, r, **lin(x, y - r, x, y + r, "#ffe27a", "#d99a0b"), **outline("#8a5a00", 2)),
            circle(x, y, r * 0.6, **outline("#fff3b0", 2), fill="#00000000")]


def gem(x, y, r):
    top = [(x - r, y - r * 0.35), (x - r * 0.55, y - r * 0.9), (x + r * 0.55, y - r * 0.9), (x + r, y - r * 0.35),
           (x, y + r)]
    return [poly(top, **lin(x, y - r, x, y + r, "#9ff0ff", "#1f8fd0"), **outline("#0d3b66", 2)),
            poly([(x - r * 0.55, y - r * 0.9), (x + r * 0.55, y - r * 0.9), (x + r * 0.3, y - r * 0.35),
                  (x - r * 0.3, y - r * 0.35)], fill="#ffffff70")]


def chest_shapes(w, h, key):
    light, dark, accent = RARITY[key]
    bx, by, bw, bh = w * 0.1, h * 0.42, w * 0.8, h * 0.5
    s = []
    s.append(rrect(bx, by, bw, bh, 10, **lin(0, by, 0, by + bh, light, dark), **outline(OUTLINE, 4)))
    s.append(rrect(bx - 6, h * 0.16, bw + 12, h * 0.3, 16, **lin(0, h * 0.16, 0, h * 0.46, accent, light),
                   **outline(OUTLINE, 4)))
    for fx in (0.2, 0.74):
        s.append(rect(w * fx, h * 0.16, w * 0.06, h * 0.76, fill="#e8c25a", **outline("#6b4a08", 2)))
    s.append(rect(bx - 6, h * 0.42, bw + 12, h * 0.06, fill="#e8c25a", **outline("#6b4a08", 2)))
    s.append(rrect(w * 0.44, h * 0.36, w * 0.12, h * 0.2, 6, fill="#ffe27a", **outline("#6b4a08", 3)))
    s.append(circle(w * 0.5, h * 0.45, w * 0.018, fill="#3a2a06"))
    return s


def card_background(name, w, h, key):
    light, dark, accent = RARITY[key]
    return sprite(name, w, h, [
        rrect(2, 2, w - 4, h - 4, 16, **lin(0, 0, 0, h, light, dark), **outline(OUTLINE, 3)),
        rrect(8, 8, w - 16, h * 0.42, 12, fill="#ffffff24"),
        rrect(8, h * 0.66, w - 16, h * 0.32, 12, fill="#00000030"),
    ])


def main():
    catalogue = load("data/variables.json")
    icons = {s["name"]: s for s in load("data/art/boosters.json")["sprites"]}
    out = []

    # Tank cards: the tank's preview picture.
    for tank in catalogue["tanks"]:
        key = tank["tankSkins"][0]["uiPreview"].split("_")[0]
        previews = {s["name"]: s for s in load("data/art/tanks/%s.json" % key)["sprites"]}
        preview = previews[tank["tankSkins"][0]["uiPreview"]]
        out.append(sprite(tank["card"], 144, 92, fitted(preview, 144, 92, 0.04)))
        out.append(sprite(tank["bigCard"], 440, 250, fitted(preview, 440, 250, 0.04)))

    # Booster cards: the icon on a round plate.
    for b in catalogue["boosters"]:
        icon = icons[b["inGameIcon"]]
        for name, size in ((b["card"], 72), (b["bigCard"], 112)):
            plate = [circle(size / 2, size / 2, size / 2 - 2, **rad(size / 2, size / 2, size / 2, "#3a5a80", "#142238"),
                            **outline(OUTLINE, 2))]
            out.append(sprite(name, size, size, plate + fitted(icon, size, size, 0.14)))

    # Tile backgrounds and parts.
    for key in ("common", "rare", "epic"):
        out.append(card_background("card_bg_" + key, 160, 220, key))
        out.append(card_background("card_bg_%s_big" % key, 240, 330, key))
    out.append(sprite("card_bar_back", 136, 26, [rrect(1, 1, 134, 24, 12, fill="#0a1220d8", **outline("#000000", 2))]))
    out.append(sprite("card_bar_blue", 136, 26, [rrect(1, 1, 134, 24, 12, **lin(0, 0, 0, 26, "#6fc3ff", "#1f72c9"))]))
    out.append(sprite("card_bar_green", 136, 26, [rrect(1, 1, 134, 24, 12, **lin(0, 0, 0, 26, "#8ee86a", "#2f9a1e"),
                                                        **outline("#123f0a", 2))]))
    out.append(sprite("card_bar_red", 136, 26, [rrect(1, 1, 134, 24, 12, **lin(0, 0, 0, 26, "#ff7a6a", "#b8261a"),
                                                      **outline("#4a0a06", 2))]))
    out.append(sprite("card_new_border", 172, 232, [rrect(2, 2, 168, 228, 20, fill="#00000000",
                                                          **outline("#ffe27a", 5))]))
    out.append(sprite("card_new_icon", 44, 44, [poly(star_points(22, 23, 21, 9), **lin(0, 0, 0, 44, "#fff3b0", "#f0b43c"),
                                                     **outline("#6b4a08", 2))]))
    out.append(sprite("card_teaser_mark", 84, 104, [
        rrect(2, 2, 80, 100, 14, fill="#0a122080", **outline("#ffffff60", 2)),
        poly([(26, 34), (30, 20), (42, 14), (56, 18), (62, 30), (58, 42), (48, 50), (46, 62), (38, 62), (38, 48),
              (48, 40), (52, 32), (48, 24), (40, 24), (34, 30), (34, 36)], fill="#ffffff"),
        circle(42, 78, 6, fill="#ffffff")]))
    out.append(sprite("card_double_mark", 48, 48, [
        circle(24, 24, 22, **lin(0, 0, 0, 48, "#ffe27a", "#d98a0b"), **outline("#6b4a08", 2)),
        poly([(12, 24), (24, 12), (36, 24), (31, 24), (24, 17), (17, 24)], fill="#ffffff"),
        poly([(12, 36), (24, 24), (36, 36), (31, 36), (24, 29), (17, 36)], fill="#ffffff")]))

    # Currency pictures: piles by rarity.
    piles = {"common": [(60, 58)], "rare": [(42, 62), (78, 62), (60, 40)],
             "epic": [(30, 66), (60, 66), (90, 66), (45, 44), (75, 44), (60, 24)]}
    for key, spots in piles.items():
        shapes = []
        for x, y in spots:
            shapes += coin(x, y, 19)
        out.append(sprite("coins_" + key, 120, 92, shapes))
        shapes = []
        for x, y in spots:
            shapes += gem(x, y, 18)
        out.append(sprite("gems_" + key, 120, 92, shapes))
    out.append(sprite("coin_small", 32, 32, coin(16, 16, 14)))
    out.append(sprite("gem_small", 32, 32, gem(16, 16, 13)))

    # The chest opening.
    for key in RARITY:
        light, dark, accent = RARITY[key]
        out.append(sprite("chest_" + key, 260, 210, chest_shapes(260, 210, key)))
        out.append(sprite("chest_bg_" + key, 320, 180, [rect(0, 0, 320, 180, **rad(160, 90, 200, dark, "#050a14"))]))
        burst = [poly(star_points(200, 200, 196, 70, 14, 0), **rad(200, 200, 196, "#ffffff", light))]
        out.append(sprite("chest_burst_" + key, 400, 400, burst))
        out.append(sprite("chest_rays_" + key, 720, 720, [poly(r, **rad(360, 360, 360, accent + "50", accent + "00"))
                                                          for r in rays(360, 360, 358, 16, 9)]))
        out.append(sprite("reveal_bg_" + key, 320, 180, [rect(0, 0, 320, 180, **rad(160, 90, 190, light, dark))]))
        out.append(sprite("reveal_shine_" + key, 640, 640, [poly(r, **rad(320, 320, 320, "#ffffffa0", accent + "00"))
                                                            for r in rays(320, 320, 318, 20, 8)]))
    out.append(sprite("chest_bg_default", 64, 128, [rect(0, 0, 64, 128, **lin(0, 0, 0, 128, "#1c3452", "#070d18"))]))
    out.append(sprite("reveal_bg_default", 64, 128, [rect(0, 0, 64, 128, **lin(0, 0, 0, 128, "#2b4a6b", "#101b2b"))]))
    out.append(sprite("chest_glow", 360, 360, [circle(180, 180, 178, **rad(180, 180, 178, "#ffffffd0", "#ffffff00"))]))
    out.append(sprite("chest_double_banner", 560, 72, [
        rrect(2, 2, 556, 68, 34, **lin(0, 0, 0, 72, "#ffe27a", "#c27a12"), **outline("#5a3606", 3)),
        rrect(14, 8, 532, 24, 12, fill="#ffffff40")]))
    out.append(sprite("chest_button", 320, 88, [
        rrect(2, 2, 316, 84, 24, **lin(0, 0, 0, 88, "#7ed957", "#3f9a2a"), **outline("#1d4a12", 3)),
        rrect(12, 8, 296, 30, 14, fill="#ffffff30")]))
    out.append(sprite("chest_price_strike", 80, 6, [rrect(0, 0, 80, 6, 3, fill="#ff5a4a")]))
    generic = [rrect(60, 90, 320, 90, 24, **lin(0, 90, 0, 180, "#5a6b80", "#2a3340"), **outline(OUTLINE, 4)),
               rrect(150, 50, 140, 56, 18, **lin(0, 50, 0, 106, "#6d7f96", "#3a4657"), **outline(OUTLINE, 4)),
               rrect(280, 64, 130, 18, 8, fill="#4a5566", **outline(OUTLINE, 3))]
    for x in (110, 180, 250, 320):
        generic.append(circle(x, 190, 30, fill="#2a3038", **outline(OUTLINE, 4)))
    out.append(sprite("reveal_generic", 440, 250, generic))

    OUTPUT.json("art/cards.json", {"sprites": out})


if __name__ == "__main__":
    main()
