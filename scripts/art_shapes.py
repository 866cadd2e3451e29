"""The shapes that the art generators draw their sprite recipes (data/art/*.json) with.

Each helper returns one shape or paint of a recipe as the renderer reads it; keyword
arguments are added to the shape as they stand (fill, gradient, outline, ...):

    sheet = art_shapes.Sheet()
    sheet.sprite("icon", (64, 64), [rrect(2, 2, 60, 60, 12, fill="#ffffff")])
"""
import math


class Sheet:
    """The sprite recipes one generator writes, in the order it draws them."""

    def __init__(self):
        self.sprites = []

    def sprite(self, name, size, shapes, ppu=64):
        self.sprites.append({"name": name, "size": list(size), "pixelsPerUnit": ppu, "shapes": shapes})


def grad(y0, y1, top, bottom, x=0):
    """A linear gradient from top (at y0) down to bottom (at y1)."""
    return {"type": "linear", "from": [x, y0], "to": [x, y1], "colors": [top, bottom]}


def rrect(x, y, w, h, r, **kw):
    return {"shape": "roundedRect", "rect": [x, y, w, h], "cornerRadius": r, **kw}


def rect(x, y, w, h, **kw):
    return {"shape": "rect", "rect": [x, y, w, h], **kw}


def circle(cx, cy, r, **kw):
    return {"shape": "circle", "center": [cx, cy], "radius": r, **kw}


def poly(points, **kw):
    """A polygon, its points rounded to two decimals."""
    return {"shape": "polygon", "points": [[round(x, 2), round(y, 2)] for x, y in points], **kw}


def capsule(a, b, r, **kw):
    return {"shape": "capsule", "from": list(a), "to": list(b), "radius": r, **kw}


def star_points(cx, cy, outer, inner, n=5, rot=-90):
    """The 2n corners of an n-pointed star, the first point at rot degrees."""
    pts = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts
