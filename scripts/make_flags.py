#!/usr/bin/env python3
"""Writes data/art/flags.json: one flag sprite per country code ("flag_" + code, in the
CountryCode order of core/types/country_code.h) and the unknown flag, each drawn from a
short recipe of stripes, crosses, discs, triangles and stars in the flag's colours; and
puts the table of those sprites in data/ui/menu_controller.json's "flagData".

Run it after changing a flag: python3 scripts/make_flags.py [--out DIR]
"""
import json
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import content_files as cf  # noqa: E402

W, H = 60, 40  # drawn at the largest size a flag is shown (leaderboard rows), 3:2

RED, WHITE, BLUE, GREEN, YELLOW, BLACK = "#d52b1e", "#ffffff", "#0039a6", "#009a44", "#fcd116", "#111111"
NAVY, SKY, ORANGE, MAROON, GOLD = "#012169", "#6cace4", "#ff8200", "#8d1b3d", "#f4c430"


def rect(x, y, w, h, color):
    return {"shape": "rect", "rect": [round(x, 2), round(y, 2), round(w, 2), round(h, 2)], "fill": color}


def poly(points, color):
    return {"shape": "polygon", "points": [[round(x, 2), round(y, 2)] for x, y in points], "fill": color}


def circle(cx, cy, r, color):
    return {"shape": "circle", "center": [round(cx, 2), round(cy, 2)], "radius": round(r, 2), "fill": color}


def star(cx, cy, r, color, points=5):
    pts = []
    for i in range(points * 2):
        a = -math.pi / 2 + i * math.pi / points
        rr = r if i % 2 == 0 else r * 0.42
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return poly(pts, color)


# ---- Recipe pieces (each returns a list of shapes over the whole 60x40 field) --------

def h(*colors, weights=None):
    weights = weights or [1] * len(colors)
    total, y, out = sum(weights), 0.0, []
    for c, w in zip(colors, weights):
        hh = H * w / total
        out.append(rect(0, y, W, hh + 0.5, c))
        y += hh
    return out


def v(*colors, weights=None):
    weights = weights or [1] * len(colors)
    total, x, out = sum(weights), 0.0, []
    for c, w in zip(colors, weights):
        ww = W * w / total
        out.append(rect(x, 0, ww + 0.5, H, c))
        x += ww
    return out


def nordic(bg, cross, inner=None):
    out = [rect(0, 0, W, H, bg), rect(16, 0, 9, H, cross), rect(0, 15.5, W, 9, cross)]
    if inner:
        out += [rect(18.5, 0, 4, H, inner), rect(0, 18, W, 4, inner)]
    return out


def cross(bg, color, width=8):
    return [rect(0, 0, W, H, bg), rect((W - width) / 2, 0, width, H, color), rect(0, (H - width) / 2, W, width, color)]


def hoist_triangle(color, depth=26):
    return [poly([(0, 0), (depth, H / 2), (0, H)], color)]


def disc(color, r=11, cx=W / 2, cy=H / 2):
    return [circle(cx, cy, r, color)]


def canton(color, w=26, hh=20):
    return [rect(0, 0, w, hh, color)]


def union_canton(w=30, hh=20):
    # The union flag, simplified to its blue field with the white and red crosses.
    sx, sy = w / 60, hh / 40
    out = [rect(0, 0, w, hh, NAVY)]
    out.append(poly([(0, 0), (5 * sx, 0), (w, hh - 3 * sy), (w, hh), (w - 5 * sx, hh), (0, 3 * sy)], WHITE))
    out.append(poly([(w, 0), (w - 5 * sx, 0), (0, hh - 3 * sy), (0, hh), (5 * sx, hh), (w, 3 * sy)], WHITE))
    out.append(rect(w / 2 - 5 * sx, 0, 10 * sx, hh, WHITE))
    out.append(rect(0, hh / 2 - 6 * sy, w, 12 * sy, WHITE))
    out.append(rect(w / 2 - 3 * sx, 0, 6 * sx, hh, "#c8102e"))
    out.append(rect(0, hh / 2 - 3.5 * sy, w, 7 * sy, "#c8102e"))
    return out


def ensign(field, badge=None):
    out = [rect(0, 0, W, H, field)] + union_canton()
    if badge:
        out.append(circle(44, 20, 7, badge))
    return out


def diagonal(a, b, band=None, band_width=8):
    out = [poly([(0, 0), (W, 0), (0, H)], a), poly([(W, 0), (W, H), (0, H)], b)]
    if band:
        out.append(poly([(W - band_width, 0), (W, 0), (W, band_width * 0.7), (band_width, H), (0, H), (0, H - band_width * 0.7)], band))
    return out


def saltire(bg, color, width=6):
    return [rect(0, 0, W, H, bg),
            poly([(0, 0), (width, 0), (W, H - width * 0.66), (W, H), (W - width, H), (0, width * 0.66)], color),
            poly([(W, 0), (W - width, 0), (0, H - width * 0.66), (0, H), (width, H), (W, width * 0.66)], color)]


def stars_ring(cx, cy, radius, n, color, size=2.2):
    return [star(cx + radius * math.cos(2 * math.pi * i / n), cy + radius * math.sin(2 * math.pi * i / n), size, color) for i in range(n)]


def usa():
    out = []
    for i in range(13):
        out.append(rect(0, i * H / 13, W, H / 13 + 0.4, "#b22234" if i % 2 == 0 else WHITE))
    out.append(rect(0, 0, 26, H * 7 / 13, "#3c3b6e"))
    for r in range(4):
        for c in range(5):
            out.append(circle(3 + c * 5, 3 + r * 5.2, 0.9, WHITE))
    return out


def stripes(n, a, b):
    return [rect(0, i * H / n, W, H / n + 0.4, a if i % 2 == 0 else b) for i in range(n)]


EU_BLUE = "#003399"

# ---- The flags, by country code ------------------------------------------------------

F = {
    "AF": v(BLACK, "#d32011", "#007a36") + disc(WHITE, 5),
    "AX": nordic("#0064ad", "#ffd300", "#da0e15"),
    "AL": [rect(0, 0, W, H, "#e41e20"), star(30, 20, 11, BLACK, 4)],
    "DZ": v("#006633", WHITE) + [circle(30, 20, 10, "#d21034"), circle(33, 20, 8.5, WHITE), star(35, 20, 4, "#d21034")],
    "AS": [rect(0, 0, W, H, "#002b7f"), poly([(W, 0), (0, H / 2), (W, H)], WHITE), poly([(W, 4), (9, H / 2), (W, H - 4)], "#bf0a30")],
    "AD": v("#10069f", "#fedd00", "#d50032") + disc("#c7a648", 5),
    "AO": h("#cc092f", BLACK) + [star(30, 20, 6, YELLOW)],
    "AI": ensign("#012169", ORANGE),
    "AQ": [rect(0, 0, W, H, "#3a7dce"), poly([(18, 26), (24, 12), (34, 10), (42, 16), (40, 28), (28, 30)], WHITE)],
    "AG": [rect(0, 0, W, H, "#ce1126"), poly([(0, 0), (W, 0), (30, H)], BLACK), poly([(12, 14), (48, 14), (30, H)], "#0072c6"), poly([(18, 22), (42, 22), (30, H)], WHITE), circle(30, 12, 5, YELLOW)],
    "AR": h(SKY, WHITE, SKY) + disc("#f6b40e", 4),
    "AM": h("#d90012", "#0033a0", "#f2a800"),
    "AW": [rect(0, 0, W, H, "#418fde"), rect(0, 27, W, 2.5, YELLOW), rect(0, 32, W, 2.5, YELLOW), star(9, 9, 5, "#ef3340", 4)],
    "AU": ensign("#012169", WHITE) + [star(45, 10, 2.2, WHITE), star(50, 24, 2.2, WHITE), star(40, 30, 2.2, WHITE)],
    "AT": h("#ed2939", WHITE, "#ed2939"),
    "AZ": h("#00b5e2", "#ef3340", "#509e2f") + [circle(28, 20, 5, WHITE), circle(29.5, 20, 4, "#ef3340"), star(33, 20, 2, WHITE, 8)],
    "BS": h("#00778b", "#ffc72c", "#00778b") + hoist_triangle(BLACK),
    "BH": [rect(0, 0, W, H, "#ce1126"), poly([(0, 0), (16, 0)] + [(16 + (6 if i % 2 else 0), i * 4) for i in range(11)] + [(16, H), (0, H)], WHITE)],
    "BD": [rect(0, 0, W, H, "#006a4e"), circle(27, 20, 11, "#f42a41")],
    "BB": v("#00267f", "#ffc726", "#00267f") + [poly([(26, 28), (30, 12), (34, 28)], BLACK)],
    "BY": h("#c8313e", "#4aa657", weights=[2, 1]) + [rect(0, 0, 8, H, WHITE), rect(2, 0, 4, H, "#c8313e")],
    "BE": v(BLACK, "#fdda24", "#ef3340"),
    "BZ": h("#ce1126", "#003f87", "#ce1126", weights=[1, 8, 1]) + disc(WHITE, 11),
    "BJ": [rect(0, 0, W, H, "#fcd116"), rect(0, 20, W, 20, "#e8112d"), rect(0, 0, 24, H, "#008751")],
    "BM": ensign("#c8102e", WHITE),
    "BT": diagonal("#ffd520", "#ff4e12") + disc(WHITE, 6),
    "BO": h("#d52b1e", "#f9e300", "#007934"),
    "BQ": [rect(0, 0, W, H, WHITE), poly([(0, 0), (26, 0), (0, 18)], "#f9e814"), poly([(W, H), (16, H), (W, 14)], "#012a87"), star(20, 16, 4, "#dc171d", 6)],
    "BA": [rect(0, 0, W, H, "#002395"), poly([(14, 0), (46, 0), (46, H)], "#fecb00")] + [star(10 + i * 6.5, 3 + i * 7.5, 2, WHITE) for i in range(5)],
    "BW": h("#75aadb", BLACK, "#75aadb", weights=[9, 4, 9]) + [rect(0, 16.5, W, 1.5, WHITE), rect(0, 22, W, 1.5, WHITE)],
    "BV": nordic("#ba0c2f", WHITE, "#00205b"),
    "BR": [rect(0, 0, W, H, "#009c3b"), poly([(30, 4), (55, 20), (30, 36), (5, 20)], "#ffdf00"), circle(30, 20, 8.5, "#002776"), rect(22, 19, 16, 2, WHITE)],
    "IO": stripes(10, WHITE, "#0033a0") + union_canton(),
    "BN": [rect(0, 0, W, H, "#f7e017"), poly([(0, 10), (W, 26), (W, 34), (0, 18)], WHITE), poly([(0, 18), (W, 34), (W, 40), (0, 24)], BLACK), circle(30, 21, 6, "#cf1126")],
    "BG": h(WHITE, "#00966e", "#d62612"),
    "BF": h("#ef2b2d", "#009e49") + [star(30, 20, 6, YELLOW)],
    "BI": saltire("#ce1126", WHITE) + [poly([(0, 0), (30, 20), (0, H)], "#1eb53a"), poly([(W, 0), (30, 20), (W, H)], "#1eb53a"), circle(30, 20, 9, WHITE), star(30, 20, 2.5, "#ce1126", 6)],
    "CV": [rect(0, 0, W, H, "#003893"), rect(0, 22, W, 6, WHITE), rect(0, 24, W, 2, "#cf2027")] + stars_ring(22, 25, 8, 10, "#f7d116", 1.5),
    "KH": h("#032ea1", "#e00025", "#032ea1", weights=[1, 2, 1]) + [poly([(20, 26), (22, 16), (26, 13), (30, 10), (34, 13), (38, 16), (40, 26)], WHITE)],
    "CM": v("#007a5e", "#ce1126", "#fcd116") + [star(30, 20, 5, "#fcd116")],
    "CA": v("#d52b1e", WHITE, "#d52b1e", weights=[1, 2, 1]) + [poly([(30, 7), (33, 13), (38, 11), (36, 19), (40, 20), (34, 26), (31, 25), (31, 32), (29, 32), (29, 25), (26, 26), (20, 20), (24, 19), (22, 11), (27, 13)], "#d52b1e")],
    "KY": ensign("#012169", WHITE),
    "CF": h("#003082", WHITE, "#289728", "#ffce00") + [rect(26, 0, 8, H, "#d21034"), star(8, 5, 3.5, "#ffce00")],
    "TD": v("#002664", "#fecb00", "#c60c30"),
    "CL": [rect(0, 0, W, 20, WHITE), rect(0, 20, W, 20, "#d52b1e"), rect(0, 0, 20, 20, "#0039a6"), star(10, 10, 5, WHITE)],
    "CN": [rect(0, 0, W, H, "#ee1c25"), star(10, 10, 6, "#ffff00"), star(20, 4, 2, "#ffff00"), star(24, 8, 2, "#ffff00"), star(24, 14, 2, "#ffff00"), star(20, 18, 2, "#ffff00")],
    "CX": [poly([(0, 0), (W, 0), (W, H)], "#0021ad"), poly([(0, 0), (W, H), (0, H)], "#1c8a42"), circle(30, 20, 7, "#ffc639"), star(10, 30, 3, WHITE, 7), star(16, 24, 2, WHITE, 7)],
    "CC": [rect(0, 0, W, H, "#008000"), circle(14, 20, 8, "#ffe000"), circle(16, 20, 6.5, "#008000"), star(44, 10, 3, "#ffe000"), star(50, 22, 3, "#ffe000"), star(40, 30, 3, "#ffe000"), poly([(26, 12), (34, 20), (26, 28)], "#ffe000")],
    "CO": h("#fcd116", "#003893", "#ce1126", weights=[2, 1, 1]),
    "KM": h("#ffc61e", WHITE, "#ce1126", "#3a75c4") + hoist_triangle("#3d8e33", 22) + [circle(8, 20, 6, WHITE), circle(10, 20, 5.5, "#3d8e33")],
    "CG": [poly([(0, 0), (38, 0), (0, H)], "#009543"), poly([(38, 0), (W, 0), (22, H), (0, H)], "#fbde4a"), poly([(W, 0), (W, H), (22, H)], "#dc241f")],
    "CD": [rect(0, 0, W, H, "#007fff"), poly([(0, 32), (48, 0), (W, 0), (W, 8), (12, H), (0, H)], "#f7d618"), poly([(0, 35), (52, 0), (W, 0), (W, 3), (6, H), (0, H)], "#ce1021"), star(11, 10, 6, "#f7d618")],
    "CK": ensign("#012169") + stars_ring(44, 22, 9, 12, WHITE, 1.4),
    "CR": h("#002b7f", WHITE, "#ce1126", WHITE, "#002b7f", weights=[1, 1, 2, 1, 1]),
    "CI": v("#f77f00", WHITE, "#009e60"),
    "HR": h("#ff0000", WHITE, "#171796") + [rect(25, 10, 10, 12, "#ff0000"), rect(25, 10, 5, 6, WHITE), rect(30, 16, 5, 6, WHITE)],
    "CU": stripes(5, "#002a8f", WHITE) + hoist_triangle("#cf142b", 26) + [star(9, 20, 4, WHITE)],
    "CW": [rect(0, 0, W, H, "#002b7f"), rect(0, 26, W, 4, "#f9e814"), star(8, 8, 3, WHITE), star(14, 14, 4, WHITE)],
    "CY": [rect(0, 0, W, H, WHITE), poly([(18, 14), (28, 10), (42, 12), (40, 20), (28, 22), (20, 20)], "#d57800"), rect(22, 26, 16, 3, "#4e5b31")],
    "CZ": h(WHITE, "#d7141a") + hoist_triangle("#11457e", 30),
    "DK": nordic("#c8102e", WHITE),
    "DJ": h("#6ab2e7", "#12ad2b") + hoist_triangle(WHITE, 30) + [star(10, 20, 4, "#d7141a")],
    "DM": [rect(0, 0, W, H, "#006b3f"), rect(26, 0, 8, H, YELLOW), rect(28.5, 0, 3, H, BLACK), rect(0, 16, W, 8, YELLOW), rect(0, 18.5, W, 3, BLACK), circle(30, 20, 8, "#d41c30")],
    "DO": [rect(0, 0, W, H, WHITE), rect(0, 0, 26, 16, "#002d62"), rect(34, 24, 26, 16, "#002d62"), rect(34, 0, 26, 16, "#ce1126"), rect(0, 24, 26, 16, "#ce1126")],
    "EC": h("#ffdd00", "#034ea2", "#ed1c24", weights=[2, 1, 1]) + disc("#8b5a2b", 5),
    "EG": h("#ce1126", WHITE, BLACK) + disc("#c09300", 4),
    "SV": h("#0047ab", WHITE, "#0047ab") + disc("#e8b84b", 4),
    "GQ": h("#3e9a00", WHITE, "#e32118") + hoist_triangle("#0073ce", 14) + disc("#8c8c8c", 4),
    "ER": [poly([(0, 0), (W, 0), (W, 20), (0, 0)], "#12ad2b"), poly([(0, H), (W, H), (W, 20)], "#4189dd"), poly([(0, 0), (W, 20), (0, H)], "#ea0437"), circle(14, 20, 7, "#ffc726"), circle(14, 20, 5, "#ea0437")],
    "EE": h("#0072ce", BLACK, WHITE),
    "SZ": h("#3e5eb9", "#ffd900", "#b10c0c", "#ffd900", "#3e5eb9", weights=[3, 1, 8, 1, 3]) + [poly([(14, 20), (30, 13), (46, 20), (30, 27)], WHITE), poly([(30, 13), (46, 20), (30, 27)], BLACK)],
    "ET": h("#078930", "#fcdd09", "#da121a") + disc("#0f47af", 8) + [star(30, 20, 6, "#fcdd09")],
    "FK": ensign("#012169", "#5a9cd7"),
    "FO": nordic(WHITE, "#0065bd", "#ed2939"),
    "FJ": ensign("#68bfe5", WHITE),
    "FI": nordic(WHITE, "#002f6c"),
    "FR": v("#002395", WHITE, "#ed2939"),
    "GF": diagonal("#2fbf5f", "#fede00") + [star(30, 20, 6, "#ee2a35")],
    "PF": h("#ce1126", WHITE, "#ce1126", weights=[1, 2, 1]) + disc("#ff9c00", 6),
    "TF": [rect(0, 0, W, H, "#002395"), rect(0, 0, 9, 14, "#002395"), rect(9, 0, 9, 14, WHITE), rect(18, 0, 9, 14, "#ed2939"), star(44, 24, 3, WHITE), star(36, 30, 3, WHITE), star(50, 30, 3, WHITE)],
    "GA": h("#009e60", "#fcd116", "#3a75c4"),
    "GM": h("#ce1126", WHITE, "#0c1c8c", WHITE, "#3a7728", weights=[6, 1, 4, 1, 6]),
    "GE": cross(WHITE, "#ff0000", 7) + [rect(10, 6, 4, 4, "#ff0000"), rect(46, 6, 4, 4, "#ff0000"), rect(10, 30, 4, 4, "#ff0000"), rect(46, 30, 4, 4, "#ff0000")],
    "DE": h(BLACK, "#dd0000", "#ffce00"),
    "GH": h("#ce1126", "#fcd116", "#006b3f") + [star(30, 20, 6, BLACK)],
    "GI": h(WHITE, "#da000c", weights=[2, 1]) + [rect(24, 8, 12, 14, "#da000c"), rect(27, 11, 6, 11, WHITE)],
    "GR": stripes(9, "#0d5eaf", WHITE) + [rect(0, 0, 22, 22, "#0d5eaf"), rect(8.5, 0, 5, 22, WHITE), rect(0, 8.5, 22, 5, WHITE)],
    "GL": h(WHITE, "#d00c33") + [circle(22, 20, 11, "#d00c33"), poly([(11, 20), (33, 20), (33, 9), (22, 9), (11, 12)], WHITE)],
    "GD": [rect(0, 0, W, H, "#ce1126"), rect(5, 5, 50, 30, "#fcd116"), poly([(5, 5), (55, 5), (30, 20)], "#007a5e"), poly([(5, 35), (55, 35), (30, 20)], "#007a5e"), circle(30, 20, 4, "#ce1126")],
    "GP": v("#002395", WHITE, "#ed2939"),
    "GU": [rect(0, 0, W, H, "#c8102e"), rect(3, 3, 54, 34, "#0033a0"), poly([(30, 8), (40, 20), (30, 32), (20, 20)], "#64b3e4")],
    "GT": v("#4997d0", WHITE, "#4997d0") + disc("#6c9a3f", 5),
    "GG": cross(WHITE, "#e8112d", 8) + [rect(28, 6, 4, 28, "#f9dd16"), rect(18, 18, 24, 4, "#f9dd16")],
    "GN": v("#ce1126", "#fcd116", "#009460"),
    "GW": h("#fcd116", "#009e49") + [rect(0, 0, 20, H, "#ce1126"), star(10, 20, 5, BLACK)],
    "GY": [rect(0, 0, W, H, "#009e49"), poly([(0, 0), (W, 20), (0, H)], WHITE), poly([(0, 2), (56, 20), (0, 38)], "#fcd116"), poly([(0, 0), (30, 20), (0, H)], BLACK), poly([(0, 2), (27, 20), (0, 38)], "#ce1126")],
    "HT": h("#00209f", "#d21034") + [rect(22, 13, 16, 14, WHITE)],
    "HM": ensign("#012169", WHITE),
    "VA": v("#ffe000", WHITE) + [circle(45, 20, 6, "#c8a200")],
    "HN": h("#0073cf", WHITE, "#0073cf") + [star(30, 20, 2.5, "#0073cf"), star(22, 17, 2.5, "#0073cf"), star(38, 17, 2.5, "#0073cf"), star(22, 23, 2.5, "#0073cf"), star(38, 23, 2.5, "#0073cf")],
    "HK": [rect(0, 0, W, H, "#de2910")] + [poly([(30, 20), (27 + 6 * math.cos(a), 20 + 6 * math.sin(a)), (30 + 9 * math.cos(a + 0.5), 20 + 9 * math.sin(a + 0.5))], WHITE) for a in [i * 2 * math.pi / 5 for i in range(5)]],
    "HU": h("#ce2939", WHITE, "#477050"),
    "IS": nordic("#02529c", WHITE, "#dc1e35"),
    "IN": h("#ff9933", WHITE, "#138808") + [circle(30, 20, 5, "#000080"), circle(30, 20, 3.8, WHITE), circle(30, 20, 1.2, "#000080")],
    "ID": h("#ce1126", WHITE),
    "IR": h("#239f40", WHITE, "#da0000") + disc("#da0000", 3.5),
    "IQ": h("#ce1126", WHITE, BLACK) + [rect(20, 17, 20, 6, "#007a3d")],
    "IE": v("#169b62", WHITE, "#ff883e"),
    "IM": [rect(0, 0, W, H, "#cf142b"), circle(30, 20, 3, WHITE), rect(30, 18, 10, 3, WHITE), rect(21, 14, 10, 3, WHITE), rect(24, 22, 3, 10, WHITE)],
    "IL": [rect(0, 0, W, H, WHITE), rect(0, 4, W, 6, "#0038b8"), rect(0, 30, W, 6, "#0038b8"), star(30, 20, 7, "#0038b8", 6), star(30, 20, 4.5, WHITE, 6)],
    "IT": v("#009246", WHITE, "#ce2b37"),
    "JM": [rect(0, 0, W, H, "#009b3a"), poly([(0, 0), (30, 20), (0, H)], BLACK), poly([(W, 0), (30, 20), (W, H)], BLACK),
           poly([(0, 0), (6, 0), (W, 36), (W, H), (54, H), (0, 4)], "#fed100"), poly([(W, 0), (54, 0), (0, 36), (0, H), (6, H), (W, 4)], "#fed100")],
    "JP": [rect(0, 0, W, H, WHITE), circle(30, 20, 12, "#bc002d")],
    "JE": saltire(WHITE, "#df112d", 5) + [poly([(26, 3), (34, 3), (34, 9), (30, 12), (26, 9)], "#df112d")],
    "JO": h(BLACK, WHITE, "#007a3d") + hoist_triangle("#ce1126", 28) + [star(9, 20, 2.5, WHITE, 7)],
    "KZ": [rect(0, 0, W, H, "#00afca"), circle(32, 17, 7, "#fec50c"), rect(3, 4, 3, 32, "#fec50c")],
    "KE": h(BLACK, "#bb0000", "#006600", weights=[6, 5, 6]) + [rect(0, 12, W, 1.8, WHITE), rect(0, 26.2, W, 1.8, WHITE), poly([(30, 6), (36, 20), (30, 34), (24, 20)], "#bb0000"), poly([(30, 10), (33, 20), (30, 30), (27, 20)], BLACK)],
    "KI": h("#ce1126", "#003f87", weights=[1, 1]) + [rect(0, 24, W, 3, WHITE), rect(0, 31, W, 3, WHITE), circle(30, 20, 7, "#fcd116"), rect(0, 20, W, 4, "#ce1126")],
    "KP": h("#024fa2", WHITE, "#ed1c27", WHITE, "#024fa2", weights=[6, 1, 16, 1, 6]) + disc(WHITE, 6, 20, 20) + [star(20, 20, 5.5, "#ed1c27")],
    "KR": [rect(0, 0, W, H, WHITE), circle(30, 20, 9, "#cd2e3a"), poly([(21, 20), (39, 20), (37, 25), (30, 29), (23, 25)], "#0047a0"),
           rect(8, 6, 8, 2, BLACK), rect(8, 10, 8, 2, BLACK), rect(44, 28, 8, 2, BLACK), rect(44, 32, 8, 2, BLACK), rect(44, 6, 8, 2, BLACK), rect(8, 32, 8, 2, BLACK)],
    "XK": [rect(0, 0, W, H, "#244aa5"), poly([(20, 16), (30, 14), (40, 18), (38, 28), (26, 28)], "#d0a650")] + [star(17 + i * 5.2, 9 - (2 if 1 <= i <= 4 else 0), 2, WHITE) for i in range(6)],
    "KW": h("#007a3d", WHITE, "#ce1126") + [poly([(0, 0), (15, 13.3), (15, 26.7), (0, H)], BLACK)],
    "KG": [rect(0, 0, W, H, "#e8112d"), circle(30, 20, 10, "#ffef00"), circle(30, 20, 6, "#e8112d"), circle(30, 20, 4, "#ffef00")],
    "LA": h("#ce1126", "#002868", "#ce1126", weights=[1, 2, 1]) + disc(WHITE, 8),
    "LV": h("#9e3039", WHITE, "#9e3039", weights=[2, 1, 2]),
    "LB": h("#ed1c24", WHITE, "#ed1c24", weights=[1, 2, 1]) + [poly([(30, 10), (38, 28), (22, 28)], "#00a651")],
    "LS": h("#00209f", WHITE, "#009543", weights=[3, 4, 3]) + [poly([(30, 14), (36, 24), (24, 24)], BLACK)],
    "LR": stripes(11, "#bf0a30", WHITE) + [rect(0, 0, 20, 18, "#002868"), star(10, 9, 5, WHITE)],
    "LY": h("#e70013", BLACK, "#239e46", weights=[1, 2, 1]) + [circle(29, 20, 6, WHITE), circle(30.5, 20, 5, BLACK), star(34, 20, 2.2, WHITE)],
    "LI": h("#002b7f", "#ce1126") + [poly([(8, 6), (12, 2), (16, 6), (16, 10), (8, 10)], "#ffd83d")],
    "LT": h("#fdb913", "#006a44", "#c1272d"),
    "LU": h("#ed2939", WHITE, "#00a1de"),
    "MO": [rect(0, 0, W, H, "#00785e"), circle(30, 22, 8, WHITE), rect(22, 22, 16, 8, "#00785e"), star(30, 8, 3, "#fbd116")],
    "MG": [rect(0, 0, W, 20, "#fc3d32"), rect(0, 20, W, 20, "#007e3a"), rect(0, 0, 20, H, WHITE)],
    "MW": h(BLACK, "#ce1126", "#339e35") + [circle(30, 13, 6, "#ce1126"), rect(22, 13, 16, 1, "#ce1126")],
    "MY": stripes(14, "#cc0001", WHITE) + [rect(0, 0, 30, 23, "#010066"), circle(11, 11.5, 7, "#ffcc00"), circle(13, 11.5, 6, "#010066"), star(22, 11.5, 4.5, "#ffcc00", 14)],
    "MV": [rect(0, 0, W, H, "#d21034"), rect(10, 8, 40, 24, "#007e3a"), circle(32, 20, 7, WHITE), circle(34, 20, 6, "#007e3a")],
    "ML": v("#14b53a", "#fcd116", "#ce1126"),
    "MT": v(WHITE, "#cf142b") + [rect(5, 4, 6, 6, "#999999")],
    "MH": [rect(0, 0, W, H, "#003893"), poly([(0, 36), (W, 4), (W, 10), (0, 40)], "#dd7500"), poly([(0, 32), (W, 0), (W, 4), (0, 36)], WHITE), star(12, 12, 7, WHITE, 12)],
    "MQ": [rect(0, 0, W, 20, "#00a650"), rect(0, 20, W, 20, BLACK), hoist_triangle("#ef1923", 30)[0]],
    "MR": h("#d01c1f", "#00a95c", "#d01c1f", weights=[1, 4, 1]) + [circle(30, 19, 9, "#ffd700"), circle(30, 15, 9, "#00a95c"), star(30, 12, 3.5, "#ffd700")],
    "MU": h("#ea2839", "#1a206d", "#ffd500", "#00a551"),
    "YT": [rect(0, 0, W, H, WHITE), poly([(20, 12), (40, 12), (38, 28), (30, 32), (22, 28)], "#bc1e2c"), circle(30, 20, 3, WHITE)],
    "MX": v("#006847", WHITE, "#ce1126") + disc("#8c6239", 5),
    "FM": [rect(0, 0, W, H, "#75b2dd")] + stars_ring(30, 20, 8, 4, WHITE, 3),
    "MD": v("#0046ae", "#ffd200", "#cc092f") + [rect(25, 12, 10, 16, "#b07e3a")],
    "MC": h("#ce1126", WHITE),
    "MN": v("#c4272f", "#015197", "#c4272f") + [rect(7, 10, 6, 20, "#f9cf02"), circle(10, 7, 2.5, "#f9cf02")],
    "ME": [rect(0, 0, W, H, "#d4af37"), rect(2.5, 2.5, 55, 35, "#c40308"), poly([(22, 12), (38, 12), (36, 28), (30, 30), (24, 28)], "#d4af37")],
    "MS": ensign("#012169", "#009ee0"),
    "MA": [rect(0, 0, W, H, "#c1272d"), star(30, 20, 9, "#006233"), star(30, 20, 6.5, "#c1272d")],
    "MZ": h("#007168", WHITE, BLACK, WHITE, "#fce100", weights=[6, 1, 6, 1, 6]) + hoist_triangle("#d21034", 24) + [star(9, 20, 5, "#fce100")],
    "MM": h("#fecb00", "#34b233", "#ea2839") + [star(30, 22, 13, WHITE)],
    "NA": [poly([(0, 0), (W, 0), (0, H)], "#003580"), poly([(W, 0), (W, H), (0, H)], "#009543"),
           poly([(0, 34), (50, 0), (W, 0), (W, 6), (10, H), (0, H)], WHITE), poly([(0, 37), (54, 0), (W, 0), (W, 3), (6, H), (0, H)], "#d21034"), star(12, 10, 5, "#ffce00", 12)],
    "NR": [rect(0, 0, W, H, "#002b7f"), rect(0, 18, W, 4, "#ffc61e"), star(16, 30, 5, WHITE, 12)],
    "NP": [rect(0, 0, W, H, "#f0f4f8"), poly([(14, 2), (44, 19), (26, 19), (46, 38), (14, 38)], "#003893"), poly([(16, 6), (38, 18), (22, 18), (41, 36), (16, 36)], "#dc143c"), circle(23, 14, 3, WHITE), circle(23, 28, 4, WHITE)],
    "NL": h("#ae1c28", WHITE, "#21468b"),
    "NC": h("#0035ad", "#ed4135", "#009543") + [circle(22, 20, 11, "#fae600"), rect(20, 10, 4, 20, BLACK)],
    "NZ": ensign("#012169") + [star(44, 10, 2.8, "#cc142b"), star(50, 20, 2.8, "#cc142b"), star(40, 22, 2.8, "#cc142b"), star(45, 32, 2.8, "#cc142b")],
    "NI": h("#0067c6", WHITE, "#0067c6") + [poly([(30, 14), (36, 25), (24, 25)], "#47a0e6")],
    "NE": h("#e05206", WHITE, "#0db02b") + disc("#e05206", 5),
    "NG": v("#008751", WHITE, "#008751"),
    "NU": [rect(0, 0, W, H, "#fedd00")] + union_canton() + [star(15, 10, 2.5, "#fedd00")],
    "NF": v("#007934", WHITE, "#007934", weights=[7, 9, 7]) + [poly([(30, 6), (36, 32), (24, 32)], "#007934")],
    "MK": [rect(0, 0, W, H, "#d20000")] + [poly([(30, 20), (30 + 40 * math.cos(a - 0.12), 20 + 40 * math.sin(a - 0.12)), (30 + 40 * math.cos(a + 0.12), 20 + 40 * math.sin(a + 0.12))], "#ffe600") for a in [i * math.pi / 4 for i in range(8)]] + disc("#ffe600", 6) ,
    "MP": [rect(0, 0, W, H, "#0071bc"), circle(30, 20, 10, "#dd7500"), star(30, 20, 6, WHITE)],
    "NO": nordic("#ba0c2f", WHITE, "#00205b"),
    "OM": h(WHITE, "#db161b", "#008000") + [rect(0, 0, 18, H, "#db161b")],
    "PK": [rect(0, 0, W, H, WHITE), rect(15, 0, 45, H, "#01411c"), circle(38, 20, 10, WHITE), circle(41, 17.5, 9, "#01411c"), star(44, 14, 3, WHITE)],
    "PW": [rect(0, 0, W, H, "#4aadd6"), circle(26, 20, 10, "#ffde00")],
    "PS": h(BLACK, WHITE, "#007a3d") + hoist_triangle("#ce1126", 24),
    "PA": [rect(0, 0, W, H, WHITE), rect(30, 0, 30, 20, "#d21034"), rect(0, 20, 30, 20, "#005293"), star(15, 10, 4, "#005293"), star(45, 30, 4, "#d21034")],
    "PG": [poly([(0, 0), (W, 0), (W, H)], "#ce1126"), poly([(0, 0), (W, H), (0, H)], BLACK), star(14, 26, 2.5, WHITE), star(20, 32, 2.5, WHITE), star(10, 34, 2.5, WHITE), poly([(34, 8), (50, 12), (42, 18)], "#fcd116")],
    "PY": h("#d52b1e", WHITE, "#0038a8") + disc("#7a9d4a", 4),
    "PE": v("#d91023", WHITE, "#d91023"),
    "PH": h("#0038a8", "#ce1126") + hoist_triangle(WHITE, 32) + [circle(10, 20, 4, "#fcd116")],
    "PN": ensign("#012169", "#2e8b57"),
    "PL": h(WHITE, "#dc143c"),
    "PT": v("#006600", "#ff0000", weights=[2, 3]) + [circle(24, 20, 8, "#ffe900"), circle(24, 20, 5, WHITE), rect(21, 16, 6, 8, "#ff0000")],
    "PR": stripes(5, "#ed0000", WHITE) + hoist_triangle("#0050f0", 28) + [star(9, 20, 4, WHITE)],
    "QA": [rect(0, 0, W, H, "#8a1538"), poly([(0, 0), (18, 0)] + [(18 + (6 if i % 2 else 0), i * 40 / 18) for i in range(19)] + [(18, H), (0, H)], WHITE)],
    "RE": [rect(0, 0, W, H, "#1f3f8f")] + [poly([(30, 28), (30 + 30 * math.cos(a - 0.18), 28 + 30 * math.sin(a - 0.18)), (30 + 30 * math.cos(a + 0.18), 28 + 30 * math.sin(a + 0.18))], "#ffd700" if i % 2 else "#d52b1e") for i, a in enumerate([-math.pi + k * math.pi / 6 for k in range(7)])],
    "RO": v("#002b7f", "#fcd116", "#ce1126"),
    "RU": h(WHITE, "#0039a6", "#d52b1e"),
    "RW": h("#20603d", "#fad201", "#00a1de", weights=[1, 1, 2])[::-1] + [circle(46, 10, 4, "#e5be01")],
    "BL": [rect(0, 0, W, H, WHITE), poly([(20, 10), (40, 10), (38, 28), (30, 32), (22, 28)], "#0055a4"), rect(22, 10, 16, 6, "#ef4135")],
    "SH": ensign("#012169", "#a0d8ef"),
    "KN": [poly([(0, 0), (W, 0), (0, H)], "#009e49"), poly([(W, 0), (W, H), (0, H)], "#ce1126"),
           poly([(0, 32), (46, 0), (W, 0), (W, 8), (14, H), (0, H)], "#fcd116"), poly([(0, 35), (50, 0), (W, 0), (W, 4), (10, H), (0, H)], BLACK), star(22, 24, 3, WHITE), star(38, 14, 3, WHITE)],
    "LC": [rect(0, 0, W, H, "#65cfff"), poly([(30, 6), (42, 36), (18, 36)], WHITE), poly([(30, 10), (40, 36), (20, 36)], BLACK), poly([(30, 22), (42, 36), (18, 36)], "#fcd116")],
    "MF": v("#002395", WHITE, "#ed2939"),
    "PM": [rect(0, 0, W, H, "#2b5caa"), rect(0, 28, W, 12, "#d9ad2a"), poly([(12, 28), (48, 28), (38, 18), (22, 18)], "#d9ad2a")],
    "VC": v("#002675", "#fcd022", "#009e60", weights=[1, 2, 1]) + [poly([(25, 16), (29, 12), (29, 20)], "#009e60"), poly([(35, 16), (31, 12), (31, 20)], "#009e60"), poly([(30, 22), (34, 26), (30, 30), (26, 26)], "#009e60")],
    "WS": [rect(0, 0, W, H, "#ce1126"), rect(0, 0, 30, 20, "#002b7f"), star(15, 5, 2.5, WHITE), star(10, 10, 2.5, WHITE), star(20, 10, 2.5, WHITE), star(15, 16, 2.5, WHITE)],
    "SM": h(WHITE, "#5eb6e4") + disc("#d4af37", 5),
    "ST": h("#12ad2b", "#ffce00", "#12ad2b", weights=[2, 3, 2]) + hoist_triangle("#d21034", 16) + [star(28, 20, 4, BLACK), star(42, 20, 4, BLACK)],
    "SA": [rect(0, 0, W, H, "#006c35"), rect(14, 14, 32, 4, WHITE), rect(16, 26, 28, 2, WHITE)],
    "SN": v("#00853f", "#fdef42", "#e31b23") + [star(30, 20, 5, "#00853f")],
    "RS": h("#c6363c", "#0c4076", WHITE) + [poly([(14, 10), (26, 10), (25, 26), (20, 30), (15, 26)], "#c6363c"), rect(17, 13, 6, 10, WHITE)],
    "SC": [poly([(0, H), (0, 0), (20, 0)], "#003f87"), poly([(0, H), (20, 0), (40, 0)], "#fcd856"), poly([(0, H), (40, 0), (W, 0), (W, 13)], "#d62828"), poly([(0, H), (W, 13), (W, 27)], WHITE), poly([(0, H), (W, 27), (W, H)], "#007a3d")],
    "SL": h("#1eb53a", WHITE, "#0072c6"),
    "SG": h("#ef3340", WHITE) + [circle(12, 10, 6, WHITE), circle(14, 10, 5.5, "#ef3340")] + stars_ring(17, 10, 3.2, 5, WHITE, 1.1),
    "SX": h("#ed2939", "#002395") + hoist_triangle(WHITE, 30) + [circle(10, 20, 5, "#f9d90f")],
    "SK": h(WHITE, "#0b4ea2", "#ee1c25") + [poly([(12, 8), (28, 8), (28, 26), (20, 32), (12, 26)], WHITE), poly([(13.5, 9.5), (26.5, 9.5), (26.5, 25.5), (20, 30), (13.5, 25.5)], "#ee1c25"), rect(18.8, 12, 2.4, 14, WHITE), rect(15, 16, 10, 2.2, WHITE)],
    "SI": h(WHITE, "#0000ff", "#ff0000") + [poly([(12, 6), (24, 6), (24, 16), (18, 20), (12, 16)], "#0000ff"), poly([(13.5, 14), (18, 10), (22.5, 14), (22.5, 16), (18, 18.5), (13.5, 16)], WHITE)],
    "SB": [poly([(0, 0), (W, 0), (0, H)], "#0051ba"), poly([(W, 0), (W, H), (0, H)], "#215b33"), poly([(0, 37), (55, 0), (W, 0), (W, 3), (5, H), (0, H)], "#fcd116"), star(8, 6, 2, WHITE), star(16, 6, 2, WHITE), star(12, 11, 2, WHITE), star(8, 16, 2, WHITE), star(16, 16, 2, WHITE)],
    "SO": [rect(0, 0, W, H, "#4189dd"), star(30, 20, 9, WHITE)],
    "ZA": [rect(0, 0, W, H / 2, "#de3831"), rect(0, H / 2, W, H / 2, "#002395"), poly([(0, 0), (10, 0), (30, 14), (W, 14), (W, 26), (30, 26), (10, H), (0, H)], WHITE), poly([(0, 3), (6, 3), (27, 16.5), (W, 16.5), (W, 23.5), (27, 23.5), (6, 37), (0, 37)], "#007a4d"), poly([(0, 7), (20, 20), (0, 33)], "#ffb612"), poly([(0, 10), (16, 20), (0, 30)], BLACK)],
    "GS": ensign("#012169", "#c8a24a"),
    "SS": h(BLACK, "#da121a", "#078930", weights=[6, 5, 6]) + [rect(0, 12, W, 1.8, WHITE), rect(0, 26.2, W, 1.8, WHITE)] + hoist_triangle("#0f47af", 22) + [star(7, 20, 4, "#fcdd09")],
    "ES": h("#aa151b", "#f1bf00", "#aa151b", weights=[1, 2, 1]) + [rect(13, 15, 7, 10, "#aa151b")],
    "LK": [rect(0, 0, W, H, "#ffbe29"), rect(2, 2, 8, 36, "#00534e"), rect(10, 2, 8, 36, "#eb7400"), rect(20, 2, 38, 36, "#8d153a"), poly([(30, 12), (46, 12), (48, 28), (28, 28)], "#ffbe29")],
    "SD": h("#d21034", WHITE, BLACK) + hoist_triangle("#007229", 22),
    "SR": h("#377e3f", WHITE, "#b40a2d", WHITE, "#377e3f", weights=[2, 1, 4, 1, 2]) + [star(30, 20, 6, "#ecc81d")],
    "SJ": nordic("#ba0c2f", WHITE, "#00205b"),
    "SE": nordic("#006aa7", "#fecc00"),
    "CH": [rect(0, 0, W, H, "#da291c"), rect(26, 9, 8, 22, WHITE), rect(19, 16, 22, 8, WHITE)],
    "SY": h("#ce1126", WHITE, BLACK) + [star(22, 20, 3.5, "#007a3d"), star(38, 20, 3.5, "#007a3d")],
    "TW": [rect(0, 0, W, H, "#fe0000"), rect(0, 0, 30, 20, "#000095"), star(15, 10, 7, WHITE, 12), circle(15, 10, 3.8, "#000095"), circle(15, 10, 3, WHITE)],
    "TJ": h("#cc0000", WHITE, "#006600", weights=[2, 3, 2]) + [poly([(26, 22), (30, 16), (34, 22)], "#f8c300")],
    "TZ": [poly([(0, 0), (W, 0), (0, H)], "#1eb53a"), poly([(W, 0), (W, H), (0, H)], "#00a3dd"), poly([(0, 32), (46, 0), (W, 0), (W, 8), (14, H), (0, H)], "#fcd116"), poly([(0, 35.5), (51, 0), (W, 0), (W, 4.5), (9, H), (0, H)], BLACK)],
    "TH": h("#a51931", WHITE, "#2d2a4a", WHITE, "#a51931", weights=[1, 1, 2, 1, 1]),
    "TL": [rect(0, 0, W, H, "#dc241f"), poly([(0, 0), (30, 20), (0, H)], "#ffc726"), poly([(0, 0), (19, 20), (0, H)], BLACK), star(7, 20, 3.5, WHITE)],
    "TG": stripes(5, "#006a4e", "#ffce00") + [rect(0, 0, 24, 24, "#d21034"), star(12, 12, 6, WHITE)],
    "TK": [rect(0, 0, W, H, "#00247d"), poly([(10, 34), (44, 30), (50, 34)], "#fed100"), star(14, 10, 2.5, WHITE), star(20, 16, 2.5, WHITE), star(10, 20, 2.5, WHITE), star(16, 26, 2.5, WHITE)],
    "TO": [rect(0, 0, W, H, "#c10000"), rect(0, 0, 26, 20, WHITE), rect(10.5, 3, 5, 14, "#c10000"), rect(6, 7.5, 14, 5, "#c10000")],
    "TT": [rect(0, 0, W, H, "#ce1126"), poly([(6, 0), (20, 0), (W - 6, H), (W - 20, H)], WHITE), poly([(9, 0), (17, 0), (W - 9, H), (W - 17, H)], BLACK)],
    "TN": [rect(0, 0, W, H, "#e70013"), circle(30, 20, 10, WHITE), circle(29, 20, 7, "#e70013"), circle(31, 20, 6, WHITE), star(32, 20, 3.5, "#e70013")],
    "TR": [rect(0, 0, W, H, "#e30a17"), circle(22, 20, 10, WHITE), circle(25, 20, 8, "#e30a17"), star(35, 20, 4, WHITE)],
    "TM": [rect(0, 0, W, H, "#00843d"), rect(8, 0, 10, H, "#d22630"), circle(26, 10, 4, WHITE), circle(27.5, 10, 3.5, "#00843d")],
    "TC": ensign("#012169", "#fcd116"),
    "TV": ensign("#5b97b1") + [star(40, 10, 2.5, "#fcd116"), star(48, 16, 2.5, "#fcd116"), star(44, 28, 2.5, "#fcd116"), star(52, 32, 2.5, "#fcd116")],
    "UG": h(BLACK, "#fcdc04", "#d90000", BLACK, "#fcdc04", "#d90000") + disc(WHITE, 7),
    "UA": h("#0057b7", "#ffd700"),
    "AE": h("#00732f", WHITE, BLACK) + [rect(0, 0, 15, H, "#ff0000")],
    "GB": union_canton(W, H),
    "US": usa(),
    "UM": usa(),
    "UY": stripes(9, WHITE, "#0038a8") + [rect(0, 0, 22, 22, WHITE), circle(11, 11, 6, "#fcd116")],
    "UZ": h("#0099b5", WHITE, "#1eb53a") + [rect(0, 13, W, 1.2, "#ce1126"), rect(0, 25.8, W, 1.2, "#ce1126"), circle(9, 6.5, 4, WHITE), circle(10.5, 6.5, 3.5, "#0099b5")],
    "VU": [rect(0, 0, W, 20, "#d21034"), rect(0, 20, W, 20, "#009543"), rect(0, 17, W, 6, BLACK), poly([(0, 0), (28, 20), (0, H)], BLACK), poly([(0, 3), (25, 20), (0, 37)], "#fdce12"), poly([(0, 6), (21, 20), (0, 34)], BLACK)],
    "VE": h("#ffcc00", "#00247d", "#cf142b") + [circle(30 + 9 * math.cos(math.pi + i * math.pi / 7), 22 + 9 * math.sin(math.pi + i * math.pi / 7), 1.2, WHITE) for i in range(8)],
    "VN": [rect(0, 0, W, H, "#da251d"), star(30, 20, 11, "#ffff00")],
    "VG": ensign("#012169", "#2e8b57"),
    "VI": [rect(0, 0, W, H, WHITE), poly([(22, 10), (38, 10), (36, 28), (30, 32), (24, 28)], "#fcd116"), rect(24, 12, 12, 8, "#0a2f6c")],
    "WF": [rect(0, 0, W, H, "#ed2939"), rect(0, 0, 9, 14, "#002395"), rect(9, 0, 9, 14, WHITE), rect(18, 0, 9, 14, "#ed2939"), rect(0, 0, 27, 14, WHITE), rect(0, 0, 9, 14, "#002395"), rect(18, 0, 9, 14, "#ed2939"), rect(35, 20, 14, 14, WHITE)],
    "EH": h(BLACK, WHITE, "#007a3d") + hoist_triangle("#c4111b", 22) + [circle(30, 20, 5, "#c4111b"), circle(31.5, 20, 4, WHITE), star(33, 20, 2.2, "#c4111b")],
    "YE": h("#ce1126", WHITE, BLACK),
    "ZM": [rect(0, 0, W, H, "#198a00"), rect(36, 16, 8, 24, "#de2010"), rect(44, 16, 8, 24, BLACK), rect(52, 16, 8, 24, "#ef7d00"), poly([(40, 10), (48, 6), (56, 10), (48, 13)], "#ef7d00")],
    "ZW": stripes(7, "#319208", "#ffd200")[0:1] + h("#319208", "#ffd200", "#de2010", BLACK, "#de2010", "#ffd200", "#319208") + hoist_triangle(WHITE, 22) + [star(8, 20, 4, "#de2010")],
}


def frame(shapes):
    """Clips nothing but adds the thin dark edge every flag shares, so pale flags read on pale rows."""
    return shapes + [{"shape": "rect", "rect": [0.5, 0.5, W - 1, H - 1], "fill": "#00000000", "outline": {"color": "#1a222e90", "width": 1}}]


def main():
    out = cf.Output("scripts/make_flags.py", __doc__)
    header = open(os.path.join(cf.ROOT, "core/types/country_code.h")).read()
    codes = re.findall(r'\{CountryCode::(\w\w), "\w\w"\}', header)
    assert len(codes) == 250, len(codes)
    missing = [c for c in codes if c not in F]
    assert not missing, missing
    sprites = [{"name": "flag_" + c, "size": [W, H], "pixelsPerUnit": 64, "shapes": frame(F[c])} for c in codes]
    unknown = [rect(0, 0, W, H, "#8a96a8"), {"shape": "circle", "center": [30, 20], "radius": 9, "outline": {"color": WHITE, "width": 3}, "fill": "#00000000"},
               rect(28.5, 24, 3, 5, WHITE)]
    sprites.append({"name": "menu_flag_unknown", "size": [W, H], "pixelsPerUnit": 64, "shapes": frame(unknown)})
    with open(out.path("art/flags.json"), "w") as f:
        f.write('{\n  %s: %s,\n  "sprites": [\n' % (json.dumps(cf.GENERATED_BY), json.dumps(out.script)))
        f.write(",\n".join("    " + json.dumps(s, separators=(", ", ": ")) for s in sprites))
        f.write("\n  ]\n}\n")
    # The table in the menu controller's screen: one line, so other edits of that file merge.
    # The rest of that screen is written by hand and read from the source tree.
    table = {"unknownFlag": "menu_flag_unknown", "flags": [{"name": c, "sprite": "flag_" + c} for c in codes]}
    path = os.path.join(cf.SOURCE, "data/ui/menu_controller.json")
    text = open(path).read()
    line = '"flagData": ' + json.dumps(table, separators=(", ", ": ")) + ","
    new, n = re.subn(r'"flagData": .*,$', lambda m: line, text, count=1, flags=re.M)
    assert n == 1, "no one-line flagData entry in " + path
    with open(out.path("ui/menu_controller.json"), "w") as f:
        f.write(new)


if __name__ == "__main__":
    main()
