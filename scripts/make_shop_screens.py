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
from art_shapes import Sheet, circle, grad, poly, rect, rrect  # noqa: E402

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

sheet = Sheet()
sprites, sprite = sheet.sprites, sheet.sprite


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

# The shop.
SECTION_W = 900
panel("shop_section_offers", SECTION_W, 400, radius=24)
panel("shop_section_chests", SECTION_W, 380, radius=24)
panel("shop_section_gems", SECTION_W, 220, radius=24)
panel("shop_section_coins", SECTION_W, 360, radius=24)
sprite("shop_item_panel", (206, 300), [
    rrect(1, 1, 204, 298, 18, gradient=grad(1, 299, BLUE_TOP, BLUE_BOTTOM), outline={"color": INK, "width": 3}),
    rrect(8, 6, 190, 60, 12, fill="#ffffff18"),
])
sprite("shop_offer_panel", (206, 330), [
    rrect(1, 1, 204, 328, 18, gradient=grad(1, 329, "#2e4f78", NAVY_BOTTOM), outline={"color": INK, "width": 3}),
])
sprite("shop_gems_panel", (860, 150), [
    rrect(1, 1, 858, 148, 18, gradient=grad(1, 149, PURPLE_TOP, PURPLE_BOTTOM), outline={"color": INK, "width": 3}),
    rrect(10, 6, 840, 44, 12, fill="#ffffff22"),
])
pill_button("shop_button", 180, 64, GREEN_TOP, GREEN_BOTTOM, GREEN_EDGE)
pill_button("shop_button_bought", 180, 64, GREY_TOP, GREY_BOTTOM, GREY_EDGE)
pill_button("shop_video_button", 300, 72, ORANGE_TOP, ORANGE_BOTTOM, ORANGE_EDGE)
sprite("shop_alert", (28, 28), [circle(14, 14, 12, fill="#e8412c", outline={"color": "#ffffff", "width": 3})])
sprite("shop_discount_badge", (92, 44), [
    rrect(1, 1, 90, 42, 12, gradient=grad(1, 43, "#ff6a4a", "#c0261a"), outline={"color": "#5a0c06", "width": 2})])
sprite("shop_strike", (80, 6), [rect(0, 1, 80, 4, fill="#e8412c")])
sprite("shop_info_button", (60, 60), [
    circle(30, 30, 28, gradient=grad(2, 58, BLUE_TOP, BLUE_BOTTOM), outline={"color": GOLD, "width": 3}),
    circle(30, 17, 5, fill="#ffffff"), rrect(25, 26, 10, 22, 4, fill="#ffffff")])
# The white card face of the rarity below Common (the shop's large card backgrounds).
sprite("card_bg_lite_big", (240, 330), [
    rrect(2, 2, 236, 326, 16, gradient=grad(0, 330, "#f4f6fa", "#b8c2d0"), outline={"color": INK, "width": 3}),
    rrect(8, 8, 224, 138.6, 12, fill="#ffffff40")])
panel("shop_popup_panel", 760, 460)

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


# ---- The shop ----------------------------------------------------------------------------

SHOP = "ShopMenu"
C = "Viewport/Content/"  # where the sections stand, from the screen's root
ITEM_W, ITEM_H, ITEM_GAP = 206, 300, 12
ROW_W = 4 * ITEM_W + 3 * ITEM_GAP


def section(name, term, english, height, sprite_name, children, header_extra=None):
    head = [node("Header", {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [-160, 50], "position": [0, -10]},
                 text(term, english, 32, bold=True, color=GOLD, auto=18))]
    return node(name, {"size": [SECTION_W, height]}, [image(sprite_name)], head + (header_extra or []) + children)


def row(children, height=ITEM_H):
    return node("Row", at(0, 16, ROW_W, height, anchor=(0.5, 0), pivot=(0.5, 0)),
                [{"type": "HorizontalLayout", "spacing": ITEM_GAP, "childAlignment": [0.5, 1]}], children)


def price_button(path, name="Buy", icon="currency_gem", value="0", sprite_name="shop_button", extra=None):
    return node(name, at(0, 14, 180, 64, anchor=(0.5, 0), pivot=(0.5, 0)),
                [image(sprite_name, raycast=True), {"type": "Button"}],
                [node("Icon", at(30, 0, 40, 40, anchor=(0, 0.5)), [image(icon)]),
                 node("Price", {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-64, 0], "position": [24, 0]},
                      plain(value, 30, bold=True))] + (extra or []))


CHESTS = [("Common", True), ("Common", False), ("Rare", False), ("Epic", False)]


def chest_entry(i, rarity, free):
    path = C + "Chests/Row/Chest%d" % i
    kids = [node("Image", at(0, -52, 160, 129, anchor=(0.5, 1), pivot=(0.5, 1)), [image("chest_" + rarity.lower())]),
            node("Name", at(0, -10, 190, 38, anchor=(0.5, 1), pivot=(0.5, 1)),
                 text("DailyChest" if free else rarity + "Chest", "Daily chest" if free else rarity + " chest", 24,
                      bold=True, auto=14))]
    if free:
        kids += [node("Alert", at(-12, -12, 28, 28, anchor=(1, 1)), [image("shop_alert")]),
                 node("Timer", at(0, 84, 190, 30, anchor=(0.5, 0), pivot=(0.5, 0)), plain("", 22, color=BODY)),
                 node("Over", at(0, 84, 190, 30, anchor=(0.5, 0), pivot=(0.5, 0)),
                      text("DailyChestOver", "No more today", 20, color=MUTED, auto=12), active=False),
                 node("Claimed", at(0, 84, 190, 30, anchor=(0.5, 0), pivot=(0.5, 0)),
                      text("Claimed", "Claimed", 22, color=MUTED, auto=12), active=False),
                 node("Loading", at(0, 84, 190, 30, anchor=(0.5, 0), pivot=(0.5, 0)),
                      text("Loading", "Loading...", 22, color=MUTED, auto=12), active=False),
                 node("Buy", at(0, 14, 180, 64, anchor=(0.5, 0), pivot=(0.5, 0)),
                      [image("shop_button", raycast=True), {"type": "Button"}],
                      [node("AdIcon", at(30, 0, 48, 36, anchor=(0, 0.5)), [image("calendar_video_icon")]),
                       node("Label", {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-70, 0], "position": [28, 0]},
                            text("Free", "Free", 28, bold=True, auto=14))])]
    else:
        kids.append(price_button(path))
    entry = {"rarity": rarity, "image": path + "/Image", "name": path + "/Name", "button": path + "/Buy",
             "graphicButton": path + "/Buy"}
    if not free:
        entry["price"] = path + "/Buy/Price"
    return node("Chest%d" % i, {"size": [ITEM_W, ITEM_H]}, [image("shop_item_panel")], kids), entry


PACKS = [(15, 1500, 0, "Common"), (75, 8000, 500, "Common"), (400, 50000, 6000, "Rare"), (1100, 150000, 25000, "Epic")]


def coin_pack(i, gems, coins, deal, look):
    path = C + "Coins/Row/Pack%d" % i
    kids = [node("Image", at(0, -18, 130, 100, anchor=(0.5, 1), pivot=(0.5, 1)), [image("coins_" + look.lower())]),
            node("Amount", at(0, -120, 190, 40, anchor=(0.5, 1), pivot=(0.5, 1)), plain(str(coins), 30, bold=True, color=GOLD)),
            node("Deal", at(0, -160, 190, 30, anchor=(0.5, 1), pivot=(0.5, 1)),
                 text("CoinPackDeal", "{[AMOUNT]} bonus", 22, bold=True, color=GREEN_TOP, params={"AMOUNT": "+0"}, auto=12)),
            price_button(path)]
    entry = {"gemPrice": gems, "coinAmount": coins, "dealValue": deal, "dealValueText": path + "/Deal",
             "coinAmountText": path + "/Amount", "priceText": path + "/Buy/Price", "button": path + "/Buy",
             "graphicButton": path + "/Buy"}
    return node("Pack%d" % i, {"size": [ITEM_W, ITEM_H - 20]}, [image("shop_item_panel")], kids), entry


chest_nodes, chest_entries = zip(*[chest_entry(i, r, f) for i, (r, f) in enumerate(CHESTS)])
pack_nodes, pack_entries = zip(*[coin_pack(i, *p) for i, p in enumerate(PACKS)])
G = C + "Gems/Tile/"

SCREENS["shop_menu"] = {"root": {
    "name": SHOP, "active": False, "rect": {"stretch": True},
    "components": [
        {"type": "Canvas"}, {"type": "CanvasGroup"},
        {"type": SHOP,
         "settings": {"useBg": True, "hidePrev": True, "showTopCurrencies": True, "showTopCurrencyButtons": True,
                      "showTopExitButton": True, "showTopBackground": True, "showTopChests": True},
         "viewport": "Viewport", "contentContainer": "Viewport/Content",
         "dailyOfferSection": C + "DailyOffers", "chestsSection": C + "Chests", "gemsSection": C + "Gems",
         "coinsSection": C + "Coins", "dailyOfferContainer": C + "DailyOffers/Row", "offerPrefab": "shop_offer_tile",
         "chestItems": list(chest_entries), "chestInfoButton": C + "Chests/Info",
         "dailyChestAlert": C + "Chests/Row/Chest0/Alert", "dailyChestClaimedContainer": C + "Chests/Row/Chest0/Claimed",
         "dailyChestLoadingContainer": C + "Chests/Row/Chest0/Loading",
         "DailyChestAdTimerText": C + "Chests/Row/Chest0/Timer", "DailyChestOverText": C + "Chests/Row/Chest0/Over",
         "dailyGemButton": G + "Watch", "dailyGemClaimedContainer": G + "Claimed", "dailyGemLoadingContainer": G + "Loading",
         "DailyGemAdTimerText": G + "Timer", "DailyGemOverText": G + "Over", "dailyGemNoVideo": G + "Watch/NoVideo",
         "coinItems": list(pack_entries),
         "buttonEnabledSprite": "shop_button", "buttonDisabledSprite": "shop_button_bought"}],
    "children": [node("Viewport", {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-20, -84], "position": [0, -40]},
                      [{"type": "Image", "sprite": "shop_alert", "color": "#ffffff00"}, {"type": "RectMask"},
                       {"type": "ScrollRect", "content": "Viewport/Content", "horizontal": False,
                        "movementType": "Clamped", "inertia": True}],
                      [node("Content", {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 0], "position": [0, 0]},
                            [{"type": "VerticalLayout", "spacing": 18, "padding": [0, 0, 8, 24], "childAlignment": [0.5, 1],
                              "fitContent": True}],
                            [section("DailyOffers", "DailyOffers", "Daily offers", 400, "shop_section_offers",
                                     [node("Row", at(0, 14, ROW_W, 330, anchor=(0.5, 0), pivot=(0.5, 0)),
                                           [{"type": "HorizontalLayout", "spacing": ITEM_GAP, "childAlignment": [0.5, 0.5]}])]),
                             section("Chests", "Chests", "Chests", 380, "shop_section_chests", [row(list(chest_nodes))],
                                     header_extra=[node("Info", at(-20, -6, 60, 60, anchor=(1, 1), pivot=(1, 1)),
                                                        [image("shop_info_button", raycast=True), {"type": "Button"}])]),
                             section("Gems", "FreeGems", "Free gems", 220, "shop_section_gems", [
                                 node("Tile", at(0, 16, 860, 150, anchor=(0.5, 0), pivot=(0.5, 0)), [image("shop_gems_panel")], [
                                     node("Image", at(30, 0, 150, 115, anchor=(0, 0.5), pivot=(0, 0.5)), [image("gems_epic")]),
                                     node("Amount", at(200, 18, 260, 50, anchor=(0, 0.5), pivot=(0, 0.5)),
                                          text("DailyGemsAmount", "{[AMOUNT]} gems", 32, bold=True, color="#ffffff",
                                               params={"AMOUNT": "50"}, auto=16, align="Left")),
                                     node("Timer", at(200, -26, 260, 32, anchor=(0, 0.5), pivot=(0, 0.5)),
                                          plain("", 22, color=BODY, align="Left")),
                                     node("Over", at(200, -26, 260, 32, anchor=(0, 0.5), pivot=(0, 0.5)),
                                          text("DailyGemsOver", "No more today", 22, color=BODY, auto=12, align="Left"), active=False),
                                     node("Claimed", at(200, -26, 260, 32, anchor=(0, 0.5), pivot=(0, 0.5)),
                                          text("Claimed", "Claimed", 22, color=BODY, auto=12, align="Left"), active=False),
                                     node("Loading", at(200, -26, 260, 32, anchor=(0, 0.5), pivot=(0, 0.5)),
                                          text("Loading", "Loading...", 22, color=BODY, auto=12, align="Left"), active=False),
                                     node("Watch", at(-30, 0, 300, 72, anchor=(1, 0.5), pivot=(1, 0.5)),
                                          [image("shop_video_button", raycast=True), {"type": "Button"}], [
                                              node("AdIcon", at(36, 0, 48, 36, anchor=(0, 0.5)), [image("calendar_video_icon")]),
                                              node("Label", {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-90, 0], "position": [30, 0]},
                                                   text("WatchVideo", "Watch video", 26, bold=True, color="#3a2406", auto=14)),
                                              node("NoVideo", {"stretch": True}, [image("shop_video_button", color="#9aa6b6")], [
                                                  node("Label", {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-24, 0]},
                                                       text("NoVideoReady", "No video ready", 24, bold=True, color="#2a2f38", auto=12))],
                                                   active=False)])])]),
                             section("Coins", "Coins", "Coins", 360, "shop_section_coins", [row(list(pack_nodes), ITEM_H - 20)]),
                             ])])],
}}

# One daily offer: a tank's card tile for coins, or a new tank's first card for gems.
T = ""
SCREENS["shop_offer_tile"] = {"root": {
    "name": "OfferTile", "rect": {"size": [ITEM_W, 330]},
    "components": [image("shop_offer_panel"),
                   {"type": "DailyOfferElement", "headerText": "Header", "cardBackgroundImage": "Premium/Background",
                    "chestContainer": "Chest", "currencyContainer": "Currency", "cardContainer": "Card",
                    "cardPrefab": "card_tile", "premiumCardContainer": "Premium", "premiumCardImage": "Premium/Picture",
                    "mainButton": "Buy", "graphicButton": "Buy", "priceContainer": "Buy/Price", "priceText": "Buy/Price/Text",
                    "premiumDiscountContainer": "Discount", "originalPriceText": "Discount/Old",
                    "newPriceText": "Discount/New", "discountText": "Discount/Badge/Text",
                    "purchaseWithGems": "Buy/WithGems", "purchaseWithCoins": "Buy/WithCoins", "purchased": "Buy/Bought"}],
    "children": [
        node("Header", at(0, -6, 196, 34, anchor=(0.5, 1), pivot=(0.5, 1)), plain("", 24, bold=True, color=GOLD)),
        node("Chest", at(0, 20, 160, 220), active=False),
        node("Currency", at(0, 20, 160, 220), active=False),
        node("Card", at(0, 18, 160, 220)),
        node("Premium", at(0, 18, 160, 220), children=[
            node("Background", {"stretch": True}, [image("card_bg_common_big")]),
            node("Picture", at(0, 20, 150, 85), [image("card_big_cobra")]),
            node("New", at(0, 18, 150, 34, anchor=(0.5, 0), pivot=(0.5, 0)),
                 text("NewTankOffer", "New tank!", 24, bold=True, color="#ffffff", auto=12))], active=False),
        node("Buy", at(0, 10, 180, 64, anchor=(0.5, 0), pivot=(0.5, 0)), [image("shop_button", raycast=True), {"type": "Button"}], [
            node("WithGems", at(30, 0, 40, 40, anchor=(0, 0.5)), [image("currency_gem")]),
            node("WithCoins", at(30, 0, 40, 40, anchor=(0, 0.5)), [image("currency_coin")], active=False),
            node("Price", {"stretch": True}, children=[
                node("Text", {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-64, 0], "position": [24, 0]},
                     plain("0", 30, bold=True))]),
            node("Bought", {"stretch": True}, text("Bought", "Bought", 26, bold=True, auto=12), active=False)]),
        node("Discount", {"stretch": True}, children=[
            node("Badge", at(-4, -42, 92, 44, anchor=(1, 1), pivot=(1, 1)), [image("shop_discount_badge")], [
                node("Text", {"stretch": True}, plain("-0%", 24, bold=True))]),
            node("Old", at(-16, 42, 56, 30, anchor=(0.5, 0), pivot=(0.5, 0.5)), plain("0", 22, color="#3a2406"), [
                node("Strike", at(0, 0, 50, 6), [image("shop_strike")])]),
            node("New", at(46, 42, 76, 36, anchor=(0.5, 0), pivot=(0.5, 0.5)), plain("0", 30, bold=True))], active=False),
    ]}}


def notice(name, component, title, body):
    return {"root": {
        "name": name, "active": False, "rect": {"stretch": True},
        "components": [{"type": "Canvas"}, {"type": "CanvasGroup"}, {"type": component, "settings": {"useDimmer": True}}],
        "children": [node("Panel", at(0, -20, 760, 460), [image("shop_popup_panel", raycast=True)], [
            node("Title", {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [-60, 56], "position": [0, -20]},
                 text(title[0], title[1], 34, bold=True, color=GOLD, auto=18))] + body + [
            node("Ok", at(0, 26, 220, 68, anchor=(0.5, 0), pivot=(0.5, 0)),
                 [image("widget_button_green_small", raycast=True), {"type": "Button"}, {"type": "HideMenuButton"}],
                 [node("Label", {"stretch": True}, text("OK", "OK", 28, bold=True))])])]}}


def body_text(term, english, params=None):
    return [node("Body", {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-80, -200], "position": [0, 10]},
                 text(term, english, 24, color=BODY, params=params))]


# The chances of the chest rewards, from the catalogue's roll settings.
def chance_rows():
    catalogue = cf.read_json("data/variables.json")
    rewards = {r.get("rarity"): r for r in catalogue.get("chestRewards", [])}
    rows = []
    for i, rarity in enumerate(["Common", "Rare", "Epic"]):
        r = rewards.get(rarity, {})
        tank = "%d%%" % round(100 * r.get("newTankCardProbability", 0))
        gems = "%d%%" % round(100 * r.get("gemDropProbability", 0))
        rows.append(node(rarity, at(0, 90 - 62 * i, 680, 56), None, [
            node("Chest", at(0, 0, 70, 56, anchor=(0, 0.5), pivot=(0, 0.5)), [image("chest_" + rarity.lower())]),
            node("Text", {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-90, 0], "position": [45, 0]},
                 text("ChestChances", "New tank {[TANK]}, gems {[GEMS]}", 22, color=BODY, align="Left",
                      params={"TANK": tank, "GEMS": gems}, auto=12))]))
    return rows


SCREENS["chest_probability_popup"] = notice("ChestProbabilityPopup", "ChestProbabilityPopup",
                                            ("ChestChancesTitle", "What is inside"), chance_rows())
SCREENS["commercial_break_popup"] = notice("CommercialBreakPopup", "CommercialBreakPopup",
                                           ("CommercialBreakTitle", "Commercial break"),
                                           body_text("CommercialBreakBody", "A short video is coming up."))
SCREENS["video_ad_upgrade_popup"] = notice("VideoAdUpgradePopup", "VideoAdUpgradePopup",
                                           ("VideoUpgradeTitle", "Upgrade by video"),
                                           body_text("VideoUpgradeBody", "Watch a video to upgrade for free."))


def main():
    OUTPUT.json("art/shop.json", {"sprites": sprites})
    for name, screen in SCREENS.items():
        OUTPUT.json("ui/%s.json" % name, screen)


if __name__ == "__main__":
    main()
