#!/usr/bin/env python3
"""Writes the boosters' object templates and art recipes.

From the descriptions below the script writes
  data/art/boosters.json            the sprites of the booster objects and the booster
                                    button's icons (icon_<booster>)
  data/templates/<name>.json        boosterAirstrikeMissile, boosterNapalmShell,
                                    boosterNapalmFire, effectNapalmBlast, boosterShockwave,
                                    boosterMine, boosterForceField and boosterCircleSaw
The repair kit drops the battle's crate (bossHealthPack, scripts/make_battle_content.py).

Physics layers (data/physics.json): the missiles and shells fly on "Bullet" and are put on
"EnemyBullet" by code when the other side fires them; the shockwave ring is on "Bullet"
(it meets every vehicle layer of the other side, never the player's) and goes to
"ShockwaveRight" for the other side; the mine and the napalm blobs are on "Mine"; the
force field is on "ForceField" and moves itself to "ForceFieldRight" for the other side.
The ring and the field have a kinematic body of their own (the ring stays where it was fired,
the field is moved onto its vehicle every frame); the saw's trigger is part of its tank's
body.

Run it after changing a description: python3 scripts/make_booster_content.py [--out DIR]
"""
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import content_files as cf  # noqa: E402
from make_battle_content import comp, node, outline, sprite, trail  # noqa: E402


def gear_points(cx, cy, r_out, r_in, teeth):
    import math
    pts = []
    for i in range(teeth * 2):
        a = math.pi * i / teeth
        r = r_out if i % 2 == 0 else r_in
        pts.append([round(cx + r * math.cos(a), 2), round(cy + r * math.sin(a), 2)])
    return pts


def star_points(cx, cy, r_out, r_in, n, turn=0.0):
    import math
    pts = []
    for i in range(n * 2):
        a = math.pi * i / n + turn
        r = r_out if i % 2 == 0 else r_in
        pts.append([round(cx + r * math.sin(a), 2), round(cy - r * math.cos(a), 2)])
    return pts


def art():
    sprites = [
        # Objects in the battle.
        sprite("booster_missile", [22, 48], 64, [
            {"shape": "polygon", "points": [[2, 46], [7, 34], [15, 34], [20, 46]], "fill": "#3a4a5a", "outline": outline()},
            {"shape": "roundedRect", "rect": [6, 9, 10, 32], "cornerRadius": 4, "fill": "#c8ccd0", "outline": outline()},
            {"shape": "polygon", "points": [[6, 11], [11, 1], [16, 11]], "fill": "#e8b020", "outline": outline()},
            {"shape": "rect", "rect": [6, 20, 10, 3], "fill": "#e8b020"},
            {"shape": "rect", "rect": [6, 26, 10, 2], "fill": "#d04020"}]),
        sprite("booster_napalm_shell", [22, 40], 64, [
            {"shape": "polygon", "points": [[3, 38], [7, 29], [15, 29], [19, 38]], "fill": "#5a2a18", "outline": outline()},
            {"shape": "roundedRect", "rect": [5, 9, 12, 24], "cornerRadius": 5, "fill": "#d05a20", "outline": outline(),
             "shade": 0.2},
            {"shape": "polygon", "points": [[5, 12], [11, 2], [17, 12]], "fill": "#3a2a20", "outline": outline()},
            {"shape": "rect", "rect": [5, 18, 12, 4], "fill": "#ffd040"}]),
        sprite("booster_napalm_blob", [24, 24], 64, [
            {"shape": "circle", "center": [12, 12], "radius": 9,
             "gradient": {"type": "radial", "from": [10, 10], "to": [12, 21], "colors": ["#fff0a0", "#e04010"]},
             "outline": outline(2, "#601808")}]),
        sprite("booster_flame", [32, 32], 32, [
            {"shape": "circle", "center": [16, 16], "radius": 15,
             "gradient": {"type": "radial", "from": [16, 16], "to": [16, 1], "colors": ["#fff8d0ff", "#ff501000"]}}]),
        sprite("booster_force_field", [128, 128], 40, [
            {"shape": "circle", "center": [64, 64], "radius": 62,
             "gradient": {"type": "radial", "from": [64, 64], "to": [64, 2], "colors": ["#60c8ff10", "#a0e8ff90"]},
             "outline": {"color": "#d8f4ffe0", "width": 3}},
            {"shape": "ellipse", "center": [44, 38], "radii": [18, 10], "fill": "#ffffff50"}]),
        sprite("booster_shockwave_ring", [128, 128], 128, [
            {"shape": "circle", "center": [64, 64], "radius": 62,
             "gradient": {"type": "radial", "from": [64, 64], "to": [64, 2], "colors": ["#ffffff00", "#bfe6ff70"]},
             "outline": {"color": "#ffffff", "width": 4}},
            {"shape": "circle", "center": [64, 64], "radius": 54, "outline": {"color": "#9ad4ffa0", "width": 2}}]),
        sprite("booster_mine", [40, 24], 64, [
            {"shape": "roundedRect", "rect": [2, 10, 36, 12], "cornerRadius": 5, "fill": "#4a5040", "outline": outline(),
             "shade": 0.25},
            {"shape": "roundedRect", "rect": [10, 4, 20, 8], "cornerRadius": 3, "fill": "#6a7058", "outline": outline()},
            {"shape": "rect", "rect": [6, 15, 28, 2], "fill": "#d8c040"}]),
        sprite("booster_mine_glow", [16, 16], 64, [
            {"shape": "circle", "center": [8, 8], "radius": 7,
             "gradient": {"type": "radial", "from": [8, 8], "to": [8, 1], "colors": ["#ffffffff", "#ff302000"]}},
            {"shape": "circle", "center": [8, 8], "radius": 3, "fill": "#ff4030"}]),
        sprite("booster_saw_blade", [64, 64], 64, [
            {"shape": "polygon", "points": gear_points(32, 32, 31, 25, 14), "fill": "#c8ccd4", "outline": outline(2)},
            {"shape": "circle", "center": [32, 32], "radius": 19, "fill": "#9aa0a8", "outline": outline(1, "#5a6068")},
            {"shape": "circle", "center": [32, 32], "radius": 7, "fill": "#3a3e44", "outline": outline(1)},
            {"shape": "rect", "rect": [30, 14, 4, 10], "fill": "#e8eaf0"}]),
        sprite("booster_saw_arm", [40, 16], 64, [
            {"shape": "roundedRect", "rect": [1, 3, 38, 10], "cornerRadius": 4, "fill": "#5a5e64", "outline": outline()}]),
    ]
    # The booster button's icons, 64 x 64 like the button's default icon.
    light = {"color": "#3a2406", "width": 2}
    sprites += [
        sprite("icon_airstrike", [64, 64], 64, [
            {"shape": "polygon", "points": [[26, 6], [38, 6], [40, 40], [24, 40]], "fill": "#e8ecf0", "outline": light},
            {"shape": "polygon", "points": [[24, 40], [32, 58], [40, 40]], "fill": "#ffb020", "outline": light},
            {"shape": "polygon", "points": [[26, 10], [14, 20], [26, 22]], "fill": "#5a6a7a", "outline": light},
            {"shape": "polygon", "points": [[38, 10], [50, 20], [38, 22]], "fill": "#5a6a7a", "outline": light}]),
        sprite("icon_repairKit", [64, 64], 64, [
            {"shape": "roundedRect", "rect": [8, 16, 48, 40], "cornerRadius": 5, "fill": "#ffffff", "outline": light},
            {"shape": "rect", "rect": [26, 22, 12, 28], "fill": "#d83030"},
            {"shape": "rect", "rect": [18, 30, 28, 12], "fill": "#d83030"},
            {"shape": "roundedRect", "rect": [22, 8, 20, 10], "cornerRadius": 3, "fill": "#c0c4c8", "outline": light}]),
        sprite("icon_circleSaw", [64, 64], 64, [
            {"shape": "polygon", "points": gear_points(32, 32, 29, 22, 12), "fill": "#ffffff", "outline": light},
            {"shape": "circle", "center": [32, 32], "radius": 8, "fill": "#8a9098", "outline": light}]),
        sprite("icon_shockwave", [64, 64], 64, [
            {"shape": "circle", "center": [32, 32], "radius": 28, "outline": {"color": "#ffffff", "width": 4}},
            {"shape": "circle", "center": [32, 32], "radius": 19, "outline": {"color": "#d8f0ff", "width": 4}},
            {"shape": "circle", "center": [32, 32], "radius": 9, "fill": "#ffffff", "outline": light}]),
        sprite("icon_mine", [64, 64], 64, [
            {"shape": "roundedRect", "rect": [6, 30, 52, 20], "cornerRadius": 8, "fill": "#ffffff", "outline": light},
            {"shape": "roundedRect", "rect": [20, 20, 24, 12], "cornerRadius": 4, "fill": "#d8d8d0", "outline": light},
            {"shape": "circle", "center": [32, 14], "radius": 5, "fill": "#ff4030", "outline": light}]),
        sprite("icon_forceField", [64, 64], 64, [
            {"shape": "circle", "center": [32, 32], "radius": 28, "fill": "#a0e0ff80", "outline": {"color": "#ffffff", "width": 3}},
            {"shape": "polygon", "points": [[32, 12], [48, 20], [46, 38], [32, 52], [18, 38], [16, 20]], "fill": "#ffffff",
             "outline": light}]),
        sprite("icon_napalm", [64, 64], 64, [
            {"shape": "polygon", "points": star_points(32, 36, 26, 12, 7), "fill": "#ffb020", "outline": light},
            {"shape": "circle", "center": [32, 38], "radius": 10, "fill": "#fff4c0"}]),
    ]
    return sprites


FIRE = {"colors": [[0, "#fff8c0"], [0.35, "#ffa030"], [1, "#802010"]], "alphas": [[0, 0.95], [1, 0]]}
SMOKE = {"colors": [[0, "#6a5a50"], [1, "#2a2624"]], "alphas": [[0, 0.6], [1, 0]]}
SPARK = {"colors": [[0, "#ffffff"], [1, "#ffc040"]], "alphas": [[0, 1], [1, 0]]}


def particles(name, sprite_name="booster_flame", layer="Effects", order=0, position=None, rotation=None, **props):
    base = dict(sprite=sprite_name, sortingLayer=layer, sortingOrder=order, simulationSpace="World", maxParticles=80)
    base.update(props)
    placement = {}
    if position is not None:
        placement["position"] = position
    if rotation is not None:
        placement["rotation"] = rotation
    return node(name, [comp("ParticleSystem", **base)], **placement)


def projectile(name, art_name, radius, extra_components=None, gravity=None, children=None):
    body = dict(mass=1, isBullet=True, angularDrag=0.05)
    if gravity is not None:
        body["gravityScale"] = gravity
    comps = [comp("Rigidbody2D", **body), comp("CircleCollider2D", radius=radius, friction=0.4), comp("BulletContainer"),
             trail("#d8d0c8", 0.16, 0.45)]
    comps += extra_components or []
    kids = [node("Sprite", [comp("SpriteRenderer", sprite=art_name, sortingLayer="Effects", sortingOrder=0)],
                 rotation=-90)]
    kids += children or []
    return node(name, comps, kids, layer="Bullet")


def exhaust():
    return particles("Exhaust", "smoke", layer="Trail", rateOverTime=40, startLifetime=[0.3, 0.5],
                     startSpeed=[0.2, 0.5], startSize=[0.15, 0.3], shape="Cone", angle=10,
                     colorOverLifetime={"colors": [[0, "#fff0c0"], [1, "#9a9a9a"]], "alphas": [[0, 0.7], [1, 0]]},
                     position=[-0.3, 0], rotation=90)


def templates():
    out = {}
    out["boosterAirstrikeMissile"] = projectile("boosterAirstrikeMissile", "booster_missile", 0.12,
                                                children=[exhaust()])
    out["boosterNapalmShell"] = projectile(
        "boosterNapalmShell", "booster_napalm_shell", 0.13, gravity=1,
        extra_components=[comp("NapalmBulletBehaviour", explosionParticlePrefab="effectNapalmBlast",
                               firePrefab="boosterNapalmFire")],
        children=[particles("Flame", rateOverTime=30, startLifetime=[0.2, 0.35], startSpeed=[0.2, 0.6],
                            startSize=[0.2, 0.35], shape="Cone", angle=15, colorOverLifetime=FIRE,
                            position=[-0.3, 0], rotation=90)])
    out["effectNapalmBlast"] = node("effectNapalmBlast", children=[
        particles("Fire", playOnAwake=False, loop=False, duration=1.2, rateOverTime=0, startLifetime=[0.5, 1.0],
                  startSpeed=[2, 6], startSize=[0.6, 1.3], shape="Circle", radius=0.4, gravityModifier=-0.1,
                  bursts=[{"time": 0, "count": [30, 40]}], sizeOverLifetime=[[0, 0.6, 0, 0], [1, 1.6, 0, 0]],
                  colorOverLifetime=FIRE),
        particles("Smoke", "smoke", order=-1, playOnAwake=False, loop=False, duration=2.5, rateOverTime=0,
                  startLifetime=[1.2, 2.2], startSpeed=[0.6, 1.6], startSize=[0.8, 1.6], shape="Circle", radius=0.5,
                  gravityModifier=-0.06, bursts=[{"time": 0.1, "count": [10, 14]}], colorOverLifetime=SMOKE)])
    # One napalm blob: a small ball that bounces and rests (its body), with the fire on a
    # child: the trigger that burns vehicles, the free flame and the flame stuck on a tank.
    fire = node("Fire", [
        comp("CircleCollider2D", radius=0.32, isTrigger=True),
        comp("NapalmFireBehaviour", parentCollider="", bigParticles="Fire/Big", smallParticles="Fire/Small")], [
        node("Big", [comp("ParticleSystem", sprite="booster_flame", sortingLayer="Effects", sortingOrder=5,
                          simulationSpace="World", maxParticles=60, playOnAwake=False, loop=True, duration=1,
                          rateOverTime=26, startLifetime=[0.35, 0.7], startSpeed=[0.6, 1.4], startSize=[0.35, 0.7],
                          shape="Cone", angle=18, radius=0.15, gravityModifier=-0.15,
                          sizeOverLifetime=[[0, 1, 0, 0], [1, 0.3, 0, 0]], colorOverLifetime=FIRE),
                     comp("SetSortingLayer", sortingLayerName="Effects", sortingOrder=5)], rotation=90),
        node("Small", [comp("ParticleSystem", sprite="booster_flame", sortingLayer="Effects", sortingOrder=5,
                            simulationSpace="World", maxParticles=40, playOnAwake=False, loop=True, duration=1,
                            rateOverTime=18, startLifetime=[0.25, 0.45], startSpeed=[0.4, 0.9],
                            startSize=[0.2, 0.4], shape="Cone", angle=12, radius=0.1, gravityModifier=-0.1,
                            sizeOverLifetime=[[0, 1, 0, 0], [1, 0.3, 0, 0]], colorOverLifetime=FIRE),
                       comp("SetSortingLayer", sortingLayerName="Effects", sortingOrder=5)], rotation=90)])
    out["boosterNapalmFire"] = node("boosterNapalmFire", [
        comp("Rigidbody2D", mass=1, angularDrag=1.0, gravityScale=1),
        comp("CircleCollider2D", radius=0.1, friction=0.9, bounciness=0.2),
        comp("NapalmCollisionBehaviour", fireBehaviour="Fire")], [
        node("Sprite", [comp("SpriteRenderer", sprite="booster_napalm_blob", sortingLayer="Effects", sortingOrder=4),
                        comp("SetSortingLayer", sortingLayerName="Effects", sortingOrder=4)]),
        fire], layer="Mine")

    out["boosterShockwave"] = node("boosterShockwave", [
        comp("Rigidbody2D", bodyType="Kinematic"),
        comp("CircleCollider2D", radius=0.5, isTrigger=True),
        comp("SpriteRenderer", sprite="booster_shockwave_ring", sortingLayer="Effects", sortingOrder=6),
        comp("AudioSource", clip="booster_shockwave", output="Effects", playOnAwake=True, volume=0.9),
        comp("Shockwave", time=2, radius=15)], position=[0, 0.2, -0.3], layer="Bullet")

    mine_body = node("Mine", [
        comp("CircleCollider2D", radius=0.32, isTrigger=True),
        comp("Mine", particles="Mine/Blast", body="", trigger="Mine", foot="", mainSprite="Mine/Sprite", glowSprite="Mine/Glow",
             layerMask=["PlayerTank", "PlayerTankRight", "EnemyTankPassable", "EnemyTankMain", "EnemyTank"],
             timeAtMinLevel=2.5, timeAtMaxLevel=1.5, damageAtMinLevel=10, damageAtMaxLevel=10,
             damageRangeAtMinLevel=2.5, damageRangeAtMaxLevel=3, forceAtMinLevel=10, forceAtMaxLevel=20)], [
        node("Sprite", [comp("SpriteRenderer", sprite="booster_mine", sortingLayer="Vehicles", sortingOrder=30)],
             position=[0, 0.1]),
        node("Glow", [comp("SpriteRenderer", sprite="booster_mine_glow", sortingLayer="Vehicles", sortingOrder=31,
                           enabled=False)], position=[0, 0.2]),
        node("Blast", [comp("ParticleSystem", sprite="booster_flame", sortingLayer="Effects", sortingOrder=8,
                            simulationSpace="World", maxParticles=120, playOnAwake=False, loop=False,
                            duration=1.2, rateOverTime=0, startLifetime=[0.4, 0.9], startSpeed=[2, 6],
                            startSize=[0.4, 0.9], shape="Circle", radius=0.2, gravityModifier=0.3,
                            bursts=[{"time": 0, "count": [40, 50]}], colorOverLifetime=FIRE,
                            sizeOverLifetime=[[0, 0.7, 0, 0], [1, 1.6, 0, 0]])])], layer="Mine")
    out["boosterMine"] = node("boosterMine", [
        comp("Rigidbody2D", mass=0.3, angularDrag=2, gravityScale=1, freezeRotation=True),
        comp("BoxCollider2D", size=[0.9, 0.16], offset=[0, 0.08], friction=1)], [mine_body], layer="Mine")

    out["boosterForceField"] = node("boosterForceField", [
        comp("Rigidbody2D", bodyType="Kinematic"),
        comp("CircleCollider2D", radius=1.5, isTrigger=True),
        comp("SpriteRenderer", sprite="booster_force_field", sortingLayer="Effects", sortingOrder=9),
        comp("ForceField", particles=["Sparks"], minHealth=0.1, maxHealth=0.2, minPushForce=100, maxPushForce=200)], [
        node("Sparks", [comp("ParticleSystem", sprite="effect_spark", sortingLayer="Effects", sortingOrder=10,
                             simulationSpace="World", maxParticles=80, playOnAwake=False, loop=False, duration=0.6,
                             rateOverTime=0, startLifetime=[0.2, 0.5], startSpeed=[2, 6], startSize=[0.08, 0.18],
                             shape="Circle", radius=0.1, gravityModifier=0.5, colorOverLifetime=SPARK)])],
        position=[0, 0, -0.6], layer="ForceField")

    # The saw's trigger joins its tank's body, so it goes wherever the tank goes.
    out["boosterCircleSaw"] = node("boosterCircleSaw", [
        comp("CircleCollider2D", radius=0.42, isTrigger=True),
        comp("CircleSaw", particles="Sparks", damageCollider="", rotation="Blade", startSound="StartSound",
             damageSound="CutSound", endSound="EndSound")], [
        node("Arm", [comp("SpriteRenderer", sprite="booster_saw_arm", sortingLayer="Vehicles", sortingOrder=14)],
             position=[-0.1, 0]),
        node("Blade", [comp("SpriteRenderer", sprite="booster_saw_blade", sortingLayer="Vehicles", sortingOrder=15),
                       comp("ConstantRotation", rotation=[0, 0, -720], speed=0.5, useUnscaled=False)],
             position=[0.2, 0]),
        node("Sparks", [comp("ParticleSystem", sprite="effect_spark", sortingLayer="Effects", sortingOrder=16,
                             simulationSpace="World", maxParticles=120, playOnAwake=False, loop=False, duration=0.5,
                             rateOverTime=0, startLifetime=[0.15, 0.4], startSpeed=[3, 7], startSize=[0.06, 0.14],
                             shape="Cone", angle=35, radius=0.05, gravityModifier=0.8, colorOverLifetime=SPARK)],
             position=[0.5, -0.1], rotation=120),
        node("StartSound", [comp("AudioSource", clip="booster_saw_start", output="Effects", volume=0.7)]),
        node("CutSound", [comp("AudioSource", clip="booster_saw_cut", output="Effects", volume=0.7)]),
        node("EndSound", [comp("AudioSource", clip="booster_saw_end", output="Effects", volume=0.6)])],
        position=[0.15, 0])
    return out


def main():
    out = cf.Output("scripts/make_booster_content.py", __doc__)
    out.json("art/boosters.json", {"sprites": art()})
    for name, tpl in templates().items():
        out.json("templates/%s.json" % name, tpl)


if __name__ == "__main__":
    main()
