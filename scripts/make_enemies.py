#!/usr/bin/env python3
"""Writes the PvE enemies' and bosses' art recipes and object templates.

Every enemy type of data/variables.json is described below as a tank (hull, deck, turret,
gun, wheels and colours, in the same terms as scripts/make_tanks.py, whose drawing and
template code this script reuses), plus the helicopter boss, which is drawn here. From
the descriptions it writes
  data/art/enemies/<key>.json    the part sprites of the enemy
  data/templates/<prefab>.json   its object template
Enemies face the player, who comes from lower x: each template is the tank built facing
+x and then mirrored (positions, rotations, colliders, joints, track and sprites), so the
barrel points along -x and the enemy's side factor sends its shots toward the player.
Bosses are larger and carry their intro's camera shots (BossIntroSettings).

Run it from the repository root after changing a description: python3 scripts/make_enemies.py
"""
import copy
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_tanks as mt  # noqa: E402
from make_tanks import box, circ, comp, node, particles, poly, rbox, tube  # noqa: E402

ROOT = mt.ROOT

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


def wheels(y, xs, r, rear, front, cog=0.15, idler=0.13, spokes=5):
    return {"y": y, "xs": xs, "r": r, "rearX": rear, "cogY": y + 0.22, "cogR": cog, "frontX": front,
            "idlerY": y + 0.2, "idlerR": idler, "spokes": spokes}


# ---------------------------------------------------------------------------------------
# The regular enemies: small to medium, each with its own silhouette and colour so that
# a player tells them apart at a glance.
ENEMIES = [
    {  # Scout: a small, quick sand-coloured tank with a short cannon and a radio mast.
        "key": "scout", "prefab": "enemyScout",
        "colors": {"base": "#b89a5a", "dark": "#5e4a22", "light": "#dcc48a", "accent": "#c03020", "metal": "#7a746a"},
        "hull": [[-0.95, 0.05], [0.95, 0.05], [0.8, -0.22], [-0.85, -0.22]],
        "deck": [[-0.9, 0.05], [0.85, 0.05], [0.7, 0.16], [-0.8, 0.16]],
        "deckExtras": [tube(-0.75, 0.16, -0.75, 0.75, 0.015, color="dark")],
        "turret": {"at": [-0.05, 0.16], "points": [[-0.35, 0], [0.38, 0], [0.3, 0.2], [-0.28, 0.2]],
                   "extras": [circ(-0.05, 0.1, 0.05, color="accent")]},
        "gun": {"at": [0.32, 0.1], "mount": [rbox(-0.05, -0.06, 0.14, 0.12, 0.03)],
                "barrel": [tube(0.05, 0, 0.7, 0, 0.04)], "tip": 0.72},
        "wheels": wheels(-0.34, [-0.5, 0.0, 0.5], 0.16, -0.8, 0.8, spokes=4),
        "driver": [-0.05, 0.2], "exhaust": [-0.9, 0.1], "torque": 2.5,
    },
    {  # Trooper: the olive-drab line tank, boxy, with a long cannon and a star on its side.
        "key": "trooper", "prefab": "enemyTrooper",
        "colors": {"base": "#5a6a48", "dark": "#2a3420", "light": "#849a6a", "accent": "#e8e0c0", "metal": "#80807a"},
        "hull": [[-1.15, 0.05], [1.15, 0.05], [1.0, -0.28], [-1.05, -0.28]],
        "deck": [[-1.1, 0.05], [1.05, 0.05], [0.95, 0.2], [-1.0, 0.2]],
        "deckExtras": [poly([[0.3, -0.05], [0.35, -0.18], [0.45, -0.18], [0.37, -0.25], [0.4, -0.36],
                             [0.3, -0.29], [0.2, -0.36], [0.23, -0.25], [0.15, -0.18], [0.25, -0.18]],
                            color="accent", outline=False)],
        "turret": {"at": [-0.1, 0.2], "points": [[-0.5, 0], [0.48, 0], [0.48, 0.3], [-0.45, 0.3]],
                   "extras": [box(-0.45, 0.12, 0.9, 0.04, color="dark", outline=False)]},
        "gun": {"at": [0.45, 0.15], "mount": [rbox(-0.06, -0.08, 0.18, 0.16, 0.03)],
                "barrel": [tube(0.05, 0, 1.1, 0, 0.05)], "tip": 1.12},
        "wheels": wheels(-0.4, [-0.7, -0.23, 0.23, 0.7], 0.19, -1.0, 1.0),
        "driver": [-0.2, 0.3], "exhaust": [-1.1, 0.12], "torque": 3.5,
    },
    {  # Gunner: a light grey-blue half-track with a twin machine gun behind a shield.
        "key": "gunner", "prefab": "enemyGunner",
        "colors": {"base": "#6a7a8c", "dark": "#2c3440", "light": "#9aaabc", "accent": "#f0c020", "metal": "#6a6a6a"},
        "hull": [[-1.0, 0.05], [1.0, 0.05], [0.85, -0.24], [-0.9, -0.24]],
        "deck": [[-0.95, 0.05], [0.9, 0.05], [0.8, 0.14], [-0.9, 0.14]],
        "deckExtras": [box(-0.9, 0.0, 1.8, 0.04, color="accent", outline=False)],
        "turret": {"at": [0.0, 0.14], "points": [[-0.3, 0], [0.3, 0], [0.3, 0.42], [0.2, 0.5], [0.1, 0.2],
                                                  [-0.3, 0.2]],
                   "extras": []},
        "gun": {"at": [0.28, 0.16], "mount": [circ(0, 0, 0.07, color="dark")],
                "barrel": [tube(0.02, 0.04, 0.62, 0.04, 0.025), tube(0.02, -0.04, 0.62, -0.04, 0.025),
                           box(0.2, -0.07, 0.1, 0.14, color="dark")],
                "tip": 0.66, "twin": True},
        "wheels": wheels(-0.36, [-0.55, -0.1, 0.35], 0.17, -0.85, 0.8, spokes=3),
        "driver": [-0.1, 0.22], "exhaust": [-0.95, 0.1], "torque": 2.5,
    },
    {  # Howitzer: a wide dark-brown artillery tank with a short, fat mortar pointing high.
        "key": "howitzer", "prefab": "enemyHowitzer",
        "colors": {"base": "#6e5238", "dark": "#34241a", "light": "#9a7a58", "accent": "#d8a040", "metal": "#8a8278"},
        "hull": [[-1.2, 0.06], [1.2, 0.06], [1.05, -0.3], [-1.1, -0.3]],
        "deck": [[-1.15, 0.06], [1.15, 0.06], [1.15, 0.18], [-1.15, 0.18]],
        "turret": {"at": [-0.15, 0.18], "points": [[-0.55, 0], [0.45, 0], [0.35, 0.36], [-0.5, 0.36]],
                   "extras": [box(-0.5, 0.22, 0.85, 0.05, color="accent", outline=False)]},
        "gun": {"at": [0.3, 0.26], "angle": 35, "mount": [circ(0, 0, 0.13, color="dark")],
                "barrel": [tube(0.05, 0, 0.6, 0, 0.1), rbox(0.5, -0.13, 0.16, 0.26, 0.04, color="dark")],
                "tip": 0.68},
        "wheels": wheels(-0.42, [-0.8, -0.4, 0.0, 0.4, 0.8], 0.17, -1.08, 1.06),
        "driver": [-0.3, 0.36], "exhaust": [-1.15, 0.14], "torque": 4,
    },
    {  # Flamer: an orange-red tank with two fuel tanks on its back and a flaring nozzle.
        "key": "flamer", "prefab": "enemyFlamer",
        "colors": {"base": "#c85a1a", "dark": "#5a240a", "light": "#f08a40", "accent": "#ffd040", "metal": "#6e6660"},
        "hull": [[-1.1, 0.05], [1.1, 0.05], [0.95, -0.26], [-1.0, -0.26]],
        "deck": [[-1.05, 0.05], [1.0, 0.05], [0.9, 0.16], [-0.95, 0.16]],
        "deckExtras": [tube(-0.95, 0.3, -0.45, 0.3, 0.12, color="accent"),
                       tube(-0.95, 0.52, -0.45, 0.52, 0.1, color="accent")],
        "turret": {"at": [0.1, 0.16], "points": [[-0.32, 0], [0.4, 0], [0.3, 0.26], [-0.25, 0.26]],
                   "extras": [poly([[-0.1, 0.08], [0.15, 0.08], [0.02, 0.2]], color="dark")]},
        "gun": {"at": [0.38, 0.12], "mount": [rbox(-0.05, -0.07, 0.14, 0.14, 0.03)],
                "barrel": [tube(0.05, 0, 0.5, 0, 0.05),
                           poly([[0.45, -0.05], [0.72, -0.12], [0.72, 0.12], [0.45, 0.05]], color="dark")],
                "tip": 0.74},
        "wheels": wheels(-0.38, [-0.65, -0.22, 0.22, 0.65], 0.18, -0.95, 0.95),
        "driver": [-0.05, 0.28], "exhaust": [-1.05, 0.1], "torque": 3.5,
    },
    {  # Rocketeer: a purple-grey launcher carrying a tilted box of six rockets.
        "key": "rocketeer", "prefab": "enemyRocketeer",
        "colors": {"base": "#5a4a6a", "dark": "#261e30", "light": "#8a78a0", "accent": "#e04040", "metal": "#707070"},
        "hull": [[-1.15, 0.05], [1.15, 0.05], [1.0, -0.28], [-1.05, -0.28]],
        "deck": [[-1.1, 0.05], [1.05, 0.05], [0.95, 0.16], [-1.0, 0.16]],
        "turret": {"at": [-0.2, 0.16], "points": [[-0.45, 0], [0.45, 0], [0.4, 0.14], [-0.4, 0.14]],
                   "extras": []},
        "gun": {"at": [0.0, 0.4], "angle": 22, "mount": [rbox(-0.32, -0.22, 0.74, 0.44, 0.05)],
                "barrel": [circ(0.38, 0.13, 0.06, color="accent"), circ(0.38, 0.0, 0.06, color="accent"),
                           circ(0.38, -0.13, 0.06, color="accent")],
                "tip": 0.46},
        "wheels": wheels(-0.4, [-0.7, -0.23, 0.23, 0.7], 0.19, -1.0, 1.0),
        "driver": [-0.4, 0.14], "exhaust": [-1.1, 0.1], "torque": 3.5,
    },
    {  # Heavy: a massive black-green tank with six road wheels, skirts and a thick gun.
        "key": "heavy", "prefab": "enemyHeavy",
        "colors": {"base": "#2e3a2a", "dark": "#121810", "light": "#56684e", "accent": "#b0b0a0", "metal": "#5c5c58"},
        "hull": [[-1.5, 0.1], [1.5, 0.1], [1.35, -0.36], [-1.4, -0.36]],
        "deck": [[-1.45, 0.1], [1.4, 0.1], [1.3, 0.3], [-1.35, 0.3]],
        "deckExtras": [box(-1.4, -0.14, 2.8, 0.08, color="dark", outline=False)],
        "turret": {"at": [-0.15, 0.3], "points": [[-0.8, 0], [0.7, 0], [0.6, 0.4], [-0.7, 0.4]],
                   "extras": [rbox(-0.6, 0.12, 0.35, 0.18, 0.04, color="dark")]},
        "gun": {"at": [0.65, 0.22], "mount": [rbox(-0.1, -0.12, 0.26, 0.24, 0.05)],
                "barrel": [tube(0.1, 0, 1.2, 0, 0.085), rbox(1.05, -0.12, 0.22, 0.24, 0.04, color="dark")],
                "tip": 1.3},
        "wheels": wheels(-0.54, [-1.1, -0.66, -0.22, 0.22, 0.66, 1.1], 0.2, -1.38, 1.38, cog=0.17, idler=0.15),
        "driver": [-0.3, 0.4], "exhaust": [-1.45, 0.26], "torque": 6,
    },
]

# The ground bosses: big versions of distinct designs, each in its own colour.
BOSSES = [
    {  # Thunderclap: a huge yellow-and-black striped heavy with a double-barrelled cannon.
        "key": "thunderclap", "prefab": "bossThunderclap", "scale": 1.6,
        "colors": {"base": "#e0b020", "dark": "#201a10", "light": "#ffe070", "accent": "#202020", "metal": "#707070"},
        "hull": [[-1.4, 0.08], [1.4, 0.08], [1.25, -0.34], [-1.3, -0.34]],
        "deck": [[-1.35, 0.08], [1.3, 0.08], [1.2, 0.26], [-1.25, 0.26]],
        "deckExtras": [poly([[-1.0, 0.08], [-0.8, 0.08], [-1.0, -0.3], [-1.2, -0.3]], color="accent",
                            outline=False),
                       poly([[-0.4, 0.08], [-0.2, 0.08], [-0.4, -0.3], [-0.6, -0.3]], color="accent",
                            outline=False),
                       poly([[0.2, 0.08], [0.4, 0.08], [0.2, -0.3], [0.0, -0.3]], color="accent", outline=False),
                       poly([[0.8, 0.08], [1.0, 0.08], [0.8, -0.3], [0.6, -0.3]], color="accent", outline=False)],
        "turret": {"at": [-0.1, 0.26], "points": [[-0.7, 0], [0.65, 0], [0.55, 0.4], [-0.6, 0.4]],
                   "extras": [circ(-0.2, 0.2, 0.08, color="accent")]},
        "gun": {"at": [0.6, 0.2], "mount": [rbox(-0.1, -0.14, 0.26, 0.28, 0.05)],
                "barrel": [tube(0.1, 0.07, 1.2, 0.07, 0.05), tube(0.1, -0.07, 1.2, -0.07, 0.05)],
                "tip": 1.24},
        "wheels": wheels(-0.5, [-1.0, -0.5, 0.0, 0.5, 1.0], 0.2, -1.26, 1.26),
        "driver": [-0.3, 0.4], "exhaust": [-1.35, 0.2], "torque": 6,
    },
    {  # Scourge: a blood-red siege mortar with spikes along its hull.
        "key": "scourge", "prefab": "bossScourge", "scale": 1.6,
        "colors": {"base": "#8a1a1a", "dark": "#3a0808", "light": "#c04040", "accent": "#d0d0c8", "metal": "#605858"},
        "hull": [[-1.35, 0.08], [1.35, 0.08], [1.2, -0.34], [-1.25, -0.34]],
        "deck": [[-1.3, 0.08], [1.3, 0.08], [1.3, 0.22], [-1.3, 0.22]],
        "deckExtras": [poly([[-1.1, 0.22], [-1.0, 0.42], [-0.9, 0.22]], color="accent"),
                       poly([[0.9, 0.22], [1.0, 0.42], [1.1, 0.22]], color="accent"),
                       poly([[1.3, 0.0], [1.55, -0.08], [1.28, -0.18]], color="accent")],
        "turret": {"at": [-0.2, 0.22], "points": [[-0.6, 0], [0.5, 0], [0.4, 0.44], [-0.5, 0.44]],
                   "extras": [box(-0.5, 0.3, 0.9, 0.05, color="accent", outline=False)]},
        "gun": {"at": [0.35, 0.3], "angle": 40, "mount": [circ(0, 0, 0.16, color="dark")],
                "barrel": [tube(0.05, 0, 0.7, 0, 0.13), rbox(0.6, -0.16, 0.18, 0.32, 0.05, color="dark")],
                "tip": 0.78},
        "wheels": wheels(-0.5, [-0.96, -0.48, 0.0, 0.48, 0.96], 0.19, -1.22, 1.22),
        "driver": [-0.3, 0.44], "exhaust": [-1.3, 0.2], "torque": 6,
    },
    {  # Legion: a long teal missile carrier with a big rack of rockets.
        "key": "legion", "prefab": "bossLegion", "scale": 1.55,
        "colors": {"base": "#2a7a78", "dark": "#0c302e", "light": "#58b0aa", "accent": "#f0f0e0", "metal": "#707878"},
        "hull": [[-1.5, 0.08], [1.5, 0.08], [1.35, -0.32], [-1.4, -0.32]],
        "deck": [[-1.45, 0.08], [1.4, 0.08], [1.3, 0.2], [-1.35, 0.2]],
        "turret": {"at": [-0.3, 0.2], "points": [[-0.6, 0], [0.6, 0], [0.55, 0.16], [-0.55, 0.16]], "extras": []},
        "gun": {"at": [0.0, 0.55], "angle": 20, "mount": [rbox(-0.5, -0.32, 1.1, 0.64, 0.06)],
                "barrel": [circ(0.58, 0.2, 0.07, color="accent"), circ(0.58, 0.0, 0.07, color="accent"),
                           circ(0.58, -0.2, 0.07, color="accent")],
                "tip": 0.66},
        "wheels": wheels(-0.48, [-1.1, -0.55, 0.0, 0.55, 1.1], 0.2, -1.36, 1.36),
        "driver": [-0.55, 0.16], "exhaust": [-1.45, 0.16], "torque": 6,
    },
    {  # Armordillo: a round, armour-banded grey-blue dome on many small wheels.
        "key": "armordillo", "prefab": "bossArmordillo", "scale": 1.65,
        "colors": {"base": "#6a7890", "dark": "#262c38", "light": "#a0aec4", "accent": "#e0a030", "metal": "#808088"},
        "hull": [[-1.4, 0.05], [-1.0, 0.45], [-0.4, 0.62], [0.4, 0.62], [1.0, 0.45], [1.4, 0.05], [1.2, -0.3],
                 [-1.2, -0.3]],
        "deck": [[-0.8, 0.5], [0.8, 0.5], [0.5, 0.66], [-0.5, 0.66]],
        "deckExtras": [tube(-1.05, 0.35, -0.95, -0.25, 0.03, color="dark"),
                       tube(-0.45, 0.58, -0.4, -0.25, 0.03, color="dark"),
                       tube(0.45, 0.58, 0.4, -0.25, 0.03, color="dark"),
                       tube(1.05, 0.35, 0.95, -0.25, 0.03, color="dark")],
        "turret": {"at": [0.2, 0.62], "points": [[-0.3, 0], [0.3, 0], [0.22, 0.16], [-0.22, 0.16]],
                   "extras": [circ(0, 0.08, 0.05, color="accent")]},
        "gun": {"at": [0.25, 0.08], "mount": [circ(0, 0, 0.09, color="dark")],
                "barrel": [tube(0.05, 0, 0.9, 0, 0.06)], "tip": 0.92},
        "wheels": wheels(-0.46, [-1.05, -0.7, -0.35, 0.0, 0.35, 0.7, 1.05], 0.15, -1.25, 1.25, cog=0.14,
                         idler=0.12),
        "driver": [-0.2, 0.16], "exhaust": [-1.3, 0.1], "torque": 6,
    },
    {  # Hellabomber: a squat charcoal mortar carrier with flame decals and twin mortars.
        "key": "hellabomber", "prefab": "bossHellabomber", "scale": 1.6,
        "colors": {"base": "#3a3a3a", "dark": "#141414", "light": "#6a6a6a", "accent": "#ff6a10", "metal": "#6a6060"},
        "hull": [[-1.3, 0.08], [1.3, 0.08], [1.15, -0.34], [-1.2, -0.34]],
        "deck": [[-1.25, 0.08], [1.25, 0.08], [1.15, 0.24], [-1.15, 0.24]],
        "deckExtras": [poly([[-0.9, -0.3], [-0.75, 0.0], [-0.6, -0.15], [-0.45, 0.05], [-0.3, -0.3]],
                            color="accent", outline=False),
                       poly([[0.3, -0.3], [0.45, 0.0], [0.6, -0.15], [0.75, 0.05], [0.9, -0.3]],
                            color="accent", outline=False)],
        "turret": {"at": [-0.1, 0.24], "points": [[-0.65, 0], [0.55, 0], [0.45, 0.4], [-0.55, 0.4]],
                   "extras": [box(-0.55, 0.26, 1.0, 0.05, color="accent", outline=False)]},
        "gun": {"at": [0.3, 0.3], "angle": 42, "mount": [circ(0, 0, 0.15, color="dark")],
                "barrel": [tube(0.05, 0.1, 0.65, 0.1, 0.08), tube(0.05, -0.1, 0.65, -0.1, 0.08)],
                "tip": 0.7},
        "wheels": wheels(-0.5, [-0.9, -0.45, 0.0, 0.45, 0.9], 0.2, -1.18, 1.18),
        "driver": [-0.3, 0.4], "exhaust": [-1.25, 0.2], "torque": 6,
    },
    {  # Laserjaw: a sleek white-and-magenta shark with teeth on its nose and a laser emitter.
        "key": "laserjaw", "prefab": "bossLaserjaw", "scale": 1.6,
        "colors": {"base": "#e8e8f0", "dark": "#4a2a5a", "light": "#ffffff", "accent": "#e020c0", "metal": "#8a8a9a"},
        "hull": [[-1.4, 0.05], [1.1, 0.05], [1.6, -0.1], [1.2, -0.3], [-1.3, -0.3]],
        "deck": [[-1.35, 0.05], [1.0, 0.05], [0.8, 0.18], [-1.25, 0.18]],
        "deckExtras": [poly([[1.15, -0.12], [1.22, -0.22], [1.29, -0.12], [1.36, -0.22], [1.43, -0.12]],
                            color="light"),
                       poly([[-1.3, 0.18], [-1.5, 0.55], [-1.05, 0.18]], color="accent")],
        "turret": {"at": [-0.2, 0.18], "points": [[-0.5, 0], [0.6, 0], [0.3, 0.22], [-0.4, 0.22]],
                   "extras": [box(-0.4, 0.08, 0.8, 0.04, color="accent", outline=False)]},
        "gun": {"at": [0.5, 0.1], "mount": [rbox(-0.06, -0.08, 0.18, 0.16, 0.03)],
                "barrel": [tube(0.05, 0, 1.0, 0, 0.05), circ(1.02, 0, 0.08, color="accent")], "tip": 1.08},
        "wheels": wheels(-0.44, [-0.9, -0.4, 0.1, 0.6], 0.2, -1.2, 1.1),
        "driver": [-0.25, 0.22], "exhaust": [-1.35, 0.1], "torque": 6,
    },
]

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
    pal = dict(mt.palettes(d)[0][1])
    parts = mt.part_shapes(d, pal)
    return [mt.to_recipe("%s_standard_%s" % (d["key"], part), parts[part]) for part in mt.SKIN_PARTS]


# ---------------------------------------------------------------------------------------
# The helicopter boss, drawn here: fuselage, tail boom, skids, a nose gun pod, a main
# rotor whose x scale the flight steps and a tail rotor that swings.

HELI = {"base": "#4a5a2a", "dark": "#1e2610", "light": "#7a8a4a", "accent": "#e02020", "glass": "#9ad0e8",
        "metal": "#505050"}


def heli_sprites():
    c = HELI
    o = mt.OUTLINE
    body = [
        {"shape": "polygon", "points": [[-3.2, 0.35], [-1.0, 0.5], [-0.9, 0.1], [-3.2, 0.15]], "fill": c["base"],
         "outline": o, "outlineWidth": 3},
        {"shape": "ellipse", "center": [0.3, 0.1], "radii": [1.5, 0.75], "fill": c["base"], "outline": o,
         "outlineWidth": 3},
        {"shape": "ellipse", "center": [1.05, 0.25], "radii": [0.55, 0.4], "fill": c["glass"], "outline": o,
         "outlineWidth": 2},
        {"shape": "rect", "rect": [-0.6, -0.15, 1.2, 0.12], "fill": c["dark"]},
        {"shape": "polygon", "points": [[-3.3, 0.3], [-3.0, 0.9], [-2.8, 0.9], [-2.9, 0.25]], "fill": c["dark"],
         "outline": o, "outlineWidth": 2},
        {"shape": "circle", "center": [-0.2, 0.3], "radius": 0.14, "fill": c["accent"]},
        {"shape": "rect", "rect": [-0.1, 0.8, 0.2, 0.2], "fill": c["metal"], "outline": o, "outlineWidth": 2},
        {"shape": "capsule", "from": [-1.0, -0.95], "to": [1.2, -0.95], "radius": 0.06, "fill": c["metal"],
         "outline": o, "outlineWidth": 2},
        {"shape": "rect", "rect": [-0.6, -0.95, 0.08, 0.35], "fill": c["metal"]},
        {"shape": "rect", "rect": [0.6, -0.95, 0.08, 0.35], "fill": c["metal"]},
    ]
    gun = [
        {"shape": "roundedRect", "rect": [-0.25, -0.14, 0.5, 0.28], "corner": 0.06, "fill": c["dark"],
         "outline": o, "outlineWidth": 2},
        {"shape": "capsule", "from": [0.2, 0.05], "to": [0.8, 0.05], "radius": 0.04, "fill": c["metal"],
         "outline": o, "outlineWidth": 2},
        {"shape": "capsule", "from": [0.2, -0.06], "to": [0.8, -0.06], "radius": 0.04, "fill": c["metal"],
         "outline": o, "outlineWidth": 2},
    ]
    rotor = [{"shape": "capsule", "from": [-2.6, 0], "to": [2.6, 0], "radius": 0.07, "fill": "#2a2a2a"},
             {"shape": "circle", "center": [0, 0], "radius": 0.12, "fill": c["metal"]}]
    tail = [{"shape": "capsule", "from": [0, -0.55], "to": [0, 0.55], "radius": 0.05, "fill": "#2a2a2a"},
            {"shape": "circle", "center": [0, 0], "radius": 0.08, "fill": c["metal"]}]
    return [mt.to_recipe("hellacopter_body", body), mt.to_recipe("hellacopter_gun", gun),
            mt.to_recipe("hellacopter_rotor", rotor), mt.to_recipe("hellacopter_tail_rotor", tail)]


def sr(sprite, order, **kw):
    return comp("SpriteRenderer", sprite=sprite, sortingLayer="Vehicles", sortingOrder=order, **kw)


def heli_template(catalogue_enemy):
    children = [
        node("Body", [0, 0], [sr("hellacopter_body", 5)]),
        node("MainRotor", [0, 1.02], [sr("hellacopter_rotor", 7)]),
        node("TailRotor", [-3.05, 0.6], [sr("hellacopter_tail_rotor", 6)]),
        node("GunPivot", [1.0, -0.45], [sr("hellacopter_gun", 6)], children=[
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
    body = comp("Helicopter", cameraFollowTransform="CameraFollow", turretMarker="GunPivot/TurretMarker",
                turret="GunPivot", bulletMuzzles=["GunPivot/Muzzle"], healthBarBase="HealthBarBase",
                healthBar="HealthBarBase/HealthBar", blackSmoke="BlackSmoke", explosionParticles="Explosion",
                rigidbodies=[""], collider2Ds=[""], spriteRenderers=["Body", "GunPivot", "MainRotor", "TailRotor"],
                mainRotor="MainRotor", rearRotor="TailRotor", minAngle=-8, maxAngle=8, unitsAbovePlayer=5,
                heightOscillation=0.5, heightOscillationTime=0.5)
    tpl = {"name": "bossHellacopter", "layer": "Flying", "components": [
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


def main():
    with open(os.path.join(ROOT, "data", "variables.json")) as f:
        catalogue = json.load(f)
    by_prefab = {e["prefab"]: e for e in catalogue["enemies"]}
    os.makedirs(os.path.join(ROOT, "data", "art", "enemies"), exist_ok=True)
    for desc, boss in [(d, False) for d in ENEMIES] + [(d, True) for d in BOSSES]:
        tpl, d = enemy_template(desc, by_prefab[desc["prefab"]], boss)
        write(os.path.join("art", "enemies", desc["key"] + ".json"), {"sprites": sprites_of(d)})
        write(os.path.join("templates", desc["prefab"] + ".json"), tpl)
    write(os.path.join("art", "enemies", "hellacopter.json"), {"sprites": heli_sprites()})
    write(os.path.join("templates", "bossHellacopter.json"), heli_template(by_prefab["bossHellacopter"]))


def write(rel, data):
    with open(os.path.join(ROOT, "data", rel), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
