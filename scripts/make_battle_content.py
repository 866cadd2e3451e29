#!/usr/bin/env python3
"""Writes the battle's projectile, effect and pick-up templates and their art recipes.

From the descriptions below the script writes
  data/art/battle_effects.json      the sprites of shells, grenades, missiles, bolts,
                                    impacts, the blast ring, the coin and the repair crate
  data/templates/<name>.json        bulletCannon, bulletGrenade, bulletMissile, bulletLaser,
                                    bulletBattery and the enemies' bulletEnemy* projectiles;
                                    effectMuzzleFlash, effectHitGround, effectHitTank and
                                    effectDamageRange; coin and bossHealthPack
Projectile sprites point their nose up (+y): the battle turns a flying sprite's up along
its flight; the sprite node is turned -90 degrees so that it also points along the
projectile's +x before the first physics step.

Run it after changing a description: python3 scripts/make_battle_content.py [--out DIR]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import content_files as cf  # noqa: E402

OUTLINE = "#141414"


def sprite(name, size, ppu, shapes, pivot=None):
    s = {"name": name, "size": size, "pixelsPerUnit": ppu, "shapes": shapes}
    if pivot:
        s["pivot"] = pivot
    return s


def outline(width=2, color=OUTLINE):
    return {"color": color, "width": width}


def shell(name, body, tip, band):
    """A shell 12 x 24 px, nose up."""
    return sprite(name, [16, 28], 64, [
        {"shape": "roundedRect", "rect": [3, 9, 10, 17], "cornerRadius": 2, "fill": body, "outline": outline()},
        {"shape": "polygon", "points": [[3, 10], [8, 1], [13, 10]], "fill": tip, "outline": outline()},
        {"shape": "rect", "rect": [4, 20, 8, 3], "fill": band}])


def grenade(name, body, light):
    return sprite(name, [24, 24], 64, [
        {"shape": "circle", "center": [12, 12], "radius": 9, "outline": outline(),
         "gradient": {"type": "radial", "from": [9, 9], "to": [12, 21], "colors": [light, body]}},
        {"shape": "rect", "rect": [9, 1, 6, 4], "fill": "#3a3a3a", "outline": outline(1)},
        {"shape": "circle", "center": [9, 9], "radius": 2, "fill": "#ffffffa0"}])


def missile(name, body, tip, fin):
    return sprite(name, [18, 40], 64, [
        {"shape": "polygon", "points": [[2, 38], [6, 28], [12, 28], [16, 38]], "fill": fin, "outline": outline()},
        {"shape": "roundedRect", "rect": [5, 8, 8, 26], "cornerRadius": 3, "fill": body, "outline": outline()},
        {"shape": "polygon", "points": [[5, 10], [9, 1], [13, 10]], "fill": tip, "outline": outline()},
        {"shape": "rect", "rect": [5, 18, 8, 3], "fill": tip}])


def bolt(name, core, glow):
    return sprite(name, [20, 56], 64, [
        {"shape": "roundedRect", "rect": [2, 2, 16, 52], "cornerRadius": 8,
         "gradient": {"type": "radial", "from": [10, 28], "to": [10, 2], "colors": [glow, glow[:7] + "00"]}},
        {"shape": "roundedRect", "rect": [7, 6, 6, 44], "cornerRadius": 3, "fill": core}])


def impact(name, inner, outer):
    return sprite(name, [32, 32], 32, [
        {"shape": "circle", "center": [16, 16], "radius": 15,
         "gradient": {"type": "radial", "from": [16, 16], "to": [16, 1], "colors": [inner, outer]}}])


def art():
    return [
        shell("bullet_cannon", "#c8a040", "#8a6a2a", "#6a4a1a"),
        shell("bullet_enemy_cannon", "#a04030", "#502018", "#302020"),
        grenade("bullet_grenade", "#4a5a30", "#9aae6a"),
        grenade("bullet_enemy_grenade", "#5a2a24", "#b06a5a"),
        missile("bullet_missile", "#d8d8d0", "#d04020", "#505a60"),
        missile("bullet_enemy_missile", "#4a4a4a", "#e0a020", "#7a2a20"),
        missile("bullet_battery", "#e8e8e8", "#d04020", "#d04020"),
        bolt("bullet_laser", "#ffffff", "#40e0ff"),
        bolt("bullet_enemy_laser", "#ffffff", "#ff4040"),
        impact("effect_fire", "#fff4c0ff", "#ff6a0000"),
        impact("effect_dirt", "#7a5a38e0", "#4a341e00"),
        impact("effect_spark", "#ffffffff", "#ffd04000"),
        sprite("blast_ring", [64, 64], 64, [
            {"shape": "circle", "center": [32, 32], "radius": 30, "fill": "#ffffff18",
             "outline": {"color": "#ffffff", "width": 3}}]),
        sprite("battle_coin", [40, 40], 64, [
            {"shape": "circle", "center": [20, 20], "radius": 17, "outline": outline(2, "#8a5a10"),
             "gradient": {"type": "radial", "from": [15, 14], "to": [20, 36], "colors": ["#fff0a0", "#e0a020"]}},
            {"shape": "circle", "center": [20, 20], "radius": 11, "outline": {"color": "#b07a18", "width": 2}},
            {"shape": "rect", "rect": [18, 13, 4, 14], "fill": "#b07a18"}]),
        sprite("repair_crate", [56, 44], 64, [
            {"shape": "roundedRect", "rect": [2, 2, 52, 40], "cornerRadius": 4, "fill": "#b88a4a",
             "outline": outline(3, "#4a321a")},
            {"shape": "rect", "rect": [2, 19, 52, 6], "fill": "#8a6434"},
            {"shape": "rect", "rect": [20, 9, 16, 26], "fill": "#f4f4f0", "outline": outline(2, "#4a321a")},
            {"shape": "rect", "rect": [13, 16, 30, 12], "fill": "#f4f4f0"},
            {"shape": "rect", "rect": [24, 12, 8, 20], "fill": "#d03030"},
            {"shape": "rect", "rect": [17, 18, 22, 8], "fill": "#d03030"}]),
        sprite("repair_wrench", [20, 48], 64, [
            {"shape": "roundedRect", "rect": [7, 14, 6, 32], "cornerRadius": 3, "fill": "#b8bcc4",
             "outline": outline(2)},
            {"shape": "circle", "center": [10, 10], "radius": 8, "fill": "#b8bcc4", "outline": outline(2)},
            {"shape": "rect", "rect": [8, 1, 4, 8], "fill": "#5fa8e8"}]),
    ]


def comp(type_, **props):
    d = {"type": type_}
    d.update(props)
    return d


def node(name, components=None, children=None, **kw):
    n = {"name": name}
    n.update(kw)
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


FADE = {"alphas": [[0, 1], [1, 0]]}


def trail(color, width, time):
    return comp("TrailRenderer", time=time, startWidth=width, endWidth=0, minVertexDistance=0.1,
                sortingLayer="Trail", colorOverTrail={"colors": [[0, color], [1, color]],
                                                      "alphas": [[0, 0.8], [1, 0]]})


def projectile(name, art_name, radius, trail_color, trail_width=0.12, trail_time=0.25, bounciness=0.0,
               guided=False, extra_children=None):
    comps = [comp("Rigidbody2D", mass=0.05, isBullet=True, angularDrag=0.05),
             comp("CircleCollider2D", radius=radius, friction=0.4, bounciness=bounciness),
             comp("BulletContainer")]
    if trail_color:
        comps.append(trail(trail_color, trail_width, trail_time))
    if guided:
        comps.append(comp("GuidedMissileBehaviour"))
    children = [node("Sprite", [comp("SpriteRenderer", sprite=art_name, sortingLayer="Effects", sortingOrder=0)],
                     rotation=-90)]
    children += extra_children or []
    return node(name, comps, children, layer="Bullet")


def exhaust():
    return node("Exhaust", [comp("ParticleSystem", sprite="smoke", sortingLayer="Trail", maxParticles=60,
                                 simulationSpace="World", rateOverTime=40, startLifetime=[0.3, 0.5],
                                 startSpeed=[0.2, 0.5], startSize=[0.15, 0.3], shape="Cone", angle=10,
                                 colorOverLifetime={"colors": [[0, "#fff0c0"], [1, "#9a9a9a"]],
                                                    "alphas": [[0, 0.7], [1, 0]]})],
                position=[-0.25, 0], rotation=90)


def burst(name, art_name, count, lifetime, speed, size, colors, gravity=0.0, shape="Circle", radius=0.2, angle=25,
          layer="Effects", order=0, duration=None, rotation=None):
    life = lifetime if isinstance(lifetime, list) else [lifetime, lifetime]
    props = dict(sprite=art_name, sortingLayer=layer, sortingOrder=order, playOnAwake=False, loop=False,
                 duration=duration if duration is not None else life[1], rateOverTime=0, startLifetime=life,
                 startSpeed=speed, startSize=size, shape=shape, radius=radius, angle=angle, gravityModifier=gravity,
                 simulationSpace="World", maxParticles=120, bursts=[{"time": 0, "count": count}],
                 sizeOverLifetime=[[0, 0.6, 0, 0], [1, 1.4, 0, 0]], colorOverLifetime=colors)
    n = node(name, [comp("ParticleSystem", **props)])
    if rotation is not None:
        n["rotation"] = rotation
    return n


def effects():
    fire = {"colors": [[0, "#ffffff"], [0.4, "#ffb040"], [1, "#502010"]], "alphas": [[0, 1], [1, 0]]}
    dirt = {"colors": [[0, "#a07850"], [1, "#5a4028"]], "alphas": [[0, 0.9], [1, 0]]}
    smoke = {"colors": [[0, "#807870"], [1, "#3a3634"]], "alphas": [[0, 0.7], [1, 0]]}
    spark = {"colors": [[0, "#ffffff"], [1, "#ffb020"]], "alphas": [[0, 1], [1, 0]]}
    out = {}
    out["effectMuzzleFlash"] = burst("effectMuzzleFlash", "effect_fire", [6, 9], [0.08, 0.18], [1, 3],
                                     [0.25, 0.45], fire, shape="Cone", angle=15, rotation=-90)
    ground = burst("effectHitGround", "effect_fire", [14, 18], [0.25, 0.5], [2, 5], [0.5, 1.0], fire, radius=0.3,
                   duration=1.0)
    ground["children"] = [
        burst("Dirt", "effect_dirt", [16, 22], [0.5, 0.9], [3, 7], [0.25, 0.5], dirt, gravity=1.2, shape="Cone",
              angle=35, radius=0.2),
        burst("Smoke", "smoke", [6, 8], [0.8, 1.2], [0.5, 1.2], [0.8, 1.4], smoke, gravity=-0.05, radius=0.4)]
    out["effectHitGround"] = ground
    tank = burst("effectHitTank", "effect_fire", [10, 14], [0.2, 0.4], [2, 4], [0.4, 0.8], fire, radius=0.2,
                 duration=0.8)
    tank["children"] = [burst("Sparks", "effect_spark", [14, 20], [0.3, 0.6], [4, 9], [0.08, 0.16], spark,
                              gravity=1.0, radius=0.1)]
    out["effectHitTank"] = tank
    out["effectDamageRange"] = node("effectDamageRange", children=[
        node("Ring", [comp("SpriteRenderer", sprite="blast_ring", sortingLayer="Effects", sortingOrder=-1)]),
        node("BlastWave", [comp("ParticleSystem", sprite="smoke", sortingLayer="Effects", sortingOrder=-2,
                                playOnAwake=True, loop=False, duration=0.6, rateOverTime=0,
                                startLifetime=[0.4, 0.6], startSpeed=[4, 6], startSize=[0.4, 0.7], shape="Circle",
                                radius=0.3, emitFromEdge=True, simulationSpace="World", maxParticles=60,
                                bursts=[{"time": 0, "count": [24, 30]}],
                                colorOverLifetime={"colors": [[0, "#ffffff"], [1, "#d0c8c0"]],
                                                   "alphas": [[0, 0.6], [1, 0]]})], active=False)],
        position=[0, 0, -0.2])
    return out


def pickups():
    coin = node("coin", [comp("CircleCollider2D", radius=0.32, isTrigger=True), comp("Coin")], [
        node("Sprite", [comp("SpriteRenderer", sprite="battle_coin", sortingLayer="Effects", sortingOrder=3),
                        comp("ConstantScale", min=[0.15, 1, 1], max=[1, 1, 1], speed=1.6)])])
    crate = node("bossHealthPack", [comp("Rigidbody2D", mass=0.4, angularDrag=0.5),
                                    comp("BoxCollider2D", size=[0.85, 0.65], friction=0.8),
                                    comp("SpriteRenderer", sprite="repair_crate", sortingLayer="Vehicles",
                                         sortingOrder=20),
                                    comp("HealthPack", percentage=0.25, wrench="Wrench")], [
        node("Wrench", [comp("SpriteRenderer", sprite="repair_wrench", sortingLayer="Effects", sortingOrder=4)],
             position=[0, 0.05, -0.1], rotation=-30)])
    return {"coin": coin, "bossHealthPack": crate}


def projectiles():
    return {
        "bulletCannon": projectile("bulletCannon", "bullet_cannon", 0.09, "#fff0c0"),
        "bulletEnemyCannon": projectile("bulletEnemyCannon", "bullet_enemy_cannon", 0.09, "#ffc0a0"),
        "bulletGrenade": projectile("bulletGrenade", "bullet_grenade", 0.14, "#d0d0c0", trail_width=0.1,
                                    bounciness=0.45),
        "bulletEnemyGrenade": projectile("bulletEnemyGrenade", "bullet_enemy_grenade", 0.14, "#d0c0c0",
                                         trail_width=0.1, bounciness=0.45),
        "bulletMissile": projectile("bulletMissile", "bullet_missile", 0.1, "#c8c8c8", trail_width=0.16,
                                    trail_time=0.5, extra_children=[exhaust()]),
        "bulletEnemyMissile": projectile("bulletEnemyMissile", "bullet_enemy_missile", 0.1, "#b0a8a0",
                                         trail_width=0.16, trail_time=0.5, extra_children=[exhaust()]),
        "bulletBattery": projectile("bulletBattery", "bullet_battery", 0.09, "#e0e0e0", trail_width=0.12,
                                    trail_time=0.4, guided=True, extra_children=[exhaust()]),
        "bulletLaser": projectile("bulletLaser", "bullet_laser", 0.1, "#40e0ff", trail_width=0.14, trail_time=0.12),
        "bulletEnemyLaser": projectile("bulletEnemyLaser", "bullet_enemy_laser", 0.1, "#ff4040", trail_width=0.14,
                                       trail_time=0.12),
    }


def main():
    out = cf.Output("scripts/make_battle_content.py", __doc__)
    out.json("art/battle_effects.json", {"sprites": art()})
    for group in (projectiles(), effects(), pickups()):
        for name, tpl in group.items():
            out.json("templates/%s.json" % name, tpl)


if __name__ == "__main__":
    main()
