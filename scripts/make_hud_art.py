#!/usr/bin/env python3
"""Writes data/art/hud.json: the sprite recipes of the battle HUD, the pause menu, the
revive popup and the game-over screen, the rank emblems (rank_N, rank_N_small) and the
arena league badges (league_*, with their 2v2, small and in-game forms).

Run it after changing a drawing: python3 scripts/make_hud_art.py [--out DIR]
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import content_files as cf  # noqa: E402
from art_shapes import Sheet, circle, grad, poly, rrect, star_points  # noqa: E402

OUTPUT = cf.Output("scripts/make_hud_art.py", __doc__)

sheet = Sheet()
sprites, sprite = sheet.sprites, sheet.sprite


def outline(color, width):
    return {"color": color, "width": width}


# ---- Battle HUD ----
sprite("hud_panel", (128, 64), [rrect(1, 1, 126, 62, 18, fill="#0a1220b4", outline=outline("#ffffff30", 2))])
sprite("hud_pause_button", (72, 72), [
    circle(36, 36, 33, gradient=grad(3, 69, "#3d6fa3", "#24476e"), outline=outline("#0a1626", 3)),
    rrect(24, 21, 9, 30, 3, fill="#ffffff"), rrect(39, 21, 9, 30, 3, fill="#ffffff")])
sprite("hud_bar_bg", (128, 24), [rrect(1, 1, 126, 22, 11, fill="#0a1220c8", outline=outline("#ffffff40", 2))])
sprite("hud_bar_fill", (128, 24), [rrect(3, 3, 122, 18, 9, gradient=grad(3, 21, "#ffe066", "#e09a00"))])
sprite("hud_bar_glow", (32, 48), [
    {"shape": "ellipse", "center": [16, 24], "radii": [14, 22], "fill": "#fff6c880"},
    {"shape": "ellipse", "center": [16, 24], "radii": [6, 14], "fill": "#ffffffd0"}])
sprite("hud_star", (48, 48), [poly(star_points(24, 25, 22, 10), fill="#ffd24a", outline=outline("#8a5a00", 2))])
sprite("hud_skull", (48, 48), [
    circle(24, 20, 16, fill="#f0f0e8", outline=outline("#303030", 2)),
    rrect(15, 28, 18, 14, 4, fill="#f0f0e8", outline=outline("#303030", 2)),
    circle(18, 20, 5, fill="#202020"), circle(30, 20, 5, fill="#202020"),
    rrect(20, 34, 2, 7, 1, fill="#303030"), rrect(26, 34, 2, 7, 1, fill="#303030")])
sprite("hud_reload_bg", (24, 128), [rrect(1, 1, 22, 126, 10, fill="#0a1220c8", outline=outline("#ffffff40", 2))])
sprite("hud_reload_fill", (24, 128), [rrect(3, 3, 18, 122, 8, gradient=grad(3, 125, "#9cf06a", "#3f9a2a"))])
sprite("hud_boss_bar_bg", (128, 24), [rrect(1, 1, 126, 22, 6, fill="#1a0a0ad0", outline=outline("#000000", 2))])
sprite("hud_boss_bar_fill", (128, 24), [rrect(3, 3, 122, 18, 4, gradient=grad(3, 21, "#ff6a5a", "#b01a10"))])
sprite("hud_health_bg", (128, 20), [rrect(1, 1, 126, 18, 6, fill="#0a1220d0", outline=outline("#000000", 2))])
sprite("hud_health_fill", (128, 20), [rrect(3, 3, 122, 14, 4, gradient=grad(3, 17, "#8ef06a", "#2f8a1a"))])
sprite("hud_banner", (256, 64), [
    poly([(0, 8), (256, 8), (240, 32), (256, 56), (0, 56), (16, 32)], gradient=grad(8, 56, "#f0b43c", "#c07a10"),
         outline=outline("#5a3a00", 3))])
sprite("hud_card", (128, 64), [rrect(1, 1, 126, 62, 12, fill="#0a1220c8", outline=outline("#f0b43c80", 2))])
sprite("hud_killed", (40, 40), [
    poly([(6, 10), (10, 6), (20, 16), (30, 6), (34, 10), (24, 20), (34, 30), (30, 34), (20, 24), (10, 34),
          (6, 30), (16, 20)], fill="#e03020", outline=outline("#400000", 2))])
sprite("hud_surrender_button", (72, 72), [
    circle(36, 36, 33, gradient=grad(3, 69, "#d0503c", "#8a2418"), outline=outline("#300a06", 3)),
    rrect(22, 16, 5, 42, 2, fill="#ffffff"),
    poly([(27, 17), (52, 24), (27, 34)], fill="#ffffff")])

# ---- Popups and the game-over screen ----
sprite("menu_button_green", (180, 60), [
    rrect(2, 2, 176, 56, 16, gradient=grad(2, 58, "#7ed957", "#3f9a2a"), outline=outline("#1d4a12", 3)),
    rrect(10, 6, 160, 20, 10, fill="#ffffff30")])
sprite("menu_button_blue", (180, 60), [
    rrect(2, 2, 176, 56, 16, gradient=grad(2, 58, "#5aa0e6", "#2a5f9a"), outline=outline("#0a2440", 3)),
    rrect(10, 6, 160, 20, 10, fill="#ffffff30")])
sprite("menu_button_grey", (180, 60), [
    rrect(2, 2, 176, 56, 16, gradient=grad(2, 58, "#8a96a4", "#4e5a68"), outline=outline("#1a2028", 3))])
sprite("menu_close_button", (56, 56), [
    circle(28, 28, 26, gradient=grad(2, 54, "#e06a50", "#a83020"), outline=outline("#400c06", 3)),
    poly([(17, 21), (21, 17), (28, 24), (35, 17), (39, 21), (32, 28), (39, 35), (35, 39), (28, 32), (21, 39),
          (17, 35), (24, 28)], fill="#ffffff")])
sprite("menu_icon_video", (48, 48), [
    rrect(4, 10, 30, 28, 6, fill="#ffffff"), poly([(34, 18), (44, 12), (44, 36), (34, 30)], fill="#ffffff")])
sprite("menu_icon_share", (48, 48), [
    circle(34, 12, 6, fill="#ffffff"), circle(14, 24, 6, fill="#ffffff"), circle(34, 36, 6, fill="#ffffff"),
    poly([(14, 22), (33, 10), (35, 14), (16, 26)], fill="#ffffff"),
    poly([(16, 22), (35, 34), (33, 38), (14, 26)], fill="#ffffff")])
sprite("gameover_shine", (256, 256), [
    poly([(128, 128), (128 + 128 * math.cos(math.radians(a - 8)), 128 + 128 * math.sin(math.radians(a - 8))),
          (128 + 128 * math.cos(math.radians(a + 8)), 128 + 128 * math.sin(math.radians(a + 8)))],
         fill="#fff2a040") for a in range(0, 360, 30)])
sprite("gameover_new_best", (160, 64), [
    poly(star_points(80, 32, 30, 24, n=12, rot=0), fill="#e03020", outline=outline("#ffffff", 2)),
    rrect(14, 18, 132, 28, 10, fill="#e03020", outline=outline("#ffffff", 2))])
sprite("gameover_xp_bg", (256, 24), [rrect(1, 1, 254, 22, 11, fill="#0a1220c8", outline=outline("#ffffff40", 2))])
sprite("gameover_xp_fill", (256, 24), [rrect(3, 3, 250, 18, 9, gradient=grad(3, 21, "#6ad0ff", "#2a78c0"))])
sprite("gameover_xp_marker", (20, 36), [rrect(6, 1, 8, 34, 4, fill="#ffffff", outline=outline("#2a78c0", 2))])
sprite("gameover_max_rank", (200, 48), [rrect(1, 1, 198, 46, 14, gradient=grad(1, 47, "#ffd24a", "#c08a10"),
                                              outline=outline("#5a3a00", 2))])
sprite("gameover_defeat_free", (40, 40), [circle(20, 20, 16, fill="#ffffff30", outline=outline("#ffffff", 3))])
sprite("gameover_defeat_spent", (40, 40), [
    circle(20, 20, 16, fill="#e03020", outline=outline("#400000", 3)),
    poly([(12, 15), (15, 12), (20, 17), (25, 12), (28, 15), (23, 20), (28, 25), (25, 28), (20, 23), (15, 28),
          (12, 25), (17, 20)], fill="#ffffff")])

# ---- Rank emblems: a shield with chevrons, then bars, then stars as the ranks rise ----
RANK_COLORS = ["#8a6a3a", "#9a7a48", "#a88a50", "#9aa4b0", "#a8b4c0", "#b8c4d0",
               "#d0a030", "#dab040", "#e4c050", "#5ab0e0", "#4a9ad0", "#c050d0", "#e04030"]


def rank_shapes(i, s):
    k = s / 128.0
    c = RANK_COLORS[i % len(RANK_COLORS)]
    shapes = [poly([(64 * k, 4 * k), (120 * k, 24 * k), (112 * k, 84 * k), (64 * k, 124 * k), (16 * k, 84 * k),
                    (8 * k, 24 * k)], gradient=grad(4 * k, 124 * k, c, "#202830"),
                   outline=outline("#101418", max(1.5, 4 * k)))]
    marks = i % 4 + 1
    if i < 4:  # chevrons
        for m in range(marks):
            y = (40 + m * 18) * k
            shapes.append(poly([(32 * k, y), (64 * k, y + 14 * k), (96 * k, y), (96 * k, y + 8 * k),
                                (64 * k, y + 22 * k), (32 * k, y + 8 * k)], fill="#ffffff"))
    elif i < 8:  # bars
        for m in range(marks):
            shapes.append(rrect(34 * k, (38 + m * 16) * k, 60 * k, 9 * k, 3 * k, fill="#ffffff"))
    else:  # stars
        n = i - 7
        for m in range(n):
            cx = (64 + (m - (n - 1) / 2) * 22) * k
            shapes.append(poly(star_points(cx, 62 * k, 12 * k, 5 * k), fill="#ffffff"))
    return shapes


for i in range(13):
    sprite(f"rank_{i}", (128, 128), rank_shapes(i, 128))
    sprite(f"rank_{i}_small", (48, 48), rank_shapes(i, 48))

# ---- League badges ----
LEAGUES = [("bronze_iii", "#b0703a", 1), ("bronze_ii", "#b0703a", 2), ("bronze_i", "#b0703a", 3),
           ("silver_iii", "#b8c4d0", 1), ("silver_ii", "#b8c4d0", 2), ("silver_i", "#b8c4d0", 3),
           ("gold_iii", "#e4b030", 1), ("gold_ii", "#e4b030", 2), ("gold_i", "#e4b030", 3),
           ("platinum", "#7ad8d0", 0), ("diamond", "#6ab0ff", 0), ("champion", "#d04ad0", 0)]


def league_shapes(color, pips, s, two):
    k = s / 128.0
    shapes = [circle(64 * k, 64 * k, 58 * k, gradient=grad(6 * k, 122 * k, color, "#202830"),
                     outline=outline("#101418", max(1.5, 4 * k))),
              poly(star_points(64 * k, 58 * k, 34 * k, 15 * k), fill="#ffffffe0")]
    for p in range(pips):
        shapes.append(circle((64 + (p - (pips - 1) / 2) * 16) * k, 102 * k, 5 * k, fill="#ffffff"))
    if two:
        shapes.append(circle(100 * k, 26 * k, 18 * k, fill="#203040", outline=outline("#ffffff", max(1, 3 * k))))
        shapes.append(rrect(91 * k, 23 * k, 18 * k, 6 * k, 2 * k, fill="#ffffff"))
    return shapes


for key, color, pips in LEAGUES:
    sprite(f"league_{key}", (128, 128), league_shapes(color, pips, 128, False))
    sprite(f"league_{key}_2v2", (128, 128), league_shapes(color, pips, 128, True))
    sprite(f"league_{key}_small", (48, 48), league_shapes(color, pips, 48, False))
    sprite(f"league_{key}_ingame", (64, 64), league_shapes(color, pips, 64, False))

# One sprite a line, so that a change to one sprite is one line of the diff.
with open(OUTPUT.path("art/hud.json"), "w") as f:
    f.write("{\n  %s: %s,\n  \"sprites\": [\n" % (json.dumps(cf.GENERATED_BY), json.dumps(OUTPUT.script)))
    f.write(",\n".join("    " + json.dumps(s) for s in sprites))
    f.write("\n  ]\n}\n")
print("wrote %d sprites to %s" % (len(sprites), os.path.relpath(OUTPUT.path("art/hud.json"))))
