#!/usr/bin/env python3
"""Writes the screen files of the settings screen, the language list and the name entry
with its refusal notice (data/ui/*.json), in the look of the other popups (panels and
buttons of scripts/make_widget_art.py); every text is a term of data/i18n/.

Run it after changing a layout: python3 scripts/make_settings_screens.py [--out DIR]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import content_files as cf  # noqa: E402
import make_popup_screens as ps  # noqa: E402

OUTPUT = cf.Output("scripts/make_settings_screens.py", __doc__)

ROW_W, ROW_H = 340, 64


def at(x, y, w, h, anchor=(0.5, 1), pivot=(0.5, 1)):
    return {"anchor": list(anchor), "pivot": list(pivot), "size": [w, h], "position": [x, y]}


def wide(name, x, y, sprite, term, english, extra=None, children=None, font=26):
    return {
        "name": name, "rect": at(x, y, ROW_W, ROW_H),
        "components": [{"type": "Image", "sprite": sprite}, {"type": "Button"}] + (extra or []),
        "children": children or [{"name": "Label", "rect": {"stretch": True},
                                  "components": ps.text(term, english, font, bold=True)}],
    }


def plain(size, align):
    """A text the screen's code fills (the version and id lines, the same in every language)."""
    return {"type": "Text", "text": "", "fontSize": size, "alignment": align, "raycastTarget": False, "color": ps.BODY}


def label(name, term, english, font=26, active=True):
    node = {"name": name, "rect": {"stretch": True}, "components": ps.text(term, english, font, bold=True)}
    if not active:
        node["active"] = False
    return node


def toggle(name, x, y, default_term, default_en, toggled_term, toggled_en):
    """A three-state button whose label follows its state."""
    return {
        "name": name, "rect": at(x, y, ROW_W, ROW_H),
        "components": [{"type": "Image", "sprite": "button_default"}, {"type": "Button"},
                       {"type": "ToggleButton", "setActiveWhenDefault": ["Panel/" + name + "/Off"],
                        "setActiveWhenToggled": ["Panel/" + name + "/On"], "setActiveWhenDisabled": ["Panel/" + name + "/Off"]}],
        "children": [label("Off", default_term, default_en), label("On", toggled_term, toggled_en, active=False)],
    }


def settings_menu():
    left, right = -182, 182
    rows = [-96, -176, -256]
    children = [
        {"name": "Title", "rect": ps.top(56, -22), "components": ps.text("Settings", "Settings", 34, bold=True, color=ps.GOLD)},
        {"name": "Sound", "rect": at(left, rows[0], ROW_W, ROW_H),
         "components": [{"type": "Image", "sprite": "widget_button_blue_small"}, {"type": "Button"}],
         "children": [
             {"name": "Icon", "rect": {"anchor": [0, 0.5], "pivot": [0, 0.5], "size": [48, 48], "position": [16, 0]},
              "components": [{"type": "Image", "sprite": "icon_sound_on", "raycastTarget": False}]},
             {"name": "Label", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-80, 0], "position": [30, 0]},
              "components": ps.text("Sound", "Sound", 26, bold=True)}]},
        wide("Name", left, rows[1], "widget_button_blue_small", "ChangeName", "Change name"),
        wide("Language", left, rows[2], "widget_button_blue_small", "Language", "Language"),
        wide("CloudSave", right, rows[0], "widget_button_blue_small", "CloudSave", "Cloud save"),
        toggle("GameServices", right, rows[1], "SignIn", "Sign in", "SignOut", "Sign out"),
        toggle("Social", right, rows[2], "Social", "Friends", "Social", "Friends"),
        {"name": "Version", "rect": {"anchor": [0, 0], "pivot": [0, 0], "size": [300, 32], "position": [30, 104]},
         "components": [plain(20, "Left")]},
        {"name": "Id", "rect": {"anchor": [0, 0], "pivot": [0, 0], "size": [300, 32], "position": [30, 72]},
         "components": [plain(20, "Left")]},
        {"name": "IdCopy", "rect": {"anchor": [0, 0], "pivot": [0, 0], "size": [300, 64], "position": [20, 40]},
         "components": [{"type": "Image", "sprite": "white", "color": "#ffffff00"}, {"type": "Button"},
                        {"type": "TouchAreaButton", "button": "Panel/IdCopy"}]},
        {"name": "CopyHint", "rect": {"anchor": [0, 0], "pivot": [0, 0], "size": [300, 28], "position": [30, 44]},
         "components": ps.text("TapToCopy", "Tap to copy", 18, color=ps.GOLD, align="Left")},
        wide("Privacy", right, 110, "widget_button_grey", "PrivacyPolicy", "Privacy policy", font=22),
        dict(ps.button("Close", right, 30, (ROW_W, ROW_H), "widget_button_green_small", "Close", "Close",
                       extra=[{"type": "HideMenuButton"}])),
    ]
    children[-2]["rect"] = at(right, 110, ROW_W, ROW_H, anchor=(0.5, 0), pivot=(0.5, 0))
    children[-1]["rect"] = at(right, 30, ROW_W, ROW_H, anchor=(0.5, 0), pivot=(0.5, 0))
    component = {
        "type": "SettingsMenu", "settings": {"useDimmer": True},
        "audioOnIcon": "icon_sound_on", "audioOffIcon": "icon_sound_off",
        "soundToggleButton": "Panel/Sound", "soundToggleImage": "Panel/Sound/Icon",
        "languageButton": "Panel/Language", "getCloudSaveButton": "Panel/CloudSave",
        "nameChangeButton": "Panel/Name", "googlePlayButton": "Panel/GameServices", "facebookButton": "Panel/Social",
        "versionText": "Panel/Version", "idText": "Panel/Id", "copyHelperText": "Panel/CopyHint",
        "idCopyButton": "Panel/IdCopy", "privacyButton": "Panel/Privacy",
    }
    return screen("SettingsMenu", component, children, 820, 560)


def screen(name, component, children, w, h):
    return {"root": {
        "name": name, "active": False, "rect": {"stretch": True},
        "components": [{"type": "Canvas"}, {"type": "CanvasGroup"}, component],
        "children": [{"name": "Panel", "rect": {"anchor": [0.5, 0.5], "size": [w, h]},
                      "components": [{"type": "Image", "sprite": "popup_panel"}], "children": children}],
    }}


LANGUAGES = [("en", "English"), ("de", "Deutsch")]


def language_menu():
    children = [{"name": "Title", "rect": ps.top(56, -22),
                 "components": ps.text("Language", "Language", 34, bold=True, color=ps.GOLD)}]
    for i, (code, name) in enumerate(LANGUAGES):
        children.append({
            "name": "Lang_" + code, "rect": at(0, -100 - i * 84, ROW_W, ROW_H),
            "components": [{"type": "Image", "sprite": "widget_button_blue_small"}, {"type": "Button"},
                           {"type": "TankSetLanguage", "language": code}],
            # a language is named in its own words, the same in every language
            "children": [{"name": "Label", "rect": {"stretch": True},
                          "components": ps.text("LanguageName_" + code, name, 26, bold=True)}]})
    children.append(ps.button("Back", 0, 30, (ROW_W, ROW_H), "widget_button_grey", "Back", "Back"))
    component = {"type": "LanguageMenuPopup", "settings": {"useDimmer": True},
                 "languageSelectionBackButton": "Panel/Back"}
    return screen("LanguageMenuPopup", component, children, 560, 120 + 84 * len(LANGUAGES) + 110)


def name_change():
    field = {
        "name": "Field", "rect": at(0, -110, 460, 72),
        "components": [{"type": "Image", "sprite": "widget_button_grey"},
                       {"type": "InputField", "textComponent": "Panel/Field/Text", "placeholder": "Panel/Field/Placeholder"}],
        "children": [
            {"name": "Placeholder", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-32, 0]},
             "components": [{"type": "Text", "text": "", "fontSize": 28, "alignment": "Center", "raycastTarget": False,
                             "color": "#9aa6b4"}]},
            {"name": "Text", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-32, 0]},
             "components": [{"type": "Text", "text": "", "fontSize": 28, "alignment": "Center", "raycastTarget": False,
                             "bold": True}]}]}
    children = [
        {"name": "Title", "rect": ps.top(56, -22), "components": ps.text("ChangeName", "Change name", 34, bold=True, color=ps.GOLD)},
        field,
        {"name": "Hint", "rect": ps.top(40, -196), "components": ps.text("NameRules", "3 to 16 letters or digits", 22, color=ps.BODY)},
    ]
    children += [
        ps.button("Back", -124, 30, (220, 68), "widget_button_grey", "Back", "Back"),
        ps.button("Ok", 124, 30, (220, 68), "widget_button_green_small", "OK", "OK"),
        ps.button("OkDisabled", 124, 30, (220, 68), "widget_button_grey", "OK", "OK"),
    ]
    children[-1]["components"][1]["interactable"] = False
    children[-1]["active"] = False
    component = {"type": "NameChangePopup", "settings": {"useDimmer": True},
                 "nameChangeField": "Panel/Field", "nameChangePlaceholder": "Panel/Field/Placeholder",
                 "nameChangeOkButton": "Panel/Ok", "nameChangeOkButtonDisabled": "Panel/OkDisabled",
                 "nameChangeBackButton": "Panel/Back"}
    return screen("NameChangePopup", component, children, 620, 360)


def name_not_allowed():
    out = ps.popup("NameNotAllowedPopup", {"okButton": "Panel/Ok", "textComponent": "Panel/Body"},
                   ("NameNotAllowedTitle", "Name not allowed"), ("NameNotAllowed", "{[NAME]} cannot be used."),
                   [ps.ok(hide=False)], icon="icon_warning", body_params={"NAME": ""})
    return out


def page(name, children, active=True):
    node = {"name": name, "rect": {"stretch": True}, "components": [], "children": children}
    if not active:
        node["active"] = False
    return node


def body(name, term, english, y, size=24, color=ps.BODY, active=True):
    node = {"name": name, "rect": ps.top(64, y, inset=80), "components": ps.text(term, english, size, color=color)}
    if not active:
        node["active"] = False
    return node


def date_line(name, y):
    return {"name": name, "rect": ps.top(36, y, inset=80), "components": [plain(24, "Center")]}


def pair(left, right, width=240, label_inset=0):
    """Two buttons side by side, 28 px apart: (name, sprite, term, english). With label_inset,
    each label keeps that much room from its button's sides."""
    x = width // 2 + 14
    buttons = [ps.button(n, bx, 30, (width, 68), sp, t, e) for (n, sp, t, e), bx in ((left, -x), (right, x))]
    if label_inset:
        for b in buttons:
            b["children"][0]["rect"] = {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-2 * label_inset, 0], "position": [0, 0]}
    return buttons


def cloud_save():
    title = {"name": "Title", "rect": ps.top(56, -22), "components": ps.text("CloudSave", "Cloud save", 34, bold=True, color=ps.GOLD)}
    loading = page("Loading", [
        body("Text", "Loading", "Loading…", -110),
        body("Failed", "CloudSaveFailed", "The cloud save could not be loaded.", -180, color=ps.GOLD, active=False),
        ps.button("Cancel", 0, 30, (240, 68), "widget_button_grey", "Cancel", "Cancel")])
    loaded = page("Choice", [
        body("LocalLabel", "CloudSaveLocal", "On this device:", -90),
        date_line("LocalDate", -140),
        body("CloudLabel", "CloudSaveCloud", "In the cloud:", -190),
        date_line("CloudDate", -240)] + pair(("UseLocal", "widget_button_grey_wide", "CloudSaveUseLocal", "Keep device"),
                                             ("UseCloud", "widget_button_green_wide", "CloudSaveUseCloud", "Load cloud"),
                                             width=280, label_inset=16),
        active=False)
    success = page("Success", [body("Text", "CloudSaveLoaded", "The cloud save was loaded.", -130),
                               ps.ok(hide=False)], active=False)
    component = {"type": "CloudSavePopup", "settings": {"useDimmer": True},
                 "cloudSaveLoadingContainer": "Panel/Loading", "cloudSaveLoadedContainer": "Panel/Choice",
                 "cloudSaveLoadedSuccessContainer": "Panel/Success", "cloudSaveFailedText": "Panel/Loading/Failed",
                 "localSaveDateText": "Panel/Choice/LocalDate", "cloudSaveDateText": "Panel/Choice/CloudDate",
                 "cancelCloudSaveButton": "Panel/Loading/Cancel", "useLocalSaveButton": "Panel/Choice/UseLocal",
                 "useCloudSaveButton": "Panel/Choice/UseCloud", "cloudSaveLoadedOkButton": "Panel/Success/Ok"}
    return screen("CloudSavePopup", component, [title, loading, loaded, success], 660, 420)


def cloud_backup():
    def header(name, term, english, active):
        node = {"name": name, "rect": ps.top(56, -22), "components": ps.text(term, english, 34, bold=True, color=ps.GOLD)}
        if not active:
            node["active"] = False
        return node
    children = [
        header("MainHeader", "CloudBackupTitle", "Cloud save found", True),
        page("Main", [body("Text", "CloudBackupBody", "A saved game from the cloud was found. Load it?", -96),
                      date_line("Date", -170)] + pair(("No", "widget_button_grey", "No", "No"),
                                                      ("Yes", "widget_button_green_small", "Yes", "Yes"))),
        header("ConfirmHeader", "CloudBackupConfirmTitle", "Are you sure?", False),
        page("Confirm", [body("Text", "CloudBackupConfirmBody", "The cloud save will not be loaded.", -110)] +
             pair(("No", "widget_button_grey", "No", "No"), ("Yes", "widget_button_green_small", "Yes", "Yes")),
             active=False),
        header("LoadedHeader", "CloudBackupLoadedTitle", "Cloud save loaded", False),
        page("Loaded", [body("Text", "CloudBackupLoadedBody", "Your game was restored from the cloud.", -110),
                        body("Refused", "CloudBackupRefused", "The cloud save is damaged; the game on this device stays.",
                             -110, color=ps.GOLD, active=False),
                        ps.ok(hide=False)], active=False),
    ]
    component = {"type": "CloudBackupPopup", "settings": {"useDimmer": True},
                 "cloudBackupMainHeader": "Panel/MainHeader", "cloudBackupMainContainer": "Panel/Main",
                 "cloudBackupConfirmationHeader": "Panel/ConfirmHeader", "cloudBackupConfirmationContainer": "Panel/Confirm",
                 "cloudBackupLoadedHeader": "Panel/LoadedHeader", "cloudBackupLoadedContainer": "Panel/Loaded",
                 "cloudBackupRefusedText": "Panel/Loaded/Refused", "cloudBackupLoadedText": "Panel/Loaded/Text", "cloudBackupDateText": "Panel/Main/Date",
                 "cloudBackupNoButton": "Panel/Main/No", "cloudBackupYesButton": "Panel/Main/Yes",
                 "cloudBackupConfirmNoButton": "Panel/Confirm/No", "cloudBackupConfirmYesButton": "Panel/Confirm/Yes",
                 "cloudBackupLoadedOkButton": "Panel/Loaded/Ok"}
    return screen("CloudBackupPopup", component, children, 680, 400)


SCREENS = {
    "cloud_save_popup": cloud_save(),
    "cloud_backup_popup": cloud_backup(),
    "settings_menu": settings_menu(),
    "language_menu_popup": language_menu(),
    "name_change_popup": name_change(),
    "name_not_allowed_popup": name_not_allowed(),
}


def main():
    for name, data in SCREENS.items():
        OUTPUT.json("ui/%s.json" % name, data)


if __name__ == "__main__":
    main()
