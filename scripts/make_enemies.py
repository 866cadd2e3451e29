#!/usr/bin/env python3
"""Writes the PvE enemies' and bosses' art recipes and object templates.

Every enemy type of data/variables.json is described in data/descriptions/enemies.json as
a tank (hull, deck, turret, gun, wheels and colours, in the same terms as the player tanks
of scripts/make_tanks.py, whose drawing and template code this script reuses; a boss adds
the "scale" it is drawn at), plus the helicopter boss, described by the shapes of its
parts and drawn here. From the descriptions it writes
  data/art/enemies/<key>.json    the part sprites of the enemy
  data/templates/<prefab>.json   its object template
Enemies face the player, who comes from lower x: each template is the tank built facing
+x and then mirrored (positions, rotations, colliders, joints, track and sprites), so the
barrel points along -x and the enemy's side factor sends its shots toward the player.
Bosses are larger and carry their intro's camera shots (BossIntroSettings).

Run it after changing a description: python3 scripts/make_enemies.py [--out DIR]
"""
import copy
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_tanks as mt  # noqa: E402
import content_files as cf  # noqa: E402
from make_tanks import comp, node, particles  # noqa: E402

DESCRIPTIONS = "data/descriptions/enemies.json"

# Numbers under these keys are no lengths and keep their value when a description is
# scaled up for a boss.
NOT_LENGTHS = {"angle", "torque", "spokes", "cols", "rows"}


def scaled(v, f, key=None):
    if key in NOT_LENGTHS:
        return v
    if isinstance(v, dict):
        return {k: scaled(x, f, k) for k, x in v.items()}
    if isinstance(v, list):
        return [scaled(x, f, key) for x in v]
    if isinstance(v, (int, float)) and not isinstance(v, bool):
        return round(v * f, 4)
    return v


def wheels(w):
    """An enemy's running gear in full: its sprocket and idler sit 0.22 and 0.2 above the
    road wheels unless the description places them."""
    out = {"cogR": 0.15, "idlerR": 0.13, "spokes": 5, "cogY": w["y"] + 0.22, "idlerY": w["y"] + 0.2}
    out.update(w)
    return out


# The camera shots of every boss intro: the whole boss, then its gun, then its driver.
def intro_shots():
    return [{"target": "CameraFollow", "zoom": 7, "time": 0.6},
            {"target": "Turret/GunPivot/TurretMarker", "zoom": 4.5, "time": 0.5},
            {"target": "Driver", "zoom": 4, "time": 0.5}]


# ---------------------------------------------------------------------------------------
# Template helpers.


def mirror(n, keep=("HealthBarBase",)):
    """Mirrors a node and its children about the vertical axis through the root."""
    if n.get("name") in keep:
        p = n.get("position")
        if p:
            n["position"] = [-p[0], p[1]] + list(p[2:])
        return
    p = n.get("position")
    if p:
        n["position"] = [-p[0], p[1]] + list(p[2:])
    if "rotation" in n:
        n["rotation"] = -n["rotation"]
    for c in n.get("components", []):
        t = c["type"]
        if t == "SpriteRenderer":
            c["flipX"] = not c.get("flipX", False)
        elif t == "PolygonCollider2D":
            c["points"] = [[-x, y] for x, y in reversed(c["points"])]
        elif t in ("WheelJoint2D", "HingeJoint2D", "SpringJoint2D"):
            for k in ("anchor", "connectedAnchor"):
                if k in c:
                    c[k] = [-c[k][0], c[k][1]]
        elif t == "ChainWayPoint":
            c["pointAngles"] = [-a for a in c["pointAngles"]]
    for c in n.get("children", []):
        mirror(c, keep)


def relayer(n, old, new):
    if n.get("layer") == old:
        n["layer"] = new
    for c in n.get("children", []):
        relayer(c, old, new)


def enemy_uniform(v):
    if isinstance(v, dict):
        return {k: enemy_uniform(x) for k, x in v.items()}
    if isinstance(v, list):
        return [enemy_uniform(x) for x in v]
    if isinstance(v, str) and v.startswith("driver_ally_"):
        return "driver_enemy_" + v[len("driver_ally_"):]
    return v


def enemy_template(desc, catalogue_enemy, boss):
    d = copy.deepcopy(desc)
    d["wheels"] = wheels(d["wheels"])
    d.setdefault("type", "Cobra")
    if boss:
        d = scaled(d, desc["scale"])
    tank = {"bullet": catalogue_enemy["bullet"], "tankMass": 6 if boss else 3}
    tpl = mt.template_for(d, tank)
    mirror(tpl)
    relayer(tpl, "PlayerTank", "EnemyTankMain")
    tpl = enemy_uniform(tpl)
    if boss:
        tpl["components"].append(comp("BossIntroSettings", settings=intro_shots()))
    return tpl, d


def sprites_of(d):
    pal = dict(d["colors"])
    parts = mt.part_shapes(d, pal)
    return [mt.to_recipe("%s_standard_%s" % (d["key"], part), parts[part]) for part in mt.SKIN_PARTS]


# ---------------------------------------------------------------------------------------
# The helicopter boss, drawn here: fuselage, tail boom, skids, a nose gun pod, a main
# rotor whose x scale the flight steps and a tail rotor that swings.

def heli_sprites(heli):
    """The helicopter's parts, each drawn from its shapes (colours named by palette key)."""
    return [mt.to_recipe("%s_%s" % (heli["key"], part), mt.painted(shapes, heli["colors"], "base"))
            for part, shapes in heli["parts"].items()]


def sr(sprite, order, **kw):
    return comp("SpriteRenderer", sprite=sprite, sortingLayer="Vehicles", sortingOrder=order, **kw)


def heli_template(heli, catalogue_enemy):
    key = heli["key"]
    children = [
        node("Body", [0, 0], [sr("%s_body" % key, 5)]),
        node("MainRotor", [0, 1.02], [sr("%s_rotor" % key, 7)]),
        node("TailRotor", [-3.05, 0.6], [sr("%s_tail_rotor" % key, 6)]),
        node("GunPivot", [1.0, -0.45], [sr("%s_gun" % key, 6)], children=[
            node("TurretMarker", [0.82, 0]),
            node("Muzzle", [0.82, 0], [comp("SpriteRenderer", sprite="vehicle_muzzle_flash", sortingLayer="Vehicles",
                                            sortingOrder=7, enabled=False)]),
        ]),
        particles("BlackSmoke", [0, 0.3], playOnAwake=False, loop=True, duration=6, rateOverTime=9,
                  startLifetime=[1.6, 2.6], startSpeed=[0.6, 1.2], startSize=[0.5, 0.9], shape="Cone", angle=12,
                  gravityModifier=-0.04, sortingOrder=12, sizeOverLifetime=[[0, 0.5, 0, 0], [1, 2.2, 0, 0]],
                  colorOverLifetime={"colors": [[0, "#3a3632"], [1, "#18161a"]], "alphas": [[0, 0.85], [1, 0]]}),
        particles("Explosion", [0, 0.2], sprite="particle", playOnAwake=False, loop=False, duration=0.8,
                  rateOverTime=0, startLifetime=[0.35, 0.8], startSpeed=[3, 8], startSize=[0.5, 1.2],
                  shape="Circle", radius=0.6, gravityModifier=0.2, sortingLayer="Effects", sortingOrder=2,
                  bursts=[{"time": 0, "count": [34, 44]}], startColor="#fff0a0", startColorAlt="#ff8a20",
                  sizeOverLifetime=[[0, 1, 0, 0], [1, 0.3, 0, 0]],
                  colorOverLifetime={"colors": [[0, "#ffffff"], [0.5, "#ffb040"], [1, "#602010"]],
                                     "alphas": [[0, 1], [1, 0]]}),
        node("HealthBarBase", [0, 2.0], [comp("SpriteRenderer", sprite="vehicle_healthbar_base",
                                             sortingLayer="Effects", sortingOrder=0)], children=[
            node("HealthBar", [-0.58, 0], [comp("SpriteRenderer", sprite="vehicle_healthbar_fill",
                                                sortingLayer="Effects", sortingOrder=1)])]),
        node("CameraFollow", [0, 0]),
    ]
    body = comp("Helicopter", locomotion="Flying", cameraFollowTransform="CameraFollow", turretMarker="GunPivot/TurretMarker",
                turret="GunPivot", bulletMuzzles=["GunPivot/Muzzle"], healthBarBase="HealthBarBase",
                healthBar="HealthBarBase/HealthBar", blackSmoke="BlackSmoke", explosionParticles="Explosion",
                rigidbodies=[""], collider2Ds=[""], spriteRenderers=["Body", "GunPivot", "MainRotor", "TailRotor"],
                mainRotor="MainRotor", rearRotor="TailRotor", minAngle=-8, maxAngle=8, unitsAbovePlayer=5,
                heightOscillation=0.5, heightOscillationTime=0.5)
    tpl = {"name": heli["prefab"], "layer": "Flying", "components": [
        comp("Rigidbody2D", bodyType="Kinematic", mass=6),
        comp("PolygonCollider2D", points=[[-1.8, -0.5], [1.8, -0.5], [1.8, 0.8], [-1.8, 0.8]], friction=0.4),
        body,
        comp("BossIntroSettings", settings=[{"target": "CameraFollow", "zoom": 8, "time": 0.6},
                                            {"target": "MainRotor", "zoom": 5, "time": 0.5},
                                            {"target": "GunPivot/TurretMarker", "zoom": 4, "time": 0.5}]),
    ], "children": children}
    mirror(tpl)
    mt.set_layers(tpl, "Flying")
    return tpl


# ---------------------------------------------------------------------------------------
# The description file.

# An enemy's running gear: sprocket ("cogR", "cogY") and idler ("idlerR", "idlerY") may be
# left to the defaults of wheels().
ENEMY_WHEELS = cf.Obj({k: mt.WHEELS[k] for k in ("y", "xs", "r", "rearX", "frontX")},
                      {"cogR": cf.Num(), "cogY": cf.Num(), "idlerR": cf.Num(), "idlerY": cf.Num(), "spokes": cf.Int()})


def enemy_schema(boss):
    body = mt.body_schema()
    body["required"]["wheels"] = ENEMY_WHEELS
    if boss:
        # A boss is its drawing scaled up: every length of the description times "scale".
        body["required"]["scale"] = cf.Num()
    return cf.Obj(body["required"], body["optional"])


HELI_PARTS = ("body", "gun", "rotor", "tail_rotor")

SCHEMA = cf.Obj({
    "enemies": cf.List(enemy_schema(False), min_size=1),
    "bosses": cf.List(enemy_schema(True)),
    "helicopter": cf.Obj({"key": cf.Text(), "prefab": cf.Text(), "colors": cf.Map(cf.Color()),
                          "parts": cf.Obj({p: cf.shapes() for p in HELI_PARTS})}, {"about": cf.Text()}),
})


def load_descriptions(catalogue):
    prefabs = {e.get("prefab") for e in catalogue.get("enemies", [])}

    def check(doc, problems):
        for group in ("enemies", "bosses"):
            mt.check_bodies(doc[group], "/" + group, problems)
        cf.unique(doc["enemies"] + doc["bosses"], "prefab", "/enemies + /bosses", problems)
        heli = doc["helicopter"]
        cf.palette_colors(heli, heli["colors"], "/helicopter", problems)
        named = [("/%s/%d" % (g, i), d["prefab"]) for g in ("enemies", "bosses") for i, d in enumerate(doc[g])]
        for at, prefab in named + [("/helicopter", heli["prefab"])]:
            if prefab not in prefabs:
                problems.append((at + "/prefab", "%s is no enemy of data/variables.json" % json.dumps(prefab)))
    return cf.load(DESCRIPTIONS, SCHEMA, check)


def main():
    out = cf.Output("scripts/make_enemies.py", __doc__)
    catalogue = cf.read_json("data/variables.json")
    doc = load_descriptions(catalogue)
    by_prefab = {e["prefab"]: e for e in catalogue["enemies"]}
    for desc, boss in [(d, False) for d in doc["enemies"]] + [(d, True) for d in doc["bosses"]]:
        tpl, d = enemy_template(desc, by_prefab[desc["prefab"]], boss)
        out.json("art/enemies/%s.json" % desc["key"], {"sprites": sprites_of(d)})
        out.json("templates/%s.json" % desc["prefab"], tpl)
    heli = doc["helicopter"]
    out.json("art/enemies/%s.json" % heli["key"], {"sprites": heli_sprites(heli)})
    out.json("templates/%s.json" % heli["prefab"], heli_template(heli, by_prefab[heli["prefab"]]))


if __name__ == "__main__":
    main()
