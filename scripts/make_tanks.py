#!/usr/bin/env python3
"""Writes the player tanks' art recipes and object templates from one description each.

Every tank of data/variables.json is described in data/descriptions/tanks.json by its
shapes (hull, deck, turret, gun, wheels, and legs for a walking tank) and colours, and
names its catalogue tank by "catalogueId". From that one description the script writes
  data/art/tanks/<tank>.json   the part sprites of its three skins and their previews
  data/templates/<prefab>.json the tank body: chassis, wheels and joints, tracks, gun,
                               driver, dust, fumes and health bar
so that the pictures and the physics always agree. It also writes the shared sprites
(track links, health bar, muzzle flash, driver uniforms) into data/art/vehicles.json.
The descriptions are checked first (body_schema below says what each holds); a wrong one
stops the script with its JSON path before anything is written.

Run it after changing a description: python3 scripts/make_tanks.py [--out DIR]
"""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import content_files as cf  # noqa: E402

PPU = 64  # sprite pixels per world unit
OUTLINE = "#141414"

# ---------------------------------------------------------------------------------------
# Colours


def hex_to_rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def rgb_to_hex(c):
    return "#" + "".join("%02x" % max(0, min(255, int(round(v)))) for v in c)


def shade(h, f):
    """Lighter (f > 0) or darker (f < 0) by a fraction."""
    r = hex_to_rgb(h)
    if f >= 0:
        return rgb_to_hex([v + (255 - v) * f for v in r])
    return rgb_to_hex([v * (1 + f) for v in r])


def palettes(tank, skins):
    """The three skins: the tank's own colours, a camouflage and gold. skins holds the
    camouflage that a tank without its own wears and the gold paint."""
    std = dict(tank["colors"])
    camo = dict(std)
    camo.update(tank.get("camo", skins["defaultCamo"]))
    camo["spots"] = tank.get("camoSpots", skins["defaultCamoSpots"])
    gold = dict(std)
    gold.update(skins["gold"])
    gold["glint"] = True
    return [("standard", std), ("camo", camo), ("gold", gold)]


# ---------------------------------------------------------------------------------------
# Sprites: shapes are given in world units around the part's own origin (y up); each
# sprite's canvas and pivot are fitted so that the part's origin is the sprite's pivot.


def bbox_of(shapes):
    xs, ys = [], []
    for s in shapes:
        k = s["shape"]
        if k == "polygon":
            for x, y in s["points"]:
                xs.append(x)
                ys.append(y)
        elif k in ("circle", "ring"):
            (x, y), r = s["center"], s["radius"]
            xs += [x - r, x + r]
            ys += [y - r, y + r]
        elif k == "ellipse":
            (x, y), (rx, ry) = s["center"], s["radii"]
            xs += [x - rx, x + rx]
            ys += [y - ry, y + ry]
        elif k in ("rect", "roundedRect"):
            x, y, w, h = s["rect"]
            xs += [x, x + w]
            ys += [y, y + h]
        elif k == "capsule":
            (x0, y0), (x1, y1), r = s["from"], s["to"], s["radius"]
            xs += [x0 - r, x0 + r, x1 - r, x1 + r]
            ys += [y0 - r, y0 + r, y1 - r, y1 + r]
    return min(xs), min(ys), max(xs), max(ys)


def to_recipe(name, shapes, margin=0.06):
    x0, y0, x1, y1 = bbox_of(shapes)
    x0 -= margin
    y0 -= margin
    x1 += margin
    y1 += margin
    w = max(2, int(math.ceil((x1 - x0) * PPU)))
    h = max(2, int(math.ceil((y1 - y0) * PPU)))

    def px(x, y):
        return [round((x - x0) * PPU, 2), round((y1 - y) * PPU, 2)]

    out = []
    for s in shapes:
        k = s["shape"]
        r = {}
        if k == "polygon":
            r = {"shape": "polygon", "points": [px(x, y) for x, y in s["points"]]}
        elif k == "circle":
            r = {"shape": "circle", "center": px(*s["center"]), "radius": round(s["radius"] * PPU, 2)}
        elif k == "ellipse":
            r = {"shape": "ellipse", "center": px(*s["center"]),
                 "radii": [round(s["radii"][0] * PPU, 2), round(s["radii"][1] * PPU, 2)]}
        elif k in ("rect", "roundedRect"):
            x, y, rw, rh = s["rect"]
            tl = px(x, y + rh)
            r = {"shape": k, "rect": [tl[0], tl[1], round(rw * PPU, 2), round(rh * PPU, 2)]}
            if k == "roundedRect":
                r["cornerRadius"] = round(s.get("corner", 0.05) * PPU, 2)
        elif k == "capsule":
            r = {"shape": "capsule", "from": px(*s["from"]), "to": px(*s["to"]),
                 "radius": round(s["radius"] * PPU, 2)}
        for key in ("fill", "shade"):
            if key in s:
                r[key] = s[key]
        if "gradient" in s:
            g = s["gradient"]
            r["gradient"] = {"type": g.get("type", "linear"), "from": px(*g["from"]), "to": px(*g["to"]),
                             "colors": g["colors"]}
        if s.get("outline", True) and "fill" in r or "gradient" in r and s.get("outline", True):
            width = s.get("outlineWidth", 2)
            if width > 0:
                r["outline"] = {"color": s.get("outlineColor", OUTLINE), "width": width}
        out.append(r)
    pivot = [round((0 - x0) / (x1 - x0), 4), round((0 - y0) / (y1 - y0), 4)]
    return {"name": name, "size": [w, h], "pixelsPerUnit": PPU, "pivot": pivot, "shapes": out}


def vgrad(y_top, y_bottom, top, bottom):
    return {"type": "linear", "from": [0, y_top], "to": [0, y_bottom], "colors": [top, bottom]}


# ---------------------------------------------------------------------------------------
# Part drawings. `t` is the tank description, `p` one skin's palette.


def camo_spots(t, p, poly_box, seed):
    if "spots" not in p:
        return []
    rnd = random.Random(seed)
    x0, y0, x1, y1 = poly_box
    spots = []
    for i in range(int((x1 - x0) * 3) + 2):
        cx = rnd.uniform(x0 + 0.1, x1 - 0.1)
        cy = rnd.uniform(y0 + 0.05, y1 - 0.05)
        spots.append({"shape": "ellipse", "center": [cx, cy],
                      "radii": [rnd.uniform(0.08, 0.18), rnd.uniform(0.04, 0.08)],
                      "fill": rnd.choice(p["spots"]), "outline": False})
    return spots


def gold_glint(p, poly_box):
    if not p.get("glint"):
        return []
    x0, y0, x1, y1 = poly_box
    return [{"shape": "polygon", "points": [[x0 + 0.2, y1 - 0.03], [x0 + 0.5, y1 - 0.03],
                                            [x0 + 0.35, y0 + 0.03], [x0 + 0.05, y0 + 0.03]],
             "fill": "#fffbe080", "outline": False}]


def panel(points, p, key="base", seed=1, t=None):
    xs = [x for x, _ in points]
    ys = [y for _, y in points]
    box = (min(xs), min(ys), max(xs), max(ys))
    base = p[key]
    shapes = [{"shape": "polygon", "points": points,
               "gradient": vgrad(box[3], box[1], shade(base, 0.18), shade(base, -0.25)), "shade": 0.15}]
    spots = camo_spots(t, p, box, seed)
    if spots:
        shapes += spots
        # Outline again over the spots.
        shapes.append({"shape": "polygon", "points": points, "outlineWidth": 2, "fill": "#00000000"})
    shapes += gold_glint(p, box)
    return shapes


def draw_chassis_lower(t, p):
    s = panel(t["hull"], p, "base", 11, t)
    for x, y in t.get("rivets", []):
        s.append({"shape": "circle", "center": [x, y], "radius": 0.025, "fill": shade(p["dark"], -0.2),
                  "outline": False})
    return s


def painted(shapes, p, default):
    """Detail shapes with their colour named by palette key (or given as #rrggbb)."""
    out = []
    for d in shapes:
        d = dict(d)
        col = d.pop("color", default)
        d.setdefault("fill", p.get(col, col if col.startswith("#") else p[default]))
        out.append(d)
    return out


def draw_chassis_top(t, p):
    return panel(t["deck"], p, "base", 12, t) + painted(t.get("deckExtras", []), p, "dark")


def draw_turret(t, p):
    tur = t["turret"]
    return panel(tur["points"], p, "base", 13, t) + painted(tur.get("extras", []), p, "dark")


def draw_gun(t, p):
    """The fixed part of the weapon at the turret: mantlet, launcher box or nozzle base."""
    return painted(t["gun"]["mount"], p, "dark")


def draw_gun_recoil(t, p):
    """The part that kicks back: the barrel (or tubes) along +x from the gun's pivot."""
    return painted(t["gun"]["barrel"], p, "metal")


def draw_wheel(r, p, spokes=5, hub="accent"):
    s = [{"shape": "circle", "center": [0, 0], "radius": r, "fill": "#262626", "shade": 0.2},
         {"shape": "circle", "center": [0, 0], "radius": r * 0.72,
          "gradient": {"type": "radial", "from": [-r * 0.2, r * 0.2], "to": [r * 0.7, -r * 0.7],
                       "colors": [shade(p["metal"], 0.35), shade(p["metal"], -0.3)]}}]
    for i in range(spokes):
        a = 2 * math.pi * i / spokes
        s.append({"shape": "circle", "center": [math.cos(a) * r * 0.45, math.sin(a) * r * 0.45],
                  "radius": r * 0.09, "fill": shade(p["metal"], -0.45), "outline": False})
    s.append({"shape": "circle", "center": [0, 0], "radius": r * 0.2, "fill": p[hub]})
    return s


def draw_cogwheel(r, p):
    s = []
    teeth = 10
    for i in range(teeth):
        a = 2 * math.pi * i / teeth
        c, sn = math.cos(a), math.sin(a)
        s.append({"shape": "capsule", "from": [c * r * 0.6, sn * r * 0.6], "to": [c * r, sn * r],
                  "radius": r * 0.16, "fill": shade(p["metal"], -0.35), "outlineWidth": 1})
    s.append({"shape": "circle", "center": [0, 0], "radius": r * 0.78, "fill": shade(p["metal"], -0.1), "shade": 0.3})
    s.append({"shape": "circle", "center": [0, 0], "radius": r * 0.32, "fill": p["dark"]})
    s.append({"shape": "circle", "center": [0, 0], "radius": r * 0.12, "fill": p["accent"], "outline": False})
    return s


def draw_suspension(t, p):
    x0 = t["wheels"]["xs"][0]
    x1 = t["wheels"]["xs"][-1]
    y = t["wheels"]["y"]
    top = t["hull"][0][1]
    s = [{"shape": "roundedRect", "rect": [x0 - 0.08, y + 0.02, x1 - x0 + 0.16, top - y + 0.02], "corner": 0.04,
          "fill": shade(p["dark"], -0.2), "shade": 0.2}]
    for x in t["wheels"]["xs"]:
        s.append({"shape": "capsule", "from": [x, y], "to": [x - 0.12, top], "radius": 0.04,
                  "fill": shade(p["metal"], -0.2), "outlineWidth": 1})
    return s


# Legs of the walking tanks. Their sprites take the skin's wheel-part slots so that every
# skin paints them: suspension = thigh (hip to knee), wheel = shin with its foot (knee
# to sole), cogwheel = hip joint, smallWheel = knee joint.


def draw_thigh(legs, p):
    kx, ky = legs["knee"]
    r = legs["thighR"]
    ang = math.degrees(math.atan2(ky, kx))
    plate = offset([rbox(0.05, -r * 1.25, math.hypot(kx, ky) * 0.7, r * 2.5, r * 0.8)], 0, 0, ang)
    return [tube(0, 0, kx, ky, r, fill=shade(p["metal"], -0.2), shade=0.2)] + painted(plate, p, "base") + [
        tube(kx * 0.25, ky * 0.25, kx * 0.7, ky * 0.7, r * 0.3, fill=p["accent"], outline=False)]


def draw_shin(legs, p):
    fx, fy = legs["foot"]
    r = legs["shinR"]
    s = [tube(0, 0, fx, fy, r, fill=shade(p["dark"], 0.1), shade=0.2),
         tube(fx * 0.15, fy * 0.15, fx * 0.55, fy * 0.55, r * 0.55, fill=shade(p["metal"], 0.2), outline=False)]
    if legs["foot_kind"] == "claw":
        s.append(poly([[fx - r * 1.4, fy + r], [fx + r * 1.4, fy + r], [fx + r * 0.3, fy - r * 2.2]],
                      fill=p["accent"]))
    else:
        s.append(rbox(fx - r * 3.2, fy - r * 1.1, r * 6.8, r * 1.6, r * 0.5, fill=shade(p["dark"], -0.1)))
        s.append(box(fx - r * 2.6, fy - r * 0.2, r * 5.6, r * 0.35, fill=p["accent"], outline=False))
    return s


def draw_joint(r, p, cap="accent"):
    return [circ(0, 0, r, fill=shade(p["metal"], -0.35), shade=0.3), circ(0, 0, r * 0.45, fill=p[cap])]


SKIN_PARTS = ["gun", "gunRecoil", "turret", "chassisLower", "chassisTop", "cogwheel", "smallWheel", "wheel",
              "suspension"]


def part_shapes(t, p):
    w = t["wheels"]
    legs = t.get("legs")
    if legs:
        return {
            "gun": draw_gun(t, p), "gunRecoil": draw_gun_recoil(t, p), "turret": draw_turret(t, p),
            "chassisLower": draw_chassis_lower(t, p), "chassisTop": draw_chassis_top(t, p),
            "cogwheel": draw_joint(legs["hipR"], p), "smallWheel": draw_joint(legs["kneeR"], p, "dark"),
            "wheel": draw_shin(legs, p), "suspension": draw_thigh(legs, p),
        }
    return {
        "gun": draw_gun(t, p),
        "gunRecoil": draw_gun_recoil(t, p),
        "turret": draw_turret(t, p),
        "chassisLower": draw_chassis_lower(t, p),
        "chassisTop": draw_chassis_top(t, p),
        "cogwheel": draw_cogwheel(w["cogR"], p),
        "smallWheel": draw_wheel(w["idlerR"], p, 4, "dark"),
        "wheel": draw_wheel(w["r"], p, w.get("spokes", 5)),
        "suspension": draw_suspension(t, p),
    }


def offset(shapes, dx, dy, angle=0.0):
    """The shapes moved by (dx, dy) after a turn by angle degrees about their origin."""
    c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def tr(x, y):
        return [x * c - y * s + dx, x * s + y * c + dy]

    out = []
    for sh in shapes:
        sh = json.loads(json.dumps(sh))
        k = sh["shape"]
        if k == "polygon":
            sh["points"] = [tr(x, y) for x, y in sh["points"]]
        elif k in ("circle", "ellipse"):
            sh["center"] = tr(*sh["center"])
        elif k == "capsule":
            sh["from"] = tr(*sh["from"])
            sh["to"] = tr(*sh["to"])
        elif k in ("rect", "roundedRect"):
            x, y, w, h = sh["rect"]
            if angle:
                pts = [tr(x, y), tr(x + w, y), tr(x + w, y + h), tr(x, y + h)]
                sh = {"shape": "polygon", "points": pts, **{k2: v for k2, v in sh.items()
                                                                   if k2 not in ("shape", "rect", "corner")}}
            else:
                sh["rect"] = [x + dx, y + dy, w, h]
        if "gradient" in sh:
            g = sh["gradient"]
            g["from"] = tr(*g["from"])
            g["to"] = tr(*g["to"])
        out.append(sh)
    return out


def preview_shapes(t, parts):
    """The whole tank in one picture: the parts where the template puts them."""
    w = t["wheels"]
    tx, ty = t["turret"]["at"]
    gx, gy = t["gun"]["at"]
    ga = t["gun"].get("angle", 0)
    s = []
    if t.get("legs"):
        return legged_preview(t, parts)
    s += offset(parts["suspension"], 0, 0)
    s += track_preview(t)
    s += offset(parts["cogwheel"], w["rearX"], w["cogY"])
    s += offset(parts["smallWheel"], w["frontX"], w["idlerY"])
    for x in w["xs"]:
        s += offset(parts["wheel"], x, w["y"])
    s += offset(parts["gunRecoil"], tx + gx, ty + gy, ga)
    s += offset(parts["gun"], tx + gx, ty + gy, ga)
    s += offset(parts["turret"], tx, ty)
    s += offset(parts["chassisLower"], 0, 0)
    s += offset(parts["chassisTop"], 0, 0)
    dx, dy = t["driver"]
    s += offset(DRIVER_SEATED, tx + dx, ty + dy)
    return s


def mirrored(shapes, side):
    if side > 0:
        return shapes
    out = json.loads(json.dumps(shapes))
    for sh in out:
        k = sh["shape"]
        if k == "polygon":
            sh["points"] = [[-x, y] for x, y in sh["points"]]
        elif k in ("circle", "ellipse"):
            sh["center"] = [-sh["center"][0], sh["center"][1]]
        elif k == "capsule":
            sh["from"] = [-sh["from"][0], sh["from"][1]]
            sh["to"] = [-sh["to"][0], sh["to"][1]]
        elif k in ("rect", "roundedRect"):
            x, y, w, h = sh["rect"]
            sh["rect"] = [-x - w, y, w, h]
        if "gradient" in sh:
            g = sh["gradient"]
            g["from"] = [-g["from"][0], g["from"][1]]
            g["to"] = [-g["to"][0], g["to"][1]]
    return out


def legged_preview(t, parts):
    """A walking tank standing: legs behind the hull first, then the hull and the near legs."""
    legs = t["legs"]
    tx, ty = t["turret"]["at"]
    gx, gy = t["gun"]["at"]
    ga = t["gun"].get("angle", 0)
    kx, ky = legs["knee"]

    def leg(h):
        x, y, side = h[0], h[1], h[2]
        one = parts["suspension"] + offset(parts["wheel"], kx, ky) + offset(parts["smallWheel"], kx, ky) + \
            parts["cogwheel"]
        return offset(mirrored(one, side), x, y)

    s = []
    for h in legs["hips"]:
        if h[4] < 0:
            s += leg(h)
    s += offset(parts["gunRecoil"], tx + gx, ty + gy, ga)
    s += offset(parts["gun"], tx + gx, ty + gy, ga)
    s += offset(parts["turret"], tx, ty)
    s += offset(parts["chassisLower"], 0, 0)
    s += offset(parts["chassisTop"], 0, 0)
    dx, dy = t["driver"]
    s += offset(DRIVER_SEATED, tx + dx, ty + dy)
    for h in legs["hips"]:
        if h[4] >= 0:
            s += leg(h)
    return s


def track_preview(t):
    pts = [track_point(wp, a, 0.075) for wp in track_rings(t) for a in wp["angles"]]
    return [{"shape": "polygon", "points": [[x, y] for x, y in pts], "fill": "#2a2a2a", "outlineWidth": 3,
             "outlineColor": "#111111"}]


# ---------------------------------------------------------------------------------------
# Tracks


def track_rings(t):
    """The way points of the band: rear sprocket, front idler, then the road wheels."""
    w = t["wheels"]
    rings = [{"x": w["rearX"], "y": w["cogY"], "r": w["cogR"], "angles": [-90, -60, -30, 0]},
             {"x": w["frontX"], "y": w["idlerY"], "r": w["idlerR"], "angles": [0, 30, 60, 90, 120]}]
    xs = sorted(w["xs"], reverse=True)
    for i, x in enumerate(xs):
        angles = [180]
        if i == 0:
            angles = [150, 180]
        if i == len(xs) - 1:
            angles = angles + [210]
        rings.append({"x": x, "y": w["y"], "r": w["r"], "angles": angles})
    rings.append({"x": w["rearX"], "y": w["cogY"], "r": w["cogR"], "angles": [240, 270]})
    return rings


def track_point(wp, a, extra=0.0):
    r = wp["r"] + extra
    return (wp["x"] + math.sin(math.radians(a)) * r, wp["y"] + math.cos(math.radians(a)) * r)


# ---------------------------------------------------------------------------------------
# The seated driver, and the shared sprites.

DRIVER_SEATED = [
    {"shape": "roundedRect", "rect": [-0.1, -0.02, 0.2, 0.2], "corner": 0.06, "fill": "#4a5a32"},
    {"shape": "circle", "center": [0, 0.26], "radius": 0.09, "fill": "#f0c8a0"},
    {"shape": "ellipse", "center": [0, 0.33], "radii": [0.11, 0.05], "fill": "#35421f"},
]

def uniform_sprites(uniforms):
    """The driver's parts in each side's uniform."""
    out = []
    for side, u in uniforms.items():
        trim = u.get("trim", shade(u["cloth"], 0.3))
        out.append(to_recipe("driver_%s_hat" % side, [
            {"shape": "ellipse", "center": [0, 0], "radii": [0.13, 0.05], "fill": u["hat"]},
            {"shape": "roundedRect", "rect": [-0.08, 0, 0.16, 0.09], "corner": 0.04, "fill": u["hat"]},
            {"shape": "rect", "rect": [-0.08, 0.005, 0.16, 0.025], "fill": trim, "outline": False}]))
        out.append(to_recipe("driver_%s_torso" % side, [
            {"shape": "roundedRect", "rect": [-0.11, -0.12, 0.22, 0.24], "corner": 0.06, "fill": u["cloth"],
             "shade": 0.2},
            {"shape": "rect", "rect": [-0.11, -0.03, 0.22, 0.03], "fill": trim, "outline": False},
            {"shape": "circle", "center": [0, 0.2], "radius": 0.085, "fill": "#f0c8a0"}]))
        out.append(to_recipe("driver_%s_arm" % side, [
            {"shape": "capsule", "from": [0, 0], "to": [0.16, 0], "radius": 0.035, "fill": u["cloth"]},
            {"shape": "circle", "center": [0.19, 0], "radius": 0.035, "fill": "#f0c8a0"}]))
        out.append(to_recipe("driver_%s_leg" % side, [
            {"shape": "capsule", "from": [0, 0], "to": [0, -0.18], "radius": 0.04, "fill": shade(u["cloth"], -0.3)}]))
        out.append(to_recipe("driver_%s_foot" % side, [
            {"shape": "roundedRect", "rect": [-0.04, -0.03, 0.1, 0.05], "corner": 0.02, "fill": u["boot"]}]))
    return out


def shared_sprites():
    links = {"name": "track_links", "size": [16, 16], "pixelsPerUnit": 64, "pivot": [0.5, 0.5], "shapes": [
        {"shape": "rect", "rect": [0, 0, 16, 16], "fill": "#2b2b2b"},
        {"shape": "rect", "rect": [0, 0, 16, 4], "fill": "#4a4a4a"},
        {"shape": "rect", "rect": [6, 0, 4, 16], "fill": "#1a1a1a"},
        {"shape": "rect", "rect": [0, 12, 16, 4], "fill": "#3a3a3a"}]}
    out = [links]
    out.append(to_recipe("vehicle_healthbar_base", [
        {"shape": "roundedRect", "rect": [-0.62, -0.08, 1.24, 0.16], "corner": 0.06, "fill": "#1b1b1bcc",
         "outlineWidth": 0}]))
    out.append(to_recipe("vehicle_healthbar_fill", [
        {"shape": "rect", "rect": [0, -0.05, 1.16, 0.1], "fill": "#ffffff", "outline": False}], margin=0.0))
    out.append(to_recipe("vehicle_muzzle_flash", [
        {"shape": "polygon", "points": [[0, 0], [0.22, 0.12], [0.45, 0], [0.22, -0.12]], "fill": "#ffd040",
         "outline": False},
        {"shape": "polygon", "points": [[0, 0], [0.14, 0.06], [0.3, 0], [0.14, -0.06]], "fill": "#fff8d0",
         "outline": False}], margin=0.02))
    out.append(to_recipe("driver_space_helmet", [
        {"shape": "circle", "center": [0, 0.05], "radius": 0.12, "fill": "#d8e4f0c0"},
        {"shape": "ellipse", "center": [0.03, 0.07], "radii": [0.06, 0.04], "fill": "#ffffffa0", "outline": False}]))
    out.append(to_recipe("atlas_rack_missile", [
        {"shape": "polygon", "points": [[-0.16, 0.08], [-0.08, 0.05], [-0.08, -0.05], [-0.16, -0.08]],
         "fill": "#d04020"},
        {"shape": "capsule", "from": [-0.12, 0], "to": [0.14, 0], "radius": 0.055, "fill": "#f0f0f0"},
        {"shape": "polygon", "points": [[0.14, 0.055], [0.25, 0], [0.14, -0.055]], "fill": "#d04020"}]))
    return out


# ---------------------------------------------------------------------------------------
# Shapes of the drawing code, in the terms of the descriptions' shapes.

def box(x, y, w, h, **kw):
    return dict({"shape": "rect", "rect": [x, y, w, h]}, **kw)


def rbox(x, y, w, h, c=0.05, **kw):
    return dict({"shape": "roundedRect", "rect": [x, y, w, h], "corner": c}, **kw)


def tube(x0, y0, x1, y1, r, **kw):
    return dict({"shape": "capsule", "from": [x0, y0], "to": [x1, y1], "radius": r}, **kw)


def circ(x, y, r, **kw):
    return dict({"shape": "circle", "center": [x, y], "radius": r}, **kw)


def poly(pts, **kw):
    return dict({"shape": "polygon", "points": pts}, **kw)


# ---------------------------------------------------------------------------------------
# Templates


def comp(type_, **props):
    d = {"type": type_}
    d.update(props)
    return d


def node(name, position=None, components=None, children=None, **kw):
    n = {"name": name}
    if position is not None:
        n["position"] = position
    n.update(kw)
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def sprite_node(name, sprite, position, order, rotation=None, **kw):
    n = node(name, position, [comp("SpriteRenderer", sprite=sprite, sortingLayer="Vehicles", sortingOrder=order)],
             **kw)
    if rotation:
        n["rotation"] = rotation
    return n


def particles(name, position, node_rotation=None, **props):
    base = dict(sprite="smoke", sortingLayer="Vehicles", sortingOrder=-5, maxParticles=80, simulationSpace="World")
    base.update(props)
    n = node(name, position, [comp("ParticleSystem", **base)])
    if node_rotation is not None:
        n["rotation"] = node_rotation
    return n


def template_for(t, catalogue_tank):
    key = t["key"]
    w = t["wheels"]
    tx, ty = t["turret"]["at"]
    gx, gy = t["gun"]["at"]
    ga = t["gun"].get("angle", 0)
    tip = t["gun"]["tip"]
    skin = lambda part: "%s_standard_%s" % (key, part)

    children = []
    # Drawing order (sortingOrder): track 0, wheels 2, suspension 1, hull 5, deck 6,
    # turret 4, gun 3, driver 3 (behind the turret's front).
    children.append(sprite_node("Suspension", skin("suspension"), [0, 0], 1))
    children.append(sprite_node("ChassisLower", skin("chassisLower"), [0, 0], 6))
    children.append(sprite_node("ChassisTop", skin("chassisTop"), [0, 0], 5))

    gun_children = [
        sprite_node("Gun", skin("gun"), [0, 0], 4),
        sprite_node("GunRecoil", skin("gunRecoil"), [0, 0], 3),
        node("TurretMarker", [tip, 0]),
        node("Muzzle", [tip, 0], [comp("SpriteRenderer", sprite="vehicle_muzzle_flash", sortingLayer="Vehicles",
                                       sortingOrder=7, enabled=False)]),
        particles("ShootSmoke", [tip, 0], playOnAwake=False, loop=False, duration=0.3, rateOverTime=0,
                  startLifetime=[0.3, 0.6], startSpeed=[0.5, 1.5], startSize=[0.25, 0.45], shape="Cone", angle=20,
                  bursts=[{"time": 0, "count": [6, 9]}],
                  colorOverLifetime={"colors": [[0, "#d8d8d0"], [1, "#808080"]], "alphas": [[0, 0.8], [1, 0]]}),
    ]
    shoot_points = []
    rack = t.get("rack")
    if rack:
        for r in range(rack["rows"]):
            for c in range(rack["cols"]):
                idx = r * rack["cols"] + c
                shoot_points.append("Turret/Rack/Slot%d" % idx)
    turret_children = [sprite_node("TurretShell", skin("turret"), [0, 0], 5),
                       node("GunPivot", [gx, gy], rotation=ga, children=gun_children)]
    if rack:
        slots = []
        for r in range(rack["rows"]):
            for c in range(rack["cols"]):
                idx = r * rack["cols"] + c
                slots.append(node("Slot%d" % idx, [c * rack["dx"], r * rack["dy"]],
                                  [comp("SpriteRenderer", sprite="atlas_rack_missile", sortingLayer="Vehicles",
                                        sortingOrder=6 - r)], rotation=rack["angle"]))
        turret_children.append(node("Rack", [rack["at"][0] - tx, rack["at"][1] - ty], children=slots))
    # The turret flies off as one debris piece when the tank is destroyed: its body and
    # collider sleep until then.
    turret_pts = t["turret"]["points"]
    children.append(node("Turret", [tx, ty], [
        comp("Rigidbody2D", simulated=False, mass=0.4, angularDrag=0.3),
        comp("PolygonCollider2D", points=turret_pts, friction=0, enabled=False),
        comp("Scrap", body="Turret", collider2d="Turret", sprite="Turret/TurretShell"),
        comp("PlayOnCollision", audioName="tankPartHitsAnything", enabled=False)], children=turret_children))

    dx, dy = t["driver"]
    driver_children = [
        node("Torso", [0, 0.08], [comp("SpriteRenderer", sprite="driver_ally_torso", sortingLayer="Vehicles",
                                      sortingOrder=2)]),
        node("Hat", [0, 0.34], [comp("SpriteRenderer", sprite="driver_ally_hat", sortingLayer="Vehicles",
                                    sortingOrder=3), comp("Rigidbody2D", simulated=False, mass=0.05)]),
        node("SpaceHat", [0, 0.27], [comp("SpriteRenderer", sprite="driver_space_helmet", sortingLayer="Vehicles",
                                         sortingOrder=3), comp("Rigidbody2D", simulated=False, mass=0.05)],
             active=False),
    ]
    # The driver is thrown out of a wreck with an impulse of about (+-50, 100): his weight
    # makes that a flight of a few metres.
    ragdoll = node("Ragdoll", [tx + dx, ty + dy + 0.1], [comp("Rigidbody2D", mass=10),
                                                         comp("CircleCollider2D", radius=0.12)],
                   layer="TankDriver", active=False, children=[
        node("Torso", [0, 0], [comp("SpriteRenderer", sprite="driver_ally_torso", sortingLayer="Vehicles",
                                   sortingOrder=8)]),
        node("Arm", [0.05, 0.02], [comp("SpriteRenderer", sprite="driver_ally_arm", sortingLayer="Vehicles",
                                       sortingOrder=9)]),
        node("Leg", [0, -0.12], [comp("SpriteRenderer", sprite="driver_ally_leg", sortingLayer="Vehicles",
                                     sortingOrder=7)]),
        node("Foot", [0.02, -0.3], [comp("SpriteRenderer", sprite="driver_ally_foot", sortingLayer="Vehicles",
                                        sortingOrder=7)]),
        node("Hat", [0, 0.32], [comp("SpriteRenderer", sprite="driver_ally_hat", sortingLayer="Vehicles",
                                    sortingOrder=9)]),
        node("SpaceHat", [0, 0.25], [comp("SpriteRenderer", sprite="driver_space_helmet", sortingLayer="Vehicles",
                                         sortingOrder=9)], active=False),
    ])
    children.append(node("Driver", [tx + dx, ty + dy - 0.12], [comp(
        "Driver", hatRenderer="Driver/Hat", torsoRenderer="Driver/Torso", ragdollHatRenderer="Ragdoll/Hat",
        ragdollTorsoRenderer="Ragdoll/Torso", ragdollArmRenderer="Ragdoll/Arm", ragdollLegRenderer="Ragdoll/Leg",
        ragdollFootRenderer="Ragdoll/Foot")], children=driver_children))
    children.append(ragdoll)

    # Track band and its way points.
    track = [node("Chain", [0, 0], [comp("Chain"), comp("MeshFilter"),
                                   comp("MeshRenderer", sortingLayer="Vehicles", sortingOrder=0,
                                        material={"texture": "track_links", "repeat": True})])]
    for i, wp in enumerate(track_rings(t)):
        track.append(node("WayPoint%d" % i, [wp["x"], wp["y"]],
                          [comp("ChainWayPoint", pointAngles=wp["angles"], offset=wp["r"])]))
    children.append(node("Track", [0, 0], children=track))

    # Wheels: road wheels on wheel joints; the sprocket and idler are wheels too.
    wheel_nodes = []
    joint_comps = []
    wheel_names = []
    all_wheels = [("Sprocket", w["rearX"], w["cogY"], w["cogR"], "cogwheel")]
    all_wheels += [("Wheel%d" % i, x, w["y"], w["r"], "wheel") for i, x in enumerate(w["xs"])]
    all_wheels.append(("Idler", w["frontX"], w["idlerY"], w["idlerR"], "smallWheel"))
    for name, x, y, r, part in all_wheels:
        wheel_nodes.append(node(name, [x, y], [
            comp("SpriteRenderer", sprite=skin(part), sortingLayer="Vehicles", sortingOrder=2),
            comp("Rigidbody2D", mass=0.25 if part == "wheel" else 0.15, angularDrag=0.05),
            comp("CircleCollider2D", radius=r + (0.075 if part == "wheel" else 0.04),
                 friction=1.2 if part == "wheel" else 0),
            comp("PlayOnCollision", audioName="tankPartHitsAnything", enabled=False)]))
        wheel_names.append(name)
        joint_comps.append(comp("WheelJoint2D", connectedBody=name, anchor=[x, y], connectedAnchor=[0, 0],
                                frequency=6, dampingRatio=0.7, suspensionAngle=90,
                                maxMotorTorque=t["torque"] if part == "wheel" else t["torque"] * 0.5))
    children += wheel_nodes

    # Dust at both ends of the track, exhaust fumes at the rear.
    dust = []
    for i, x in enumerate([w["rearX"] - 0.1, w["frontX"] + 0.1]):
        name = "Dust%d" % i
        dust.append(name)
        children.append(particles(name, [x, w["y"] - 0.12], rateOverTime=0, startLifetime=[0.4, 0.9],
                                  startSpeed=[0.3, 1.2], startSize=[0.2, 0.5], shape="Cone", angle=35,
                                  gravityModifier=-0.05,
                                  colorOverLifetime={"colors": [[0, "#ffffff"], [1, "#ffffff"]],
                                                     "alphas": [[0, 0.7], [1, 0]]}))
    ex, ey = t["exhaust"]
    children.append(particles("Fumes", [ex, ey], rateOverTime=4, startLifetime=[0.8, 1.4], startSpeed=[0.4, 0.9],
                              startSize=[0.15, 0.35], shape="Cone", angle=18, node_rotation=60, gravityModifier=-0.08,
                              sizeOverLifetime=[[0, 0.6, 0, 0], [1, 1.6, 0, 0]],
                              colorOverLifetime={"colors": [[0, "#ffffff"], [1, "#ffffff"]],
                                                 "alphas": [[0, 0.55], [1, 0]]}))
    children += debris_nodes(t)
    children.append(particles("BlackSmoke", [0, 0.3], playOnAwake=False, loop=True, duration=6, rateOverTime=9,
                              startLifetime=[1.6, 2.6], startSpeed=[0.6, 1.2], startSize=[0.5, 0.9], shape="Cone",
                              angle=12, gravityModifier=-0.04, sortingOrder=12,
                              sizeOverLifetime=[[0, 0.5, 0, 0], [1, 2.2, 0, 0]],
                              colorOverLifetime={"colors": [[0, "#3a3632"], [1, "#18161a"]],
                                                 "alphas": [[0, 0.85], [1, 0]]}))
    children.append(particles("Explosion", [0, 0.2], sprite="particle", playOnAwake=False, loop=False, duration=0.8,
                              rateOverTime=0, startLifetime=[0.35, 0.8], startSpeed=[3, 8], startSize=[0.35, 0.9],
                              shape="Circle", radius=0.4, gravityModifier=0.2, sortingLayer="Effects",
                              sortingOrder=2, bursts=[{"time": 0, "count": [28, 36]}],
                              startColor="#fff0a0", startColorAlt="#ff8a20",
                              sizeOverLifetime=[[0, 1, 0, 0], [1, 0.3, 0, 0]],
                              colorOverLifetime={"colors": [[0, "#ffffff"], [0.5, "#ffb040"], [1, "#602010"]],
                                                 "alphas": [[0, 1], [1, 0]]}))
    top = max(y for _, y in t["deck"]) + ty + 0.7
    children.append(node("HealthBarBase", [0, top + 0.4], [comp("SpriteRenderer", sprite="vehicle_healthbar_base",
                                                               sortingLayer="Effects", sortingOrder=0)], children=[
        node("HealthBar", [-0.58, 0], [comp("SpriteRenderer", sprite="vehicle_healthbar_fill",
                                            sortingLayer="Effects", sortingOrder=1)])]))
    children.append(node("CameraFollow", [0.6, 0.5]))
    children.append(node("AirControlBack", [w["rearX"], 0]))
    # The circle saw's mount: the middle of the hull's nose, where a mounted blade cuts.
    children.append(node("SawMount", [round(max(x for x, _ in t["hull"]), 3), round(hull_mid_y(t), 3)]))

    hull = t["hull"]
    sprites = ["Suspension", "ChassisLower", "ChassisTop", "Turret/TurretShell", "Turret/GunPivot/Gun",
               "Turret/GunPivot/GunRecoil"] + wheel_names
    bullet = catalogue_tank["bullet"]
    body = comp(
        "TankContainer", tankType=t["type"], locomotion="Rolling", airControlPointBack="AirControlBack",
        cameraFollowTransform="CameraFollow", fumes=["Fumes"], fumeMultiplier=1,
        cannons=["Turret/GunPivot/GunRecoil"], cannonOffset=-0.14, turretMarker="Turret/GunPivot/TurretMarker",
        turret="Turret/GunPivot", bulletMuzzles=["Turret/GunPivot/Muzzle"],
        shootParticles=["Turret/GunPivot/ShootSmoke"], recoilRigidbody="", torso="Driver",
        driverRagdoll="Ragdoll", hats=["Driver/Hat", "Driver/SpaceHat"],
        ragdollHats=["Ragdoll/Hat", "Ragdoll/SpaceHat"], healthBarBase="HealthBarBase",
        healthBar="HealthBarBase/HealthBar", audioSourceEngine="", flamethrower="Turret/GunPivot/TurretMarker",
        dustParticles=dust, dustRaycastDistance=1.2, circleSawContainer="", rigidbodies=[""] + wheel_names,
        ragdollRigidbody="Ragdoll", wheelJoints=["#%d" % i for i in range(len(wheel_names))], collider2Ds=[""] + wheel_names,
        spriteRenderers=sprites, ragdollRenderers=["Ragdoll/Torso", "Ragdoll/Arm", "Ragdoll/Leg", "Ragdoll/Foot",
                                                   "Ragdoll/Hat"],
        wheels=wheel_names, chains=["Track/Chain"], scraps=["Turret"] + debris_names(t), topJoints=[],
        playOnCollisions=["Turret"] + wheel_names, blackSmoke="BlackSmoke", explosionParticles="Explosion",
        gunSprite=["Turret/GunPivot/Gun"], gunRecoilSprite=["Turret/GunPivot/GunRecoil"],
        turretSprite=["Turret/TurretShell"], chassisLowerSprite=["ChassisLower"], chassisTopSprite=["ChassisTop"],
        cogwheelSprite=["Sprocket"], smallWheelSprite=["Idler"], wheelSprite=[n for n in wheel_names if
                                                                              n.startswith("Wheel")],
        suspensionSprite=["Suspension"])
    if t.get("sideBulletLayer"):
        body["sideBulletLayer"] = True
    if shoot_points:
        body["bulletShootTransforms"] = shoot_points
    if t["gun"].get("twin"):
        body["bulletShootTransforms"] = ["Turret/GunPivot/TurretMarker"]
    # The recoil body, the camera follow and the engine sound are the root's own.
    body["recoilRigidbody"] = ""
    body["audioSourceEngine"] = ""
    body["circleSawContainer"] = "SawMount"
    body["torso"] = "Driver"
    root_components = [
        comp("Rigidbody2D", mass=catalogue_tank.get("tankMass", 3), angularDrag=0.5),
        comp("PolygonCollider2D", points=push_box(hull, t["wheels"]["y"]), friction=0),
        comp("AudioSource", clip="engine_idle", loop=True, volume=0.25, output="Engine", playOnAwake=True),
        body,
    ] + joint_comps
    tpl = {"name": t["prefab"], "layer": "PlayerTank", "components": root_components, "children": children}
    add_hit_box(tpl, body, t, hull)
    add_weapon_parts(tpl, bullet.get("type", "Cannon"))
    set_layers(tpl, "PlayerTank")
    return tpl


# ---------------------------------------------------------------------------------------
# Walking tanks: the wheeled body's template with its wheels, track and joints taken
# away, a kinematic root, and legs played by an animator.


def leg_path(i):
    return "Legs/Leg%d" % i


def walk_controller_name(t):
    return t["key"] + "Walk"


def leg_nodes(t):
    legs = t["legs"]
    kx, ky = legs["knee"]
    key = t["key"]
    out = []
    for i, (x, y, side, _phase, order) in enumerate(legs["hips"]):
        sprite = lambda part: "%s_standard_%s" % (key, part)
        knee = node("Knee", [kx, ky], [comp("SpriteRenderer", sprite=sprite("wheel"), sortingLayer="Vehicles",
                                            sortingOrder=order)], children=[
            sprite_node("Joint", sprite("smallWheel"), [0, 0], order + 1)])
        leg = node("Leg%d" % i, [x, y], [comp("SpriteRenderer", sprite=sprite("suspension"), sortingLayer="Vehicles",
                                              sortingOrder=order)], children=[
            knee, sprite_node("Hip", sprite("cogwheel"), [0, 0], order + 1)])
        if side < 0:
            leg["scale"] = [-1, 1]
        out.append(leg)
    return out


def foot_x(t, i):
    legs = t["legs"]
    x, _y, side = legs["hips"][i][:3]
    return x + side * (legs["knee"][0] + legs["foot"][0])


def sole_y(t, i):
    legs = t["legs"]
    return legs["hips"][i][1] + legs["knee"][1] + legs["foot"][1] - legs["shinR"]


def walker_template(t, catalogue_tank):
    legs = t["legs"]
    tpl = template_for(t, catalogue_tank)
    w = t["wheels"]
    wheel_names = ["Sprocket", "Idler"] + ["Wheel%d" % i for i in range(len(w["xs"]))]
    gone = set(wheel_names) | {"Suspension", "Track", "Dust0", "Dust1"}
    tpl["children"] = [c for c in tpl["children"] if c["name"] not in gone]
    root = [c for c in tpl["components"] if c["type"] != "WheelJoint2D"]
    for c in root:
        if c["type"] == "Rigidbody2D":
            c["bodyType"] = "Kinematic"
    body = body_of(tpl)
    body["type"] = legs["component"]
    body["locomotion"] = "Walking"
    n = len(legs["hips"])
    thighs = [leg_path(i) for i in range(n)]
    shins = [leg_path(i) + "/Knee" for i in range(n)]
    hips = [leg_path(i) + "/Hip" for i in range(n)]
    knees = [leg_path(i) + "/Knee/Joint" for i in range(n)]
    order = sorted(range(n), key=lambda i: foot_x(t, i))
    back, front = order[0], order[-1]
    lowest = min(sole_y(t, i) for i in range(n))
    # The feet stand a little into the ground's grass: the pivots are 0.15 below the soles
    # and the body sits 0.25 above its pivots' ground.
    pivot_y = round(lowest + 0.1, 3)
    tpl["children"] += [node("Legs", [0, 0], children=leg_nodes(t)),
                        node("PivotBack", [round(foot_x(t, back), 3), pivot_y]),
                        node("PivotFront", [round(foot_x(t, front), 3), pivot_y]),
                        node("BackStep", [round(foot_x(t, back), 3), round(lowest, 3)]),
                        node("FrontStep", [round(foot_x(t, front), 3), round(lowest, 3)]),
                        particles("StepDust", [0, round(lowest, 3)], playOnAwake=False, loop=False, duration=0.3,
                                  rateOverTime=0, startLifetime=[0.4, 0.8], startSpeed=[0.4, 1.4],
                                  startSize=[0.2, 0.45], shape="Cone", angle=60, gravityModifier=-0.05,
                                  bursts=[{"time": 0, "count": [5, 8]}],
                                  colorOverLifetime={"colors": [[0, "#ffffff"], [1, "#ffffff"]],
                                                     "alphas": [[0, 0.7], [1, 0]]})]
    if legs["chassis"]:
        top = next(c for c in tpl["children"] if c["name"] == "ChassisTop")
        tpl["children"].remove(top)
        tpl["children"].append(node("Chassis", [0, 0], children=[top]))
        body["chassisTopSprite"] = ["Chassis/ChassisTop"]
        body["chassis"] = "Chassis"
    sprites = [sp for sp in body["spriteRenderers"] if sp not in gone and sp not in wheel_names]
    sprites = ["Chassis/ChassisTop" if sp == "ChassisTop" and legs["chassis"] else sp for sp in sprites]
    body.update(
        wheels=[], wheelJoints=[], chains=[], rigidbodies=[""], playOnCollisions=["Turret"],
        collider2Ds=[""] + [c for c in body["collider2Ds"] if c == "HitBox"],
        dustParticles=["StepDust"], dustRaycastDistance=round(-lowest + 0.8, 3),
        spriteRenderers=sprites + thighs + shins + hips + knees,
        suspensionSprite=thighs, wheelSprite=shins, cogwheelSprite=hips, smallWheelSprite=knees,
        animator="", pivotBack="PivotBack", pivotFront="PivotFront", springJoints=[],
        frontStepParticlePosition="FrontStep", backStepParticlePosition="BackStep", walkParticles=["StepDust"],
        walkSpeedScale=t["walkSpeedScale"], recoilRigidbody="")
    if legs["component"] == "Mech":
        body["missileSprites"] = list(body.get("bulletShootTransforms", []))
    root.append(comp("Animator", controller=walk_controller_name(t)))
    tpl["components"] = root
    set_layers(tpl, "PlayerTank")
    return tpl


def walk_controller(t):
    """The legs' animator: Idle holds the legs at rest, Walk swings them in a loop at the
    speed the walker sets ("Speed", negative plays backward) while "IsWalking" holds. Each
    pair's foot comes down at half its swing and raises the footfall event."""
    legs = t["legs"]
    cycle = legs["cycle"]
    steps = 16
    walk, idle = [], []
    for i, h in enumerate(legs["hips"]):
        phase = h[3]
        hip_keys, knee_keys = [], []
        for k in range(steps + 1):
            time = cycle * k / steps
            u = (k / steps - phase) % 1.0
            hip_keys.append([round(time, 4), round(-legs["swing"] * math.cos(2 * math.pi * u), 3)])
            lift = h[2] * legs["lift"] * math.sin(2 * math.pi * u) if u < 0.5 else 0.0
            knee_keys.append([round(time, 4), round(lift, 3)])
        walk.append({"path": leg_path(i), "property": "rotation", "keys": hip_keys})
        walk.append({"path": leg_path(i) + "/Knee", "property": "rotation", "keys": knee_keys})
        idle.append({"path": leg_path(i), "property": "rotation", "keys": [[0, 0], [1, 0]]})
        idle.append({"path": leg_path(i) + "/Knee", "property": "rotation", "keys": [[0, 0], [1, 0]]})
    footfalls = sorted({round(((h[3] + 0.5) % 1.0) * cycle, 4) for h in legs["hips"]})
    return {
        "parameters": [{"name": "Speed", "type": "float", "default": 0}, {"name": "IsWalking", "type": "bool"}],
        "clips": [{"name": "idle", "length": 1, "loop": True, "curves": idle},
                  {"name": "walk", "length": cycle, "loop": True, "curves": walk,
                   "events": [{"time": f, "function": "OnAnimationStep"} for f in footfalls]}],
        "states": [{"name": "Idle", "clip": "idle"}, {"name": "Walk", "clip": "walk", "speedParameter": "Speed"}],
        "defaultState": "Idle",
        "transitions": [{"from": "Idle", "to": "Walk", "conditions": [{"parameter": "IsWalking", "mode": "If"}]},
                        {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "IsWalking", "mode": "IfNot"}]}],
    }


# ---------------------------------------------------------------------------------------
# Weapons that need parts of their own.


def add_machine_gun_parts(tpl):
    """Tracer lines and spark systems of the machine gun."""
    body = body_of(tpl)
    lines = []
    for i in range(4):
        name = "Tracer%d" % i
        lines.append(name)
        tpl["children"].append(node(name, [0, 0], [comp("LineRenderer", enabled=False, startWidth=0.05, endWidth=0.04,
                                                        sortingLayer="Effects", sortingOrder=3,
                                                        useWorldSpace=True)]))
    tpl["children"].append(particles("Sparks", [0, 0], sprite="particle", playOnAwake=False, loop=False,
                                     rateOverTime=0, startLifetime=[0.1, 0.3], startSpeed=[2, 5],
                                     startSize=[0.05, 0.12], shape="Circle", radius=0.05, sortingLayer="Effects",
                                     sortingOrder=4, startColor="#fff4a0", startColorAlt="#ffb040"))
    tpl["children"].append(particles("GroundSparks", [0, 0], sprite="smoke", playOnAwake=False, loop=False,
                                     rateOverTime=0, startLifetime=[0.2, 0.5], startSpeed=[0.5, 2],
                                     startSize=[0.1, 0.25], shape="Cone", angle=40, sortingLayer="Effects",
                                     sortingOrder=4, startColor="#c8b890", startColorAlt="#8a7a5a"))
    body["bulletLines"] = lines
    body["bulletSparks"] = ["Sparks"]
    body["bulletGroundSparks"] = ["GroundSparks"]
    body["bulletShootTransforms"] = ["Turret/GunPivot/TurretMarker"]


def add_flame_parts(tpl):
    """The flame's particle system at the nozzle, blowing along the barrel."""
    body = body_of(tpl)
    pivot = find(tpl, "Turret/GunPivot")
    marker = find(tpl, "Turret/GunPivot/TurretMarker")
    pivot["children"].append(particles("Flame", list(marker["position"]), node_rotation=-90, sprite="particle",
                                       rateOverTime=0, maxParticles=160, startLifetime=[0.35, 0.6],
                                       startSpeed=[9, 13], startSize=[0.25, 0.5], shape="Cone", angle=8,
                                       sortingLayer="Effects", sortingOrder=3, startColor="#fff0a0",
                                       startColorAlt="#ff7a20", sizeOverLifetime=[[0, 0.6, 0, 0], [1, 2.6, 0, 0]],
                                       colorOverLifetime={"colors": [[0, "#ffffff"], [0.4, "#ffa030"],
                                                                     [1, "#5a1a0a"]],
                                                          "alphas": [[0, 1], [1, 0]]}))
    body["flamerParticles"] = ["Turret/GunPivot/Flame"]
    body["flamerEmissionRates"] = [140]


def body_of(tpl):
    for c in tpl["components"]:
        if c["type"] in ("TankContainer", "Walker", "Mech", "Helicopter"):
            return c
    raise KeyError("no vehicle component")


def find(tpl, path):
    n = tpl
    for part in path.split("/"):
        n = next(c for c in n.get("children", []) if c["name"] == part)
    return n

def add_lightning_parts(tpl):
    """The lightning gun's bolt (its path drawn by a LightningBolt on a line renderer),
    the bolt's free end and the sparkles thrown at every vehicle it strikes."""
    body = body_of(tpl)
    pivot = find(tpl, "Turret/GunPivot")
    marker = find(tpl, "Turret/GunPivot/TurretMarker")
    pivot["children"].append(node("Electricity", list(marker["position"]), [
        comp("LineRenderer", startWidth=0.14, endWidth=0.08, startColor="#b8fbff", endColor="#ffffff",
             sortingLayer="Effects", sortingOrder=5, useWorldSpace=True, enabled=False),
        comp("LightningBolt", jagsPerSegment=5, jagSize=0.35),
        comp("Electricity", lightningBolt="Turret/GunPivot/Electricity",
             lightningEnd="Turret/GunPivot/Electricity/End")], children=[node("End", [15, 0])]))
    tpl["children"].append(particles("LightningSparkles", [0, 0], sprite="particle", playOnAwake=False, loop=False,
                                     rateOverTime=0, startLifetime=[0.2, 0.5], startSpeed=[2, 6],
                                     startSize=[0.08, 0.2], shape="Circle", radius=0.4, sortingLayer="Effects",
                                     sortingOrder=6, startColor="#e0ffff", startColorAlt="#40e0e8"))
    body["electricity"] = "Turret/GunPivot/Electricity"
    body["lightningSparkles"] = "LightningSparkles"


def add_weapon_parts(tpl, bullet_type):
    """The parts a cast weapon needs beyond the tank body's gun."""
    if bullet_type == "Small":
        add_machine_gun_parts(tpl)
    elif bullet_type == "Flame":
        add_flame_parts(tpl)
    elif bullet_type == "Lightning":
        add_lightning_parts(tpl)


# Loose pieces of armour that fly off a wreck: hidden while the tank lives, each a
# sleeping body with a collider, released by the vehicle's debris step.
DEBRIS_SPRITES = ["debris_plate", "debris_shard", "debris_bolt", "debris_plate_small"]


def push_box(hull, axle_y):
    """The hull's collider: its bounding box down to the road wheels' axles, without
    friction. Two tanks meeting head on meet face to face on upright ends and push each
    other: a sloped nose would be a ramp for the other tank's tracks, a thin hull a step
    its nose slides over, and a gripping hull would let them climb it."""
    xs = [x for x, _ in hull]
    ys = [y for _, y in hull]
    return [[min(xs), max(ys)], [max(xs), max(ys)], [max(xs), min(min(ys), axle_y)], [min(xs), min(min(ys), axle_y)]]


HIT_BOX_INSET = 0.2


def hit_box(t, hull):
    """The collider of the body drawn over the hull (deck and what stands on it, turret,
    gun mount; not the barrel or the driver): the push box raised to the body's top and
    set back from its ends by HIT_BOX_INSET, without friction or mass. Tanks meeting head
    on push on their push boxes, low, and never on their hit boxes: a push high on the
    body would tip its nose up. Without mass it leaves the centre of mass where it was.
    A shell meets what is drawn: one fired point-blank from a gun that stands over a
    lower tank's deck starts inside that tank's hit box instead of flying over it. None
    when nothing stands over the hull; the wreck loses it (the turret flies off)."""
    xs = [x for x, _ in hull]
    hull_top = max(y for _, y in hull)
    tx, ty = t["turret"]["at"]
    gx, gy = t["gun"]["at"]
    body = [{"shape": "polygon", "points": hull}]
    if t.get("deck"):
        body.append({"shape": "polygon", "points": t["deck"]})
    body += t.get("deckExtras", [])
    body += offset([{"shape": "polygon", "points": t["turret"]["points"]}] + t["turret"].get("extras", []), tx, ty)
    body += offset(t["gun"]["mount"], tx + gx, ty + gy, t["gun"].get("angle", 0))
    top = round(bbox_of(body)[3], 4)
    if top < hull_top + 0.05:
        return None
    bottom = min(min(y for _, y in hull), t["wheels"]["y"])
    back, front = min(xs) + HIT_BOX_INSET, max(xs) - HIT_BOX_INSET
    points = [[back, top], [front, top], [front, bottom], [back, bottom]]
    return node("HitBox", [0, 0], [comp("PolygonCollider2D", points=points, friction=0, density=0)])


def add_hit_box(tpl, body, t, hull):
    box = hit_box(t, hull)
    if not box:
        return
    tpl["children"].append(box)
    body["collider2Ds"] = body["collider2Ds"] + ["HitBox"]
    body["setActiveAtHealth"] = body.get("setActiveAtHealth", []) + [
        {"active": False, "health": 0, "gameObject": "HitBox"}]


def hull_mid_y(t):
    ys = [y for _, y in t["hull"]]
    return (min(ys) + max(ys)) / 2


def debris_places(t):
    hull = t["hull"]
    xs = [p[0] for p in hull]
    lo, hi = min(xs), max(xs)
    deck_top = max(y for _, y in t["deck"])
    return [(lo * 0.6, deck_top * 0.5), (hi * 0.55, deck_top * 0.5), (0.0, -0.1), (hi * 0.2, deck_top)]


def debris_names(t):
    return ["Debris%d" % i for i in range(len(debris_places(t)))]


def debris_nodes(t):
    out = []
    for i, (x, y) in enumerate(debris_places(t)):
        name = "Debris%d" % i
        out.append(node(name, [round(x, 3), round(y, 3)], [
            comp("SpriteRenderer", sprite=DEBRIS_SPRITES[i % len(DEBRIS_SPRITES)], sortingLayer="Vehicles",
                 sortingOrder=7, enabled=False),
            comp("Rigidbody2D", simulated=False, mass=0.06, angularDrag=0.2),
            comp("CircleCollider2D", radius=0.09, friction=0.8, enabled=False),
            comp("Scrap", body=name, collider2d=name, sprite=name)], rotation=37 * i))
    return out


def debris_sprites():
    metal, edge, rust = "#4a4744", "#2a2826", "#7a4a2a"
    return [
        to_recipe("debris_plate", [{"shape": "polygon", "points": [[-0.14, -0.06], [0.12, -0.08], [0.15, 0.05],
                                                                    [-0.06, 0.09]], "fill": metal},
                                   {"shape": "circle", "center": [0.02, 0.0], "radius": 0.025, "fill": rust}]),
        to_recipe("debris_shard", [{"shape": "polygon", "points": [[-0.12, -0.04], [0.13, -0.02], [-0.02, 0.1]],
                                    "fill": edge}]),
        to_recipe("debris_bolt", [{"shape": "circle", "center": [0, 0], "radius": 0.07, "fill": metal},
                                  {"shape": "circle", "center": [0, 0], "radius": 0.03, "fill": edge}]),
        to_recipe("debris_plate_small", [{"shape": "rect", "rect": [-0.08, -0.05, 0.16, 0.1], "fill": rust}]),
    ]


def set_layers(n, layer):
    """Every node on the vehicle's layer unless it names its own (the ragdoll's)."""
    layer = n.setdefault("layer", layer)
    for c in n.get("children", []):
        set_layers(c, layer)


# ---------------------------------------------------------------------------------------
# The description file.

DESCRIPTIONS = "data/descriptions/tanks.json"


def body_schema():
    """What a vehicle body's description holds, in world units: the chassis origin is the
    body's centre, wheels sit below the hull, the gun's origin is its pivot on the turret
    and its barrel runs along +x. Shapes ("extras", "mount", "barrel") paint with a colour
    of "colors" named by "color"."""
    return {
        "required": {
            "key": cf.Text(pattern=r"[a-z][a-z0-9]*"), "prefab": cf.Text(pattern=r"[A-Za-z][A-Za-z0-9]*"),
            "colors": cf.Obj({k: cf.Color() for k in ("base", "dark", "light", "accent", "metal")}),
            "hull": cf.List(cf.Point(), min_size=3), "deck": cf.List(cf.Point(), min_size=3),
            "turret": cf.Obj({"at": cf.Point(), "points": cf.List(cf.Point(), min_size=3)},
                             {"extras": cf.shapes()}),
            "gun": cf.Obj({"at": cf.Point(), "mount": cf.shapes(), "barrel": cf.shapes(), "tip": cf.Num()},
                          {"angle": cf.Num(), "twin": cf.Bool()}),
            "driver": cf.Point(), "exhaust": cf.Point(), "torque": cf.Num(),
        },
        "optional": {"about": cf.Text(), "rivets": cf.List(cf.Point()), "deckExtras": cf.shapes()},
    }


WHEELS = {"y": cf.Num(), "xs": cf.List(cf.Num(), min_size=1), "r": cf.Num(), "rearX": cf.Num(), "cogY": cf.Num(),
          "cogR": cf.Num(), "frontX": cf.Num(), "idlerY": cf.Num(), "idlerR": cf.Num()}

# Legs make a walking tank. Each hip is [x, y, side, phase, sortingOrder]: side -1
# mirrors the leg (it points backward), phase (0..1) places its step in the walk cycle.
LEGS = cf.Obj({
    "component": cf.Text(["Walker", "Mech"]), "chassis": cf.Bool(),
    "hips": cf.List(cf.Tuple(cf.Num(), cf.Num(), cf.Int(), cf.Num(), cf.Int()), min_size=1),
    "knee": cf.Point(), "foot": cf.Point(), "thighR": cf.Num(), "shinR": cf.Num(), "hipR": cf.Num(),
    "kneeR": cf.Num(), "foot_kind": cf.Text(["claw", "plate"]), "swing": cf.Num(), "lift": cf.Num(),
    "cycle": cf.Num()}, {"about": cf.Text()})


def tank_schema():
    body = body_schema()
    body["required"].update(catalogueId=cf.Text(), wheels=cf.Obj(WHEELS, {"spokes": cf.Int()}))
    body["optional"].update(
        camo=cf.Obj({k: cf.Color() for k in ("base", "dark", "light")}), camoSpots=cf.List(cf.Color(), min_size=1),
        rack=cf.Obj({"at": cf.Point(), "cols": cf.Int(), "rows": cf.Int(), "dx": cf.Num(), "dy": cf.Num(),
                     "angle": cf.Num()}),
        legs=LEGS, walkSpeedScale=cf.Num(), sideBulletLayer=cf.Bool())
    return cf.Obj(body["required"], body["optional"])


SCHEMA = cf.Obj({
    "defaultCamo": cf.Obj({k: cf.Color() for k in ("base", "dark", "light")}),
    "defaultCamoSpots": cf.List(cf.Color(), min_size=1),
    "gold": cf.Obj({k: cf.Color() for k in ("base", "dark", "light", "accent", "metal")}),
    "driverUniforms": cf.Map(cf.Obj({"cloth": cf.Color(), "hat": cf.Color(), "boot": cf.Color()},
                                    {"trim": cf.Color()})),
    "tanks": cf.List(tank_schema(), min_size=1),
})


def check_bodies(records, path, problems):
    """What the schema cannot say of a list of bodies: unique names, known colours."""
    cf.unique(records, "key", path, problems)
    cf.unique(records, "prefab", path, problems)
    for i, r in enumerate(records):
        at = "%s/%d" % (path, i)
        cf.palette_colors(r, r["colors"], at, problems)
        legs = r.get("legs")
        if legs:
            if "walkSpeedScale" not in r:
                problems.append((at + "/walkSpeedScale", "a tank with legs needs its walkSpeedScale"))
            for h, hip in enumerate(legs["hips"]):
                if hip[2] not in (-1, 1):
                    problems.append(("%s/legs/hips/%d/2" % (at, h), "side must be 1 or -1, found %s" % hip[2]))


def load_descriptions(catalogue):
    """The tank descriptions, each checked against the catalogue tank it draws."""
    ids = {t.get("id") for t in catalogue.get("tanks", [])}

    def check(doc, problems):
        check_bodies(doc["tanks"], "/tanks", problems)
        cf.unique(doc["tanks"], "catalogueId", "/tanks", problems)
        for i, t in enumerate(doc["tanks"]):
            if t["catalogueId"] not in ids:
                problems.append(("/tanks/%d/catalogueId" % i, "%s is no tank of data/variables.json"
                                 % json.dumps(t["catalogueId"])))
    return cf.load(DESCRIPTIONS, SCHEMA, check)


def main():
    out = cf.Output("scripts/make_tanks.py", __doc__)
    catalogue = cf.read_json("data/variables.json")
    doc = load_descriptions(catalogue)
    by_id = {t["id"]: t for t in catalogue["tanks"]}
    shared = shared_sprites() + uniform_sprites(doc["driverUniforms"]) + debris_sprites()
    out.json("art/vehicles.json", {"sprites": shared})
    for t in doc["tanks"]:
        cat = by_id[t["catalogueId"]]
        t = dict(t, type=cat["type"])
        sprites = []
        for (skin_key, pal), skin in zip(palettes(t, doc), cat["tankSkins"]):
            parts = part_shapes(t, pal)
            for part in SKIN_PARTS:
                name = skin.get(part) or "%s_%s_%s" % (t["key"], skin_key, part)
                sprites.append(to_recipe(name, parts[part]))
            sprites.append(to_recipe(skin.get("uiPreview") or "%s_%s_preview" % (t["key"], skin_key),
                                     preview_shapes(t, parts)))
        out.json("art/tanks/%s.json" % t["key"], {"sprites": sprites})
        tpl = walker_template(t, cat) if t.get("legs") else template_for(t, cat)
        if t.get("legs"):
            out.json("animations/%s.json" % walk_controller_name(t), walk_controller(t))
        out.json("templates/%s.json" % t["prefab"], tpl)


if __name__ == "__main__":
    main()
