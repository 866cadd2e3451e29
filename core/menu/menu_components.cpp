/*
 * Builds menu objects from scene and screen data and reacts to one kind of button press. The
 * loader brings a screen file in under its own transform, and the hide button takes the screen
 * around it off the menu stack. The readers turn JSON into a screen's settings and into the
 * controller's flag table. They report bad input through the property context and mostly go on
 * with the next entry, so one load can list several problems. MenuController::Register and
 * MenuBase<T>::Register tie these readers to their property names.
 */
#include "core/menu/menu_components.h"

#include <map>

#include <nlohmann/json.hpp>

#include "core/currency/animated_currency_controller.h"
#include "core/menu/menu_controller.h"
#include "core/types/country_code.h"
#include "engine/core/log.h"
#include "engine/render/sprite_property.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"

// With an empty name nothing is loaded: the error names the object, which stays in the scene
// without its layout.
void UiScreenLoader::Awake() {
  if (screen.empty()) {
    engine::Log::Error("UiScreenLoader: no screen named on " + gameObject().name());
    return;
  }
  engine::UiScreens::Load(screen, &transform());
}

// The button must sit on this same object. Without one the component warns and stays idle, so
// nothing here closes the screen.
void HideMenuButton::Start() {
  auto* button = GetComponent<engine::Button>();
  if (!button) {
    engine::Log::Warning("HideMenuButton: " + gameObject().name() + " has no button");
    return;
  }
  // The listener is stored in the button and may be called after this component is gone, so it
  // holds a handle and checks it instead of capturing this.
  engine::Handle<HideMenuButton> self(this);
  button->AddListener([self] {
    if (!self) return;
    // The screen is looked up at each press, so the button acts on whatever screen it lies in at
    // that moment. Outside a screen the press does nothing. HideScreen also works for a screen
    // that is not the top.
    if (auto* screen = self->GetComponentInParent<MenuScreen>()) MenuController::HideScreen(screen);
  });
}

// Writes only the keys that are present. The rest keep their current values, so { "useBg": true }
// on a fresh screen leaves pixelPerfect at its default of true.
void MenuScreen::ReadSettings(MenuScreen& screen, const nlohmann::json& j, engine::PropertyContext& ctx) {
  MenuSettings& s = screen.settings;
  // Maps each key to a pointer to member, so one lookup serves all the flags. A new bool in
  // MenuSettings needs a line here too, or its key is reported as unknown.
  static const std::map<std::string, bool MenuSettings::*> flags = {
      {"useDimmer", &MenuSettings::useDimmer},
      {"useBg", &MenuSettings::useBg},
      {"hidePrev", &MenuSettings::hidePrev},
      {"hideOnlyPrev", &MenuSettings::hideOnlyPrev},
      {"showTopCurrencies", &MenuSettings::showTopCurrencies},
      {"showTopCurrencyButtons", &MenuSettings::showTopCurrencyButtons},
      {"showTopChests", &MenuSettings::showTopChests},
      {"showTopExitButton", &MenuSettings::showTopExitButton},
      {"showTopSubInfo", &MenuSettings::showTopSubInfo},
      {"showTopBackground", &MenuSettings::showTopBackground},
      {"showSideMenu", &MenuSettings::showSideMenu},
      {"dimSideMenu", &MenuSettings::dimSideMenu},
      {"pixelPerfect", &MenuSettings::pixelPerfect}};
  if (!j.is_object()) {
    ctx.Error("expected an object of menu settings, found " + engine::JsonKind(j));
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    std::string err;
    // The colour is the one setting read here that is not a bool, so it is handled before the
    // table lookup, which would reject its key.
    if (it.key() == "dimmerColor") {
      if (!engine::ReadValue(*it, s.dimmerColor, err)) ctx.Error("dimmerColor: " + err);
      continue;
    }
    auto f = flags.find(it.key());
    if (f == flags.end()) {
      ctx.Error("unknown menu setting '" + it.key() + "'");
      continue;
    }
    if (!engine::ReadValue(*it, s.*(f->second), err)) ctx.Error(it.key() + ": " + err);
  }
}

namespace {

std::shared_ptr<const engine::Sprite> SpriteNamed(const nlohmann::json& j, engine::PropertyContext& ctx) {
  return engine::SpriteByName(j, ctx);
}

// The sprite names in "flagData" (for the link pass).
void FlagDataNames(const nlohmann::json& j, const std::string& path, const engine::ReferenceSink& sink) {
  // This pass only collects names and skips wrong shapes silently; ReadFlagData reports them.
  if (!j.is_object()) return;
  auto names = engine::NamesOf(engine::RefKind::Sprite);
  if (auto u = j.find("unknownFlag"); u != j.end()) names(*u, engine::JsonPath(path, "unknownFlag"), sink);
  if (auto f = j.find("flags"); f != j.end() && f->is_array())
    for (size_t i = 0; i < f->size(); ++i)
      if ((*f)[i].is_object() && (*f)[i].contains("sprite"))
        names((*f)[i]["sprite"], engine::JsonPath(engine::JsonPath(engine::JsonPath(path, "flags"), i), "sprite"), sink);
}

// "flagData": { "unknownFlag": sprite, "flags": [ { "name": "AD", "sprite": ... }, ... ] }
void ReadFlagData(MenuController& c, const nlohmann::json& j, engine::PropertyContext& ctx) {
  if (!j.is_object()) {
    ctx.Error("expected an object with \"unknownFlag\" and \"flags\"");
    return;
  }
  // Starts from an empty table, so reading again replaces the flags instead of appending to them.
  // A value that is not an object has already returned and leaves the old table as it was.
  c.flagData = {};
  // Each sprite's problem names the sprite's own path.
  auto at = [&ctx](const std::string& path) {
    return engine::PropertyContext{ctx.file, path, ctx.self, ctx.root, ctx.problems, ctx.links};
  };
  if (auto u = j.find("unknownFlag"); u != j.end()) {
    engine::PropertyContext sub = at(engine::JsonPath(ctx.path, "unknownFlag"));
    c.flagData.unknownFlag = SpriteNamed(*u, sub);
  }
  if (auto f = j.find("flags"); f != j.end()) {
    if (!f->is_array()) {
      ctx.Error("flags: expected an array");
      return;
    }
    // Too many flags is reported once for the whole array, and the loop still runs, so problems in
    // single entries are listed as well.
    if (f->size() > static_cast<size_t>(kCountryCodeCount))
      ctx.Error("flags: " + std::to_string(f->size()) + " flags for " + std::to_string(kCountryCodeCount) + " countries");
    for (size_t i = 0; i < f->size(); ++i) {
      const auto& entry = (*f)[i];
      // The order of these tests matters: operator[] on a const JSON object does not check for a
      // missing key, so contains comes first, and is_string keeps the get below from throwing.
      if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() || !entry.contains("sprite")) {
        ctx.Error("flags: each flag is { \"name\": text, \"sprite\": sprite }");
        continue;
      }
      // The table is indexed by CountryCode value: entry i is the flag of country i.
      std::string name = entry["name"].get<std::string>();
      // The index is compared with the country count before the cast, so no CountryCode is made
      // from a value past the end. Such an entry gets an empty expected name.
      std::string_view expected = i < static_cast<size_t>(kCountryCodeCount)
                                      ? EnumName(static_cast<CountryCode>(static_cast<int>(i)))
                                      : std::string_view();
      // A wrong name is reported but the entry is still stored under the name from the data, so it
      // keeps its slot in the table.
      if (name != expected)
        ctx.Error("flags/" + std::to_string(i) + ": expected the flag of '" + std::string(expected) +
                  "' here (the flags follow the CountryCode order), found '" + name + "'");
      engine::PropertyContext sub = at(engine::JsonPath(engine::JsonPath(engine::JsonPath(ctx.path, "flags"), i), "sprite"));
      c.flagData.flags.push_back({name, SpriteNamed(entry["sprite"], sub)});
    }
  }
}

}  // namespace

// The strings are the keys used in the Menu scene's data, so renaming one means changing that data
// too. The static hooks, such as defaultScreen, are absent because code sets them.
void MenuController::Register() {
  auto type = engine::ComponentRegistry::Register<MenuController>("MenuController");
  type.Field("profilePictureAddress", &MenuController::profilePictureAddress)
      .Field("screens", &MenuController::screens, engine::RefKind::Screen)
      .Field("mainCanvas", &MenuController::mainCanvas)
      .Field("uiCamera", &MenuController::uiCamera)
      .Field("menuContainer", &MenuController::menuContainer)
      .Field("popupDimmer", &MenuController::popupDimmer)
      .Field("bg", &MenuController::bg)
      .Field("sideMenu", &MenuController::sideMenu)
      .Field("topMenuContainer", &MenuController::topMenuContainer)
      .Field("topMenuBg", &MenuController::topMenuBg)
      .Field("topTotalGemsText", &MenuController::topTotalGemsText)
      .Field("topTotalGemsImage", &MenuController::topTotalGemsImage)
      .Field("topTotalGemsTarget", &MenuController::topTotalGemsTarget)
      .Field("topBuyGemsButton", &MenuController::topBuyGemsButton)
      .Field("topTotalCoinsText", &MenuController::topTotalCoinsText)
      .Field("topTotalCoinsImage", &MenuController::topTotalCoinsImage)
      .Field("topTotalCoinsTarget", &MenuController::topTotalCoinsTarget)
      .Field("topBuyCoinsButton", &MenuController::topBuyCoinsButton)
      .Field("topTotalChestsContainer", &MenuController::topTotalChestsContainer)
      .Field("topTotalChestsText", &MenuController::topTotalChestsText)
      .Field("topBuyChestsButton", &MenuController::topBuyChestsButton)
      .Field("exitButton", &MenuController::exitButton);
  // The sprite names lie nested inside this value, so the link pass needs FlagDataNames to find
  // them. The default picture below is a single name, for which the reference kind is enough.
  type.Property("flagData", ReadFlagData, FlagDataNames);
  type.Property("defaultProfilePicture", [](MenuController& c, const nlohmann::json& j, engine::PropertyContext& ctx) {
    c.defaultProfilePicture = SpriteNamed(j, ctx);
  }, engine::RefKind::Sprite);
}
