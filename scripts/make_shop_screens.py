#!/usr/bin/env python3
"""Writes the screens of the shop and the daily reward calendar (data/ui/*.json) and the
sprite recipes they are drawn with (data/art/shop.json): the calendar's panel, day cells
and check mark, the shop's section panels, chest, coin-pack and daily-gem tiles, the
daily-offer tile, its price and discount marks, and the small popups around the shop.
Every panel is drawn at the size it is shown; every text is a term of data/i18n/.

Run it after changing a layout or a drawing: python3 scripts/make_shop_screens.py [--out DIR]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import content_files as cf  # noqa: E402

OUTPUT = cf.Output("scripts/make_shop_screens.py", __doc__)

# The menus' palette (data/art/menu.json, scripts/make_widget_art.py).
NAVY_TOP, NAVY_BOTTOM, GOLD, INK = "#22395a", "#152539", "#f0b43c", "#0a1626"
GREEN_TOP, GREEN_BOTTOM, GREEN_EDGE = "#7ed957", "#3f9a2a", "#1d4a12"
ORANGE_TOP, ORANGE_BOTTOM, ORANGE_EDGE = "#ffc65a", "#e0861a", "#6a3a06"
GREY_TOP, GREY_BOTTOM, GREY_EDGE = "#9aa6b6", "#68768a", "#333d4b"
BLUE_TOP, BLUE_BOTTOM = "#3d6fa3", "#24476e"
PURPLE_TOP, PURPLE_BOTTOM = "#a46ae0", "#5a2f92"
BODY, MUTED, GEM_BLUE = "#e6edf5", "#9fb3c8", "#7fd8ff"

# ---------------------------------------------------------------------------------------
# Sprite recipes

sprites = []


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


def panel(name, w, h, top=NAVY_TOP, bottom=NAVY_BOTTOM, edge=GOLD, radius=22, border=3):
    """A rounded panel with a light band at its top, drawn at its shown size."""
    sprite(name, (w, h), [
        rrect(1, 1, w - 2, h - 2, radius, gradient=grad(1, h - 1, top, bottom), outline={"color": edge, "width": border}),
        rrect(8, 6, w - 16, min(40, h // 4), max(6, radius - 8), fill="#ffffff14"),
    ])


def pill_button(name, w, h, top, bottom, edge):
    sprite(name, (w, h), [
        rrect(1, 1, w - 2, h - 2, h // 2 - 4, gradient=grad(1, h - 1, top, bottom), outline={"color": edge, "width": 3}),
        rrect(10, 6, w - 20, h // 3, h // 6, fill="#ffffff33"),
    ])


# The calendar.
panel("calendar_panel", 920, 480)
sprite("calendar_day", (118, 196), [
    rrect(1, 1, 116, 194, 16, gradient=grad(1, 195, BLUE_TOP, BLUE_BOTTOM), outline={"color": INK, "width": 3}),
    rrect(6, 6, 106, 40, 10, fill="#0a162680"),
])
sprite("calendar_day_today", (118, 196), [
    rrect(1, 1, 116, 194, 16, gradient=grad(1, 195, ORANGE_TOP, ORANGE_BOTTOM), outline={"color": ORANGE_EDGE, "width": 3}),
    rrect(6, 6, 106, 40, 10, fill="#5a36068c"),
])
sprite("calendar_check", (84, 84), [
    circle(42, 42, 40, gradient=grad(2, 82, GREEN_TOP, GREEN_BOTTOM), outline={"color": GREEN_EDGE, "width": 3}),
    poly([(20, 44), (30, 34), (38, 44), (60, 20), (70, 30), (38, 62)], fill="#ffffff"),
])
pill_button("calendar_ok_button", 300, 76, GREEN_TOP, GREEN_BOTTOM, GREEN_EDGE)
pill_button("calendar_double_button", 340, 76, ORANGE_TOP, ORANGE_BOTTOM, ORANGE_EDGE)
sprite("calendar_video_icon", (48, 36), [
    rrect(2, 4, 32, 28, 6, fill="#ffffff", outline={"color": ORANGE_EDGE, "width": 2}),
    poly([(34, 18), (46, 8), (46, 28)], fill="#ffffff", outline={"color": ORANGE_EDGE, "width": 2}),
])

# ---------------------------------------------------------------------------------------
# Screen nodes


def text(term, english, size, bold=False, color=None, align="Center", params=None, auto=None):
    comps = [{"type": "Text", "text": english, "fontSize": size, "alignment": align, "raycastTarget": False}]
    if bold:
        comps[0]["bold"] = True
    if color:
        comps[0]["color"] = color
    if auto:
        comps[0].update({"autoSize": True, "autoSizeMin": auto, "autoSizeMax": size, "wrap": False})
    if params:
        comps.append({"type": "LocalizationParams", "parameters": params})
    if term:
        comps.append({"type": "Localize", "term": term})
    return comps


def plain(value, size, bold=False, color=None, align="Center"):
    """A number or other text that is not a term: the screen's code fills it."""
    return text(None, value, size, bold=bold, color=color, align=align)


def node(name, rect_, components=None, children=None, active=True):
    n = {"name": name}
    if not active:
        n["active"] = False
    n["rect"] = rect_
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def at(x, y, w, h, anchor=(0.5, 0.5), pivot=None):
    r = {"anchor": list(anchor), "size": [w, h], "position": [x, y]}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def image(sprite_name, raycast=False, color=None):
    d = {"type": "Image", "sprite": sprite_name}
    if not raycast:
        d["raycastTarget"] = False
    if color:
        d["color"] = color
    return d


SCREENS = {}

# ---- The daily reward calendar ---------------------------------------------------------

DAY_W, DAY_H, DAY_GAP = 118, 196, 10


def reward_day(i):
    path = "Panel/Days/Day%d" % (i + 1)
    return node("Day%d" % (i + 1), {"size": [DAY_W, DAY_H]},
                [image("calendar_day"),
                 {"type": "RewardDay", "checkmark": path + "/Check", "rewardAmount": path + "/Amount",
                  "dayText": path + "/DayText", "background": path, "daySprite": "calendar_day",
                  "todaySprite": "calendar_day_today"}],
                [node("DayText", at(0, -8, 106, 38, anchor=(0.5, 1), pivot=(0.5, 1)),
                      text("Day", "Day {[DAY_NUMBER]}", 24, bold=True, params={"DAY_NUMBER": str(i + 1)}, auto=14)),
                 node("Gem", at(0, 6, 64, 64), [image("currency_gem")]),
                 node("Amount", at(0, 14, 106, 44, anchor=(0.5, 0), pivot=(0.5, 0)), plain("0", 32, bold=True, color="#ffffff")),
                 node("Check", at(0, 6, 80, 80), [image("calendar_check")])])


SCREENS["reward_calendar_popup"] = {"root": {
    "name": "RewardCalendarPopup", "active": False, "rect": {"stretch": True},
    "components": [
        {"type": "Canvas"}, {"type": "CanvasGroup"},
        {"type": "RewardCalendarPopup", "settings": {"useDimmer": True, "showTopCurrencies": True},
         "dailyRewardOkButton": "Panel/Buttons/Ok", "doubleRewardButton": "Panel/Buttons/Double",
         "rewardDays": ["Panel/Days/Day%d" % (i + 1) for i in range(7)]}],
    "children": [node("Panel", at(0, -30, 920, 480), [image("calendar_panel", raycast=True)], [
        node("Title", {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [-60, 56], "position": [0, -20]},
             text("DailyRewardTitle", "Daily reward", 38, bold=True, color=GOLD, auto=20)),
        node("Subtitle", {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [-80, 34], "position": [0, -76]},
             text("DailyRewardBody", "Come back every day for more gems!", 24, color=BODY, auto=14)),
        node("Days", at(0, 6, 7 * DAY_W + 6 * DAY_GAP, DAY_H),
             [{"type": "HorizontalLayout", "spacing": DAY_GAP, "childAlignment": [0.5, 0.5]}],
             [reward_day(i) for i in range(7)]),
        node("Buttons", at(0, 28, 900, 76, anchor=(0.5, 0), pivot=(0.5, 0)),
             [{"type": "HorizontalLayout", "spacing": 40, "childAlignment": [0.5, 0.5]}], [
                 node("Ok", {"size": [300, 76]}, [image("calendar_ok_button", raycast=True), {"type": "Button"}],
                      [node("Label", {"stretch": True}, text("Collect", "Collect", 30, bold=True, auto=16))]),
                 node("Double", {"size": [340, 76]}, [image("calendar_double_button", raycast=True), {"type": "Button"}],
                      [node("AdIcon", at(34, 0, 48, 36, anchor=(0, 0.5)), [image("calendar_video_icon")]),
                       node("Label", {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-90, 0], "position": [30, 0]},
                            text("CollectDouble", "Collect x2", 30, bold=True, color="#3a2406", auto=16))]),
             ]),
    ])],
}}


def main():
    OUTPUT.json("art/shop.json", {"sprites": sprites})
    for name, screen in SCREENS.items():
        OUTPUT.json("ui/%s.json" % name, screen)


if __name__ == "__main__":
    main()
