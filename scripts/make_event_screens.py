#!/usr/bin/env python3
"""Writes the screens of the weekly event and the mailbox (data/ui/event_menu.json,
event_info_popup.json, unclaimed_rewards_popup.json, leaderboard_popup.json,
mailbox_popup.json), the mailbox's row template (data/templates/mail_row.json) and their
art (data/art/events.json): the reward track's 15 slots, the wins bar, the defeat
counters, the leaderboard rows and cards, the reward groups of the end-of-run claim.
Every text is a term of data/i18n/.

Run it after changing a layout: python3 scripts/make_event_screens.py [--out DIR]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import content_files as cf  # noqa: E402

OUTPUT = cf.Output("scripts/make_event_screens.py", __doc__)

GOLD = "#f0b43c"
BODY = "#e6edf5"
DIM = "#9fb3c8"
SLOTS = 15
SLOT_W, SLOT_H, SLOT_GAP = 58, 204, 4


# ---- Art -------------------------------------------------------------------------------

def rrect(w, h, radius, colors, outline, width=2, inset=1):
    shape = {"shape": "roundedRect", "rect": [inset, inset, w - 2 * inset, h - 2 * inset], "cornerRadius": radius,
             "outline": {"color": outline, "width": width}}
    if len(colors) == 1:
        shape["fill"] = colors[0]
    else:
        shape["gradient"] = {"type": "linear", "from": [0, inset], "to": [0, h - inset], "colors": colors}
    return shape


def sprite(name, w, h, shapes):
    return {"name": name, "size": [w, h], "pixelsPerUnit": 64, "shapes": shapes}


ART = [
    sprite("event_slot", SLOT_W, SLOT_H, [rrect(SLOT_W, SLOT_H, 10, ["#1f3452", "#14233a"], "#ffffff30")]),
    sprite("event_slot_reached", SLOT_W, SLOT_H, [rrect(SLOT_W, SLOT_H, 10, ["#3a5a2c", "#1f3a1c"], GOLD, 3)]),
    sprite("event_reward_bg", 52, 62, [rrect(52, 62, 8, ["#2b476c", "#1b2f4b"], "#ffffff40")]),
    sprite("event_reward_bg_prime", 52, 62, [rrect(52, 62, 8, ["#ffd46a", "#c7841c"], "#6a3a06")]),
    sprite("event_check", 26, 26, [
        {"shape": "circle", "center": [13, 13], "radius": 12, "fill": "#3fae3a", "outline": {"color": "#ffffff", "width": 2}},
        {"shape": "polygon", "points": [[6, 13], [9, 10], [12, 14], [19, 6], [21, 9], [12, 19]], "fill": "#ffffff"}]),
    sprite("event_lock", 22, 26, [
        {"shape": "capsule", "from": [11, 8], "to": [11, 12], "radius": 6, "fill": "#00000000",
         "outline": {"color": "#c9d6e6", "width": 3}},
        {"shape": "roundedRect", "rect": [2, 11, 18, 14], "cornerRadius": 3, "fill": "#8a98aa",
         "outline": {"color": "#2b3440", "width": 1.5}}]),
    sprite("event_prime_banner", 72, 24, [
        {"shape": "polygon", "points": [[0, 2], [72, 2], [66, 12], [72, 22], [0, 22], [6, 12]], "fill": "#e0861a",
         "outline": {"color": "#6a3a06", "width": 2}}]),
    sprite("event_vip_tag", 40, 18, [rrect(40, 18, 8, ["#b35cff", "#7a2bd0"], "#ffffff60", 1.5)]),
    sprite("event_bar_back", 860, 22, [rrect(860, 22, 10, ["#0a1220"], "#ffffff40")]),
    sprite("event_bar_fill", 860, 22, [rrect(860, 22, 10, ["#ffe066", "#e0a000"], "#8a5a00")]),
    sprite("event_extra_bar_back", 120, 14, [rrect(120, 14, 6, ["#0a1220"], "#ffffff40", 1.5)]),
    sprite("event_extra_bar_fill", 120, 14, [rrect(120, 14, 6, ["#9ff3ff", "#1ea0e6"], "#0a4f8a", 1.5)]),
    sprite("event_panel", 190, 64, [rrect(190, 64, 14, ["#1f3452", "#14233a"], "#ffffff30")]),
    sprite("event_streak", 340, 150, [
        {"shape": "polygon", "points": [[120, 0], [200, 0], [80, 150], [0, 150]], "fill": "#ffffff14"},
        {"shape": "polygon", "points": [[230, 0], [260, 0], [140, 150], [110, 150]], "fill": "#ffffff0c"}]),
    sprite("event_shine", 110, 110, [
        {"shape": "circle", "center": [55, 55], "radius": 54, "gradient": {"type": "radial", "from": [55, 55], "to": [55, 1],
                                                                          "colors": ["#fff2b0d0", "#ffd04000"]}}]),
    # The spark the wins bar throws when a win lands on its slot.
    sprite("event_star_spark", 24, 24, [
        {"shape": "circle", "center": [12, 12], "radius": 11, "gradient": {"type": "radial", "from": [12, 12], "to": [12, 1],
                                                                          "colors": ["#fff2b090", "#ffd04000"]}},
        {"shape": "polygon", "points": [[12, 1], [14.2, 9.8], [23, 12], [14.2, 14.2], [12, 23], [9.8, 14.2], [1, 12], [9.8, 9.8]],
         "gradient": {"type": "radial", "from": [12, 12], "to": [12, 1], "colors": ["#ffffff", "#ffc830"]}}]),
    sprite("leaderboard_row", 600, 44, [rrect(600, 44, 10, ["#1f3452", "#172a43"], "#ffffff28")]),
    sprite("leaderboard_row_self", 600, 44, [rrect(600, 44, 10, ["#3a5f8c", "#27456b"], GOLD, 3)]),
    sprite("leaderboard_card", 290, 86, [rrect(290, 86, 14, ["#2b476c", "#1b2f4b"], GOLD, 2)]),
    sprite("leaderboard_arrow", 22, 26, [
        {"shape": "polygon", "points": [[2, 2], [20, 13], [2, 24]], "fill": GOLD, "outline": {"color": "#6a3a06", "width": 1.5}}]),
    sprite("leaderboard_panel", 980, 600, [rrect(980, 600, 22, ["#22395a", "#152539"], GOLD, 3, 2)]),
    sprite("mail_row", 660, 92, [rrect(660, 92, 14, ["#1f3452", "#172a43"], "#ffffff30")]),
    sprite("mailbox_panel", 760, 560, [rrect(760, 560, 22, ["#22395a", "#152539"], GOLD, 3, 2)]),
    sprite("unclaimed_panel", 820, 520, [rrect(820, 520, 22, ["#22395a", "#152539"], GOLD, 3, 2)]),
    sprite("unclaimed_group", 170, 150, [rrect(170, 150, 14, ["#2b476c", "#1b2f4b"], "#ffffff40")]),
    sprite("unclaimed_mark", 14, 14, [{"shape": "circle", "center": [7, 7], "radius": 6, "fill": GOLD,
                                       "outline": {"color": "#6a3a06", "width": 1.5}}]),
    sprite("info_panel", 700, 400, [rrect(700, 400, 22, ["#22395a", "#152539"], GOLD, 3, 2)]),
]


# ---- Node helpers ------------------------------------------------------------------------

def text(term, english, size, bold=False, color=None, align="Center", params=None, wrap=None):
    comps = [{"type": "Text", "text": english, "fontSize": size, "alignment": align, "raycastTarget": False}]
    if bold:
        comps[0]["bold"] = True
    if color:
        comps[0]["color"] = color
    if wrap is not None:
        comps[0]["wrap"] = wrap
    if params:
        comps.append({"type": "LocalizationParams", "parameters": params})
    if term:
        comps.append({"type": "Localize", "term": term})
    return comps


def plain(english, size, bold=False, color=None, align="Center"):
    """A text the code writes (numbers, names)."""
    return text(None, english, size, bold, color, align)


def image(sprite_name, color=None, raycast=False, extra=None):
    c = {"type": "Image", "sprite": sprite_name, "raycastTarget": raycast}
    if color:
        c["color"] = color
    c.update(extra or {})
    return c


def node(name, rect, components=None, children=None, active=None):
    n = {"name": name, "rect": rect}
    if active is not None:
        n["active"] = active
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def at(anchor, size, pos=(0, 0), pivot=None):
    r = {"anchor": list(anchor), "size": list(size), "position": list(pos)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def span(amin, amax, size=(0, 0), pos=(0, 0), pivot=None):
    r = {"anchorMin": list(amin), "anchorMax": list(amax), "size": list(size), "position": list(pos)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


STRETCH = {"stretch": True}


def button(name, rect, sprite_name, term, english, font=26, extra=None, children=None):
    kids = [node("Label", STRETCH, text(term, english, font, bold=True))] if term else []
    return node(name, rect, [image(sprite_name, raycast=True), {"type": "Button"}] + (extra or []), kids + (children or []))


def screen(name, component, children, settings):
    return {"root": {"name": name, "active": False, "rect": STRETCH,
                     "components": [{"type": "Canvas"}, {"type": "CanvasGroup"},
                                    dict({"type": name, "settings": settings}, **component)],
                     "children": children}}


def close_button(path_parent_size):
    return node("Close", at((1, 1), (56, 56), (-14, -14), (1, 1)),
                [image("menu_close_button", raycast=True), {"type": "Button"}, {"type": "HideMenuButton"}])


# ---- The event screen ----------------------------------------------------------------------

REWARD_PICTURES = {
    "coins": [("Common", "coins_common"), ("Rare", "coins_rare"), ("Epic", "coins_epic")],
    "gems": [("Common", "gems_common"), ("Rare", "gems_rare"), ("Epic", "gems_epic")],
    "chests": [("Lite", "chest_lite"), ("Common", "chest_common"), ("Rare", "chest_rare"), ("Epic", "chest_epic")],
}


def reward_element(path, name, y, prime_bg):
    """One reward of a slot: backgrounds, one picture per type and rarity, amount, marks."""
    me = path + "/" + name
    children = []
    if prime_bg:
        children += [node("BgDefault", at((0.5, 0.5), (52, 62)), [image("event_reward_bg")]),
                     node("BgPrime", at((0.5, 0.5), (52, 62)), [image("event_reward_bg_prime")], active=False)]
    else:
        children.append(node("VipTag", at((0.5, 1), (40, 18), (0, 4), (0.5, 1)), [image("event_vip_tag")],
                             [node("Label", STRETCH, text("VipRow", "VIP", 12, bold=True))]))
    pictures = {}
    for kind, entries in REWARD_PICTURES.items():
        pictures[kind] = []
        for rarity, sprite_name in entries:
            pname = "%s%s" % (kind.capitalize(), rarity)
            children.append(node(pname, at((0.5, 0.5), (44, 36), (0, 6)), [image(sprite_name, extra={"preserveAspect": True})],
                                 active=False))
            pictures[kind].append({"rarity": rarity, "image": "%s/%s" % (me, pname)})
    children.append(node("Amount", at((0.5, 0), (58, 22), (0, 2), (0.5, 0)), plain("0", 17, bold=True)))
    children.append(node("Claimed", at((1, 1), (26, 26), (4, 4), (1, 1)), [image("event_check")], active=False))
    comp = {"type": "EventRewardElement", "textComponent": me + "/Amount", "claimedMarker": me + "/Claimed"}
    comp.update(pictures)
    if prime_bg:
        comp["bgDefault"] = me + "/BgDefault"
        comp["bgPrime"] = me + "/BgPrime"
    else:
        children.append(node("Locked", at((0.5, 0.5), (22, 26)), [image("event_lock")], active=False))
        comp["lockedContainer"] = me + "/Locked"
    return node(name, at((0.5, 1), (52, 62), (0, y), (0.5, 1)), [comp], children)


def slot(track_path, i):
    name = "Slot%d" % (i + 1)
    me = track_path + "/" + name
    content = me + "/Content"
    x = -((SLOTS * SLOT_W + (SLOTS - 1) * SLOT_GAP) / 2) + SLOT_W / 2 + i * (SLOT_W + SLOT_GAP)
    children = [
        node("Unclaimed", STRETCH, [image("event_slot")]),
        node("Claimed", STRETCH, [image("event_slot_reached")], active=False),
        node("WinCount", at((0.5, 1), (56, 30), (0, -4), (0.5, 1)), plain(str(i + 1), 22, bold=True)),
        reward_element(content, "Normal", -36, True),
        reward_element(content, "Vip", -118, False),
        node("PrimeBanner", at((0.5, 1), (72, 24), (0, 14), (0.5, 1)), [image("event_prime_banner")],
             [node("Label", STRETCH, text("EventPrimeBanner", "TOP", 13, bold=True))], active=False),
    ]
    comp = {"type": "EventRewardContainer", "winCountText": content + "/WinCount", "contentContainer": content,
            "unclaimedContainer": content + "/Unclaimed", "claimedContainer": content + "/Claimed",
            "normalRewards": content + "/Normal", "vipRewards": content + "/Vip", "primeBanner": content + "/PrimeBanner",
            "shineContainer": me + "/Shine"}
    return node(name, at((0.5, 0.5), (SLOT_W, SLOT_H), (x, 0)), [comp], [
        node("Content", STRETCH, None, children, active=False),
        node("Shine", at((0.5, 0.5), (110, 110)), [image("event_shine")], active=False),
    ])


def event_menu():
    c = "Content"
    rc = c + "/RewardsContainer"
    track = rc + "/Track"
    bottom = c + "/Bottom"
    buttons = c + "/Buttons"
    comp = {
        "hideWhenLoading": c, "bg": "Bg", "eventNameText": c + "/EventName",
        "leaderboardButton": buttons + "/Leaderboard", "infoButton": buttons + "/Info", "playButton": buttons + "/Play",
        "buyButton": buttons + "/NewRun", "buyPriceText": buttons + "/NewRun/Price/Amount",
        "loadingContainer": "Loading", "rewardsTrack": track, "vipActiveElements": rc + "/VipLabel",
        "progressBarRect": rc + "/Bar", "progressBar": rc + "/Bar/Fill", "defeatCounters": bottom + "/Defeats/Counters",
        "extraWinsContainer": bottom + "/ExtraWins", "extraWinsReachedContainer": bottom + "/ExtraWins/Reached",
        "extraWinsProgress": bottom + "/ExtraWins/Bar/Fill", "extraWinsCountText": bottom + "/ExtraWins/Reached/Count",
        "bgTop": c + "/BgTop", "bgBottom": c + "/BgBottom", "shineMaskTop": c + "/ShineMaskTop",
        "shineMaskBottom": c + "/ShineMaskBottom", "rewardsContainer": rc, "notchLayoutGroup": buttons,
        "defeatedSprite": "gameover_defeat_spent", "undefeatedSprite": "gameover_defeat_free",
        "progressMoveParticleSystem": c + "/WinParticles",
    }
    bar_w = SLOTS * SLOT_W + (SLOTS - 1) * SLOT_GAP
    counters = [node("Defeat%d" % (k + 1), at((0.5, 0.5), (44, 44), (-56 + 56 * k, 0)), [image("gameover_defeat_free")])
                for k in range(3)]
    content_children = [
        node("BgTop", span((0, 1), (1, 1), (0, 236), (0, -150), (0.5, 1)), [image("white", "#13243cd0")]),
        node("BgBottom", {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, -386], "position": [0, -193]},
             [image("white", "#0b1626c0")]),
        node("ShineMaskTop", span((0, 1), (1, 1), (0, 236), (0, -150), (0.5, 1)), None,
             [node("Streak", at((0.5, 0.5), (340, 150), (-443, 0)), [image("event_streak")])]),
        node("ShineMaskBottom", {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, -386], "position": [0, -193]}, None,
             [node("Streak", at((0.5, 0.5), (340, 150), (-443, 0)), [image("event_streak")])]),
        node("EventName", span((0, 1), (1, 1), (-80, 50), (0, -88), (0.5, 1)), plain("", 36, bold=True, color=GOLD)),
        node("RewardsContainer", at((0.5, 1), (bar_w, SLOT_H + 40), (0, -386), (0.5, 0)), None, [
            node("Track", span((0, 1), (1, 1), (0, SLOT_H), (0, 0), (0.5, 1)), None, [slot(track, i) for i in range(SLOTS)]),
            node("VipLabel", at((0, 1), (400, 20), (0, 20), (0, 0)), text("EventVipRow", "Both rows are yours", 15, color=DIM,
                                                                           align="Left"), active=False),
            node("Bar", span((0, 0), (1, 0), (-40, 22), (0, 8), (0.5, 0)), [image("event_bar_back")], [
                node("Fill", STRETCH, [image("event_bar_fill", extra={"imageType": "Filled", "fillMethod": "Horizontal",
                                                                     "fillAmount": 0})])]),
        ]),
        node("Bottom", span((0, 0), (1, 0), (0, 70), (0, 118), (0.5, 0)), None, [
            node("Defeats", at((0.5, 0.5), (360, 70), (-120, 0)), None, [
                node("Label", at((0, 0.5), (170, 40), (0, 0), (0, 0.5)), text("EventDefeats", "Defeats", 22, bold=True,
                                                                               color=BODY, align="Right")),
                node("Counters", at((0.5, 0.5), (180, 50), (90, 0)), None, counters),
            ]),
            node("ExtraWins", at((0.5, 0.5), (190, 64), (210, 0)), [image("event_panel")], [
                node("Label", at((0.5, 1), (180, 26), (0, -4), (0.5, 1)), text("EventExtraWins", "Extra wins", 17, color=BODY)),
                node("Bar", at((0.5, 0), (120, 14), (-24, 10), (0.5, 0)), [image("event_extra_bar_back")], [
                    node("Fill", STRETCH, [image("event_extra_bar_fill", extra={"imageType": "Filled",
                                                                               "fillMethod": "Horizontal", "fillAmount": 0})])]),
                node("Reached", at((1, 0), (52, 34), (-8, 4), (1, 0)), None, [
                    node("Star", at((0.5, 0.5), (34, 34)), [image("currency_star_gold")]),
                    node("Count", STRETCH, plain("", 18, bold=True)),
                ], active=False),
            ], active=False),
        ]),
        node("Buttons", span((0, 0), (1, 0), (0, 80), (0, 24), (0.5, 0)),
             [{"type": "HorizontalLayout", "spacing": 22, "childAlignment": [0.5, 0.5], "padding": [24, 24, 0, 0]}], [
            button("Leaderboard", at((0.5, 0.5), (240, 68)), "widget_button_blue_small", "EventLeaderboard", "Leaderboard", 24),
            button("Info", at((0.5, 0.5), (68, 68)), "info_button", None, None),
            button("Play", at((0.5, 0.5), (260, 76)), "widget_button_green", "Play", "Play", 32),
            button("NewRun", at((0.5, 0.5), (260, 76)), "widget_button_green", None, None, children=[
                node("Label", at((0.5, 1), (250, 40), (0, -2), (0.5, 1)), text("EventNewRun", "New run", 26, bold=True)),
                node("Price", at((0.5, 0), (160, 30), (0, 6), (0.5, 0)), None, [
                    node("Gem", at((0.5, 0.5), (26, 26), (-26, 0)), [image("currency_gem")]),
                    node("Amount", at((0.5, 0.5), (60, 30), (16, 0)), plain("50", 22, bold=True, align="Left")),
                ]),
            ]),
        ]),
        # Moved onto the slot (or the extra-wins panel) a win lands on, above everything else.
        node("WinParticles", at((0.5, 0.5), (24, 24)), [{
            "type": "UiParticles", "sprite": "event_star_spark", "count": 18, "lifetime": [0.5, 0.9],
            "speed": [120, 320], "size": [18, 30], "spin": [-240, 240], "spread": 360, "gravity": 160, "drag": 2.5,
            "endSize": 0.35, "fadeOut": 0.5}]),
    ]
    children = [
        # Below the top bar, which stays in view over the screen.
        node("Bg", {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, -72], "position": [0, -36]},
             [image("white", "#0d1a2b")], active=False),
        node("Content", STRETCH, [{"type": "CanvasGroup"}], content_children),
        node("Loading", at((0.5, 0.5), (400, 60)), text("EventLoading", "Loading the event...", 28, color=BODY), active=False),
    ]
    return screen("EventMenu", comp, children, {"useBg": True, "hidePrev": True, "showTopCurrencies": True,
                                                 "showTopCurrencyButtons": True, "showTopExitButton": True,
                                                 "showTopBackground": True})


# ---- The info popup ---------------------------------------------------------------------------

def event_info_popup():
    return screen("EventInfoPopup", {"textParams": "Panel/Body"}, [
        node("Panel", at((0.5, 0.5), (700, 400)), [image("info_panel", raycast=True)], [
            node("Title", span((0, 1), (1, 1), (-40, 56), (0, -22), (0.5, 1)), text("EventInfoTitle", "The weekly event", 34,
                                                                                     bold=True, color=GOLD)),
            node("Body", {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-80, -200], "position": [0, 10]},
                 text("EventInfo", "{[GAME_MODE]} battles from {[START_TIME]} to {[END_TIME]}.", 24, color=BODY,
                      params={"GAME_MODE": "1vs1", "START_TIME": "", "END_TIME": ""})),
            button("Ok", at((0.5, 0), (220, 68), (0, 30), (0.5, 0)), "widget_button_green_small", "OK", "OK",
                   extra=[{"type": "HideMenuButton"}]),
        ])], {"useDimmer": True})


# ---- The end-of-run claim -------------------------------------------------------------------------

def reward_group(path, name, x, kind, marks=8):
    me = path + "/" + name
    children = [node("Bg", STRETCH, [image("unclaimed_group")])]
    comp = {"type": "EventEndRewards", "animateFrom": me + "/Icon", "countIndicators": me + "/Marks"}
    if kind == "chest":
        children.append(node("Icon", at((0.5, 1), (80, 64), (0, -10), (0.5, 1)), [image("chest_common", extra={"preserveAspect": True})]))
        for k, (rarity, color) in enumerate((("Common", "#c9d6e6"), ("Rare", "#5ab0ff"), ("Epic", "#c77dff"))):
            children.append(node("Count" + rarity, at((0.5, 0), (50, 28), (-52 + 52 * k, 30), (0.5, 0)),
                                 plain("0", 20, bold=True, color=color), active=False))
        comp.update({"chestImage": me + "/Icon", "amountText0": me + "/CountCommon", "amountText1": me + "/CountRare",
                     "amountText2": me + "/CountEpic"})
    else:
        sprite_name = "coins_rare" if kind == "coin" else "gems_rare"
        children.append(node("Icon", at((0.5, 1), (80, 64), (0, -10), (0.5, 1)), [image(sprite_name, extra={"preserveAspect": True})]))
        children.append(node("Amount", at((0.5, 0), (150, 32), (0, 30), (0.5, 0)), plain("0", 24, bold=True)))
        comp["amountText0"] = me + "/Amount"
    children.append(node("Marks", at((0.5, 0), (150, 16), (0, 8), (0.5, 0)),
                         [{"type": "HorizontalLayout", "spacing": 3, "childAlignment": [0.5, 0.5]}],
                         [node("Mark%d" % (k + 1), at((0.5, 0.5), (14, 14)), [image("unclaimed_mark")], active=False)
                          for k in range(marks)]))
    return node(name, at((0.5, 0.5), (170, 150), (x, 0)), [comp], children, active=False)


def unclaimed_rewards_popup():
    p = "Panel"
    normal, vip = p + "/Normal", p + "/Vip"
    comp = {"normalCoinRewards": normal + "/Coins", "normalGemRewards": normal + "/Gems",
            "normalChestRewards": normal + "/Chests", "vipCoinRewards": vip + "/Coins", "vipGemRewards": vip + "/Gems",
            "vipChestRewards": vip + "/Chests", "vipContainer": vip, "claimNormalButton": p + "/Claim",
            "claimVipButton": p + "/ClaimVip"}

    def row(name, y, term, english):
        path = p + "/" + name
        return node(name, at((0.5, 0.5), (780, 170), (0, y)), None, [
            node("Label", at((0, 0.5), (150, 60), (10, 0), (0, 0.5)), text(term, english, 22, bold=True, color=GOLD,
                                                                           align="Left")),
            reward_group(path, "Coins", -120, "coin"), reward_group(path, "Gems", 60, "gem"),
            reward_group(path, "Chests", 240, "chest"),
        ])
    return screen("UnclaimedRewardsPopup", comp, [
        node("Panel", at((0.5, 0.5), (820, 520)), [image("unclaimed_panel", raycast=True)], [
            node("Title", span((0, 1), (1, 1), (-40, 50), (0, -18), (0.5, 1)),
                 text("EventEndRewardsTitle", "Your run's rewards", 32, bold=True, color=GOLD)),
            row("Normal", 95, "EventNormalRow", "Rewards"),
            row("Vip", -80, "EventVipRewardsRow", "VIP rewards"),
            button("Claim", at((0.5, 0), (260, 68), (-140, 22), (0.5, 0)), "widget_button_green_small", "Claim", "Claim", 28),
            button("ClaimVip", at((0.5, 0), (260, 68), (140, 22), (0.5, 0)), "widget_button_blue_small", "ClaimAll",
                   "Claim all", 28),
        ])], {"useDimmer": True})


# ---- The leaderboard --------------------------------------------------------------------------------

ROWS = 10


def entry(path, name, rect, sprite_name, card=False, active=False):
    me = path + "/" + name
    comp = {"type": "LeaderboardEntryElement", "profileImage": me + "/Picture", "flagImage": me + "/Flag",
            "rankText": me + "/Rank", "nameText": me + "/Name", "scoreText": me + "/Score", "arrowContainer": me + "/Self"}
    if card:
        kids = [node("Bg", STRETCH, [image(sprite_name)]),
                node("Picture", at((0, 0.5), (52, 52), (14, -8), (0, 0.5)), [image("menu_profile_default")]),
                node("Flag", at((0, 0.5), (30, 20), (72, -18), (0, 0.5)), [image("menu_flag_unknown")]),
                node("Rank", at((0, 0.5), (10, 10), (0, 0), (0, 0.5)), plain("", 10)),
                node("Name", at((0, 0.5), (150, 30), (72, 6), (0, 0.5)), plain("", 20, bold=True, align="Left")),
                node("Score", at((1, 0.5), (60, 40), (-12, -8), (1, 0.5)), plain("0", 26, bold=True, color=GOLD,
                                                                                 align="Right")),
                node("Self", at((0, 0.5), (22, 26), (-26, 0), (0, 0.5)), [image("leaderboard_arrow")], active=False)]
    else:
        kids = [node("Bg", STRETCH, [image(sprite_name)]),
                node("Self", at((0, 0.5), (22, 26), (-28, 0), (0, 0.5)), [image("leaderboard_arrow")], active=False),
                node("Rank", at((0, 0.5), (56, 36), (8, 0), (0, 0.5)), plain("1", 22, bold=True, color=GOLD)),
                node("Picture", at((0, 0.5), (36, 36), (70, 0), (0, 0.5)), [image("menu_profile_default")]),
                node("Flag", at((0, 0.5), (30, 20), (114, 0), (0, 0.5)), [image("menu_flag_unknown")]),
                node("Name", at((0, 0.5), (320, 36), (156, 0), (0, 0.5)), plain("", 21, align="Left")),
                node("Score", at((1, 0.5), (90, 36), (-14, 0), (1, 0.5)), plain("0", 22, bold=True, align="Right"))]
    return node(name, rect, [comp], kids, active=active)


def leaderboard_popup():
    p = "Panel"
    content = p + "/Content"
    rows = content + "/Rows"
    row_children = []
    for i in range(ROWS):
        row_children.append(entry(rows, "Row%d" % (i + 1), at((0.5, 1), (600, 44), (0, 0), (0.5, 1)), "leaderboard_row"))
    comp = {"loadingContainer": p + "/Loading", "emptyContainer": p + "/Empty", "contentContainer": content,
            "leaderboardElements": rows, "top8Separator": rows + "/Separator",
            "dailyTopContainer": content + "/Daily", "dailyTopPlayer": content + "/Daily/Card",
            "topWinstreakContainer": content + "/Streak", "topWinstreakPlayer": content + "/Streak/Card",
            "timerParams": p + "/Timer", "shareButton": p + "/Share",
            "googlePlayLink": "https://play.google.com/store/apps/details?id=com.treadfire.game",
            "appStoreLink": "https://apps.apple.com/app/treadfire"}
    # The gap between the top five and the rows around the player, shown in that layout only.
    separator = node("Separator", at((0.5, 1), (600, 22), (0, 0), (0.5, 1)), plain("• • •", 18, bold=True, color=DIM),
                     active=False)
    row_children.insert(5, separator)
    return screen("LeaderboardPopup", comp, [
        node("Panel", at((0.5, 0.5), (980, 600)), [image("leaderboard_panel", raycast=True)], [
            node("Title", span((0, 1), (1, 1), (-40, 50), (0, -16), (0.5, 1)),
                 text("LeaderboardTitle", "Event leaderboard", 32, bold=True, color=GOLD)),
            node("Timer", at((0.5, 1), (600, 30), (0, -62), (0.5, 1)),
                 text("LeaderboardTimer", "Ends in {[TIME]}", 20, color=DIM, params={"TIME": ""}), active=False),
            node("Loading", at((0.5, 0.5), (500, 60)), text("LeaderboardLoading", "Loading the standings...", 26, color=BODY),
                 active=False),
            node("Empty", at((0.5, 0.5), (600, 80)), text("LeaderboardEmpty", "No standings yet. Play the event to be the first!",
                                                          24, color=BODY), active=False),
            node("Content", STRETCH, None, [
                node("Rows", at((0, 1), (600, 500), (50, -100), (0, 1)),
                     [{"type": "VerticalLayout", "spacing": 2, "childAlignment": [0.5, 1]}], row_children),
                node("Daily", at((1, 1), (290, 120), (-36, -110), (1, 1)), None, [
                    node("Label", at((0.5, 1), (290, 28), (0, 0), (0.5, 1)), text("LeaderboardDailyTop", "Best of the day", 20,
                                                                                   bold=True, color=GOLD)),
                    entry(content + "/Daily", "Card", at((0.5, 0), (290, 86), (0, 0), (0.5, 0)), "leaderboard_card", card=True,
                          active=True),
                ], active=False),
                node("Streak", at((1, 1), (290, 120), (-36, -250), (1, 1)), None, [
                    node("Label", at((0.5, 1), (290, 28), (0, 0), (0.5, 1)), text("LeaderboardTopStreak", "Longest win streak",
                                                                                   20, bold=True, color=GOLD)),
                    entry(content + "/Streak", "Card", at((0.5, 0), (290, 86), (0, 0), (0.5, 0)), "leaderboard_card", card=True,
                          active=True),
                ], active=False),
            ], active=False),
            button("Share", at((1, 0), (220, 64), (-70, 28), (1, 0)), "widget_button_blue_small", "Share", "Share", 26,
                   children=[node("Icon", at((0, 0.5), (34, 34), (14, 0), (0, 0.5)), [image("menu_icon_share")])]),
            close_button(None),
        ])], {"useDimmer": True})


# ---- The mailbox ------------------------------------------------------------------------------------

def mailbox_popup():
    p = "Panel"
    comp = {"mailboxContainer": p + "/List/Viewport/Rows", "mailItemPrefab": "mail_row", "loadingIndicator": p + "/Loading",
            "notificationText": p + "/Notice"}
    return screen("MailboxPopup", comp, [
        node("Panel", at((0.5, 0.5), (760, 560)), [image("mailbox_panel", raycast=True)], [
            node("Title", span((0, 1), (1, 1), (-40, 56), (0, -20), (0.5, 1)), text("Mailbox", "Mailbox", 34, bold=True, color=GOLD)),
            node("List", {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-60, -120], "position": [0, -30]},
                 [{"type": "ScrollRect", "content": p + "/List/Viewport/Rows", "viewport": p + "/List/Viewport",
                   "horizontal": False, "vertical": True}, image("white", "#00000001", raycast=True)], [
                node("Viewport", STRETCH, None, [
                    node("Rows", span((0, 1), (1, 1), (0, 0), (0, 0), (0.5, 1)),
                         [{"type": "VerticalLayout", "spacing": 10, "childAlignment": [0.5, 1], "fitContent": True}]),
                ]),
            ]),
            node("Notice", at((0.5, 0.5), (600, 60)), plain("", 26, color=BODY)),
            node("Loading", at((0.5, 0.5), (80, 80), (0, -60)), [image("chest_glow", "#ffffff80")], active=False),
            close_button(None),
        ])], {"useDimmer": True})


def mail_row():
    def rt(amin, amax, size, pos, pivot=(0.5, 0.5)):
        return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
                "sizeDelta": list(size), "anchoredPosition": list(pos)}

    def child(name, rect, comps, kids=None):
        n = {"name": name, "components": [rect] + comps}
        if kids:
            n["children"] = kids
        return n

    t = lambda english, size, bold=False, color=None, align="Left": {  # noqa: E731
        "type": "Text", "text": english, "fontSize": size, "alignment": align, "raycastTarget": False, "bold": bold,
        "color": color or "#ffffff"}
    return {
        "name": "MailRow",
        "components": [rt((0.5, 1), (0.5, 1), (660, 92), (0, 0), (0.5, 1)), image("mail_row"),
                       {"type": "MailboxElement", "headerText": "Header", "messageText": "Message", "itemIcon": "Icon",
                        "itemAmountText": "Amount", "claimButton": "Claim"}],
        "children": [
            child("Icon", rt((0, 0.5), (0, 0.5), (64, 56), (16, 0), (0, 0.5)), [image("coin_small", extra={"preserveAspect": True})]),
            child("Amount", rt((0, 0.5), (0, 0.5), (80, 30), (84, -22), (0, 0.5)), [t("0", 20, True, GOLD)]),
            child("Header", rt((0, 0.5), (0, 0.5), (330, 32), (170, 18), (0, 0.5)), [t("", 22, True, GOLD)]),
            child("Message", rt((0, 0.5), (0, 0.5), (330, 32), (170, -18), (0, 0.5)), [t("", 20, False, BODY)]),
            # "Claim" while the mail can be claimed and while its claim waits, "Claimed" after.
            child("Claim", rt((1, 0.5), (1, 0.5), (150, 60), (-16, 0), (1, 0.5)),
                  [image("button_default", raycast=True), {"type": "Button"},
                   {"type": "ToggleButton", "setActiveWhenDefault": ["Claim/Label"], "setActiveWhenDisabled": ["Claim/Label"],
                    "setActiveWhenToggled": ["Claim/Claimed"]}],
                  [child("Label", rt((0, 0), (1, 1), (0, 0), (0, 0)), [t("Claim", 24, True, None, "Center"),
                                                                       {"type": "Localize", "term": "Claim"}]),
                   dict(child("Claimed", rt((0, 0), (1, 1), (-16, 0), (0, 0)),
                              [t("Claimed", 24, True, None, "Center"), {"type": "Localize", "term": "Claimed"}]),
                        active=False)]),
        ],
    }


def main():
    OUTPUT.json("art/events.json", {"sprites": ART})
    OUTPUT.json("ui/event_menu.json", event_menu())
    OUTPUT.json("ui/event_info_popup.json", event_info_popup())
    OUTPUT.json("ui/unclaimed_rewards_popup.json", unclaimed_rewards_popup())
    OUTPUT.json("ui/leaderboard_popup.json", leaderboard_popup())
    OUTPUT.json("ui/mailbox_popup.json", mailbox_popup())
    OUTPUT.json("templates/mail_row.json", mail_row())


if __name__ == "__main__":
    main()
