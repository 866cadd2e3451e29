#!/usr/bin/env python3
"""Writes the screen files of the pause menu and the small popups (data/ui/*.json):
each a dimmed screen with a panel drawn at its size, a title, a body text, an optional
icon and its buttons, every text a term of data/i18n/. The panels and icons are drawn
by scripts/make_widget_art.py.

Run it after changing a layout: python3 scripts/make_popup_screens.py [--out DIR]
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import content_files as cf  # noqa: E402

OUTPUT = cf.Output("scripts/make_popup_screens.py", __doc__)

GOLD = "#f0b43c"
BODY = "#e6edf5"


def text(term, english, size, bold=False, color=None, align="Center", params=None):
    comps = [{"type": "Text", "text": english, "fontSize": size, "alignment": align, "raycastTarget": False}]
    if bold:
        comps[0]["bold"] = True
    if color:
        comps[0]["color"] = color
    if params:
        comps.append({"type": "LocalizationParams", "parameters": params})
    comps.append({"type": "Localize", "term": term})
    return comps


def top(size_y, y, inset=40):
    return {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [-inset, size_y], "position": [0, y]}


def button(name, x, y, size, sprite, term, english, font=28, extra=None):
    return {
        "name": name,
        "rect": {"anchor": [0.5, 0], "pivot": [0.5, 0], "size": list(size), "position": [x, y]},
        "components": [{"type": "Image", "sprite": sprite}, {"type": "Button"}] + (extra or []),
        "children": [{"name": "Label", "rect": {"stretch": True}, "components": text(term, english, font, bold=True)}],
    }


def popup(name, component, title, body, buttons, icon=None, panel=("popup_panel", 640, 400), body_params=None,
          extra_children=None):
    """A dimmed screen: panel, title, optional icon left of the body, buttons at the bottom."""
    sprite, w, h = panel
    children = [{"name": "Title", "rect": top(56, -22), "components": text(title[0], title[1], 34, bold=True, color=GOLD)}]
    body_rect = {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "size": [-80, -200], "position": [0, 14]}
    if icon:
        children.append({"name": "Icon", "rect": {"anchor": [0, 0.5], "pivot": [0, 0.5], "size": [96, 96], "position": [40, 14]},
                         "components": [{"type": "Image", "sprite": icon, "raycastTarget": False}]})
        body_rect = {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5], "size": [-200, -200], "position": [56, 14]}
    children.append({"name": "Body", "rect": body_rect, "components": text(body[0], body[1], 24, color=BODY, params=body_params)})
    children += extra_children or []
    children += buttons
    return {"root": {
        "name": name, "active": False, "rect": {"stretch": True},
        "components": [{"type": "Canvas"}, {"type": "CanvasGroup"}, dict({"type": name, "settings": {"useDimmer": True}}, **component)],
        "children": [{"name": "Panel", "rect": {"anchor": [0.5, 0.5], "size": [w, h]},
                      "components": [{"type": "Image", "sprite": sprite}], "children": children}],
    }}


def ok(name="Ok", hide=True, term="OK", english="OK"):
    return button(name, 0, 30, (220, 68), "widget_button_green_small", term, english,
                  extra=[{"type": "HideMenuButton"}] if hide else None)


def two(left, right):
    """Two buttons side by side: (name, sprite, term, english, hides)."""
    out = []
    for (name, sprite, term, english, hide), x in ((left, -124), (right, 124)):
        out.append(button(name, x, 30, (220, 68), sprite, term, english, extra=[{"type": "HideMenuButton"}] if hide else None))
    return out


SCREENS = {}

SCREENS["pause_menu"] = {"root": {
    "name": "PauseMenu", "active": False, "rect": {"stretch": True},
    "components": [
        {"type": "Canvas"}, {"type": "CanvasGroup"},
        {"type": "PauseMenu", "settings": {"useDimmer": True},
         "resumeButton": "Panel/Resume", "pauseBackToMainButton": "Panel/Resign",
         "pauseSoundToggleButton": "Panel/Sound", "pauseSoundToggleImage": "Panel/Sound/Icon",
         "soundOnImage": "icon_sound_on", "soundOffImage": "icon_sound_off"}],
    "children": [{"name": "Panel", "rect": {"anchor": [0.5, 0.5], "size": [560, 420]},
                  "components": [{"type": "Image", "sprite": "pause_panel"}],
                  "children": [
                      {"name": "Title", "rect": top(60, -26, 200), "components": text("Paused", "Paused", 40, bold=True, color=GOLD)},
                      {"name": "Body", "rect": top(40, -96, 60), "components": text("PauseBody", "The battle waits for you.", 24, color=BODY)},
                      {"name": "Sound", "rect": {"anchor": [1, 1], "pivot": [1, 1], "size": [76, 76], "position": [-18, -18]},
                       "components": [{"type": "Image", "sprite": "widget_round_button"}, {"type": "Button"}],
                       "children": [{"name": "Icon", "rect": {"anchor": [0.5, 0.5], "size": [52, 52]},
                                     "components": [{"type": "Image", "sprite": "icon_sound_on", "raycastTarget": False}]}]},
                      button("Resume", 0, 128, (300, 76), "widget_button_green", "Resume", "Resume", 32),
                      button("Resign", 0, 40, (300, 64), "widget_button_grey", "BackToMenu", "Back to menu", 26),
                  ]}],
}}

SCREENS["need_to_be_online_popup"] = popup(
    "NeedToBeOnlinePopup", {}, ("NoConnectionTitle", "No connection"),
    ("NeedToBeOnline", "You need to be online for this."), [ok()], icon="icon_no_connection")

SCREENS["connection_error_popup"] = popup(
    "ConnectionErrorPopup", {"okButton": "Panel/Ok"}, ("ConnectionErrorTitle", "Connection lost"),
    ("ConnectionErrorBody", "The connection to the game server was lost. Please try again later."),
    [ok(hide=False)], icon="icon_warning")

SCREENS["disk_full_popup"] = popup(
    "DiskFullPopup", {}, ("DiskFullTitle", "Storage full"),
    ("DiskFullBody", "Free some space on your device so the game can save your progress."), [ok()], icon="icon_warning")

SCREENS["version_update_popup"] = popup(
    "VersionUpdatePopup",
    {"updateLink": "Panel/Update", "deviceVersionText": "Panel/DeviceVersion", "serverVersionText": "Panel/ServerVersion"},
    ("UpdateTitle", "Update available"), ("UpdateBody", "This event needs a newer version of the game."),
    two(("Later", "widget_button_blue_small", "Later", "Later", True),
        ("Update", "widget_button_green_small", "UpdateButton", "Update", False)),
    icon="icon_update",
    extra_children=[
        {"name": "DeviceVersion", "rect": {"anchor": [0.5, 0], "pivot": [0.5, 0], "size": [520, 30], "position": [56, 136]},
         "components": text("YourVersion", "Your version: {[VERSION]}", 20, color="#9fb3c8", params={"VERSION": ""})},
        {"name": "ServerVersion", "rect": {"anchor": [0.5, 0], "pivot": [0.5, 0], "size": [520, 30], "position": [56, 108]},
         "components": text("RequiredVersion", "Needed: {[VERSION]}", 20, color="#9fb3c8", params={"VERSION": ""})},
    ])
# The update popup's body sits higher, above its two version lines.
SCREENS["version_update_popup"]["root"]["children"][0]["children"][2]["rect"]["position"] = [56, 40]
SCREENS["version_update_popup"]["root"]["children"][0]["children"][2]["rect"]["size"] = [-200, -250]

SCREENS["whats_new_popup"] = popup(
    "WhatsNewPopup", {"okButton": "Panel/Ok"}, ("WhatsNewTitle", "What's new"),
    ("WhatsNewBody", "New tanks, boosters and events are waiting for you."), [ok(hide=False)], icon="icon_info")

SCREENS["facebook_popup"] = popup(
    "FacebookPopup", {"proceedButton": "Panel/Connect"}, ("FacebookTitle", "Play with friends"),
    ("FacebookBody", "Connect to see how your friends are doing."),
    two(("Later", "widget_button_blue_small", "Later", "Later", True),
        ("Connect", "widget_button_green_small", "Connect", "Connect", True)), icon="icon_friends")

SCREENS["info_popup"] = popup(
    "InfoPopup", {}, ("InfoTitle", "How it works"),
    ("InfoBody", "Win battles to fill your chests, then open them for cards, coins and gems."), [ok()], icon="icon_info")

SCREENS["easter_egg_popup"] = popup(
    "EasterEggPopup", {"okButton": "Panel/Ok"}, ("EasterEggTitle", "You found it!"),
    ("EasterEggBody", "A hidden egg! Here are {[AMOUNT]} coins for sharp eyes."), [ok(hide=False, term="Collect", english="Collect")],
    icon="easter_egg_coins", body_params={"AMOUNT": "25"})
SCREENS["easter_egg_popup"]["root"]["children"][0]["children"][1]["rect"]["size"] = [120, 96]

SCREENS["quit_dialog_popup"] = popup(
    "QuitDialogPopup", {"quitButton": "Panel/Quit", "quitBackButton": "Panel/Back"}, ("QuitTitle", "Quit the game?"),
    ("QuitBody", "Your progress is saved."),
    two(("Back", "widget_button_blue_small", "Back", "Back", False),
        ("Quit", "widget_button_green_small", "Quit", "Quit", False)), icon="icon_quit")

SCREENS["notification_popup"] = popup(
    "NotificationPopup",
    {"registerForNotificationsButton": "Panel/Allow", "dontRegisterForNotificationsButton": "Panel/NoThanks"},
    ("NotificationTitle", "Stay in the loop"), ("NotificationBody", "Get a note when your chests are ready."),
    two(("NoThanks", "widget_button_blue_small", "NoThanks", "No thanks", False),
        ("Allow", "widget_button_green_small", "Allow", "Allow", False)), icon="icon_bell")

SCREENS["generic_popup"] = popup(
    "GenericPopup", {"popupText": "Panel/Body"}, ("NoticeTitle", "Note"), ("NoticeBody", "Something needs your attention."),
    [ok()], icon="icon_info")

SCREENS["game_center_popup"] = popup(
    "GameCenterPopup", {}, ("GameServicesTitle", "Game services"),
    ("GameServicesBody", "Sign in to keep your scores and achievements."), [ok()], icon="icon_trophy_star")


def main():
    for name, screen in SCREENS.items():
        OUTPUT.json("ui/%s.json" % name, screen)


if __name__ == "__main__":
    main()
