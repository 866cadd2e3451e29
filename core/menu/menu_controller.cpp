/*
 * Keeps the stack of visible screens and makes the decoration around them follow the newest one.
 * Showing pushes an entry and hiding removes one; both then run ApplyNewestMenuSettings, which
 * drops dead entries, sets sorting order, decoration and input, and finally notifies the top.
 * Callbacks along the way may show, hide or destroy screens, so the code holds handles and
 * searches the stack again after them. The enter and leave notifications are wired by
 * PrepareScreen when GetMenu first finds a screen.
 */
#include "core/menu/menu_controller.h"

#include <algorithm>

#include "core/currency/animated_currency_controller.h"
#include "core/player/player_data_manager.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/screen.h"

using engine::Handle;

// Both accessors look on the screen's own object and give null when the component is absent, so
// callers check the result.
engine::Canvas* MenuScreen::canvas() const { return GetComponent<engine::Canvas>(); }
engine::CanvasGroup* MenuScreen::canvasGroup() const { return GetComponent<engine::CanvasGroup>(); }

namespace {

// The screen behind a stack entry, or nullptr once it was destroyed.
MenuScreen* ScreenOf(const MenuController::VisibleMenu& e) { return e.gameObject ? e.screen.Get() : nullptr; }

// Runs a notification from a copy: the notification may show or hide screens, which
// may rewire or drop the record it came from.
void Notify(const MenuSettings::OnMenuChange& fn) {
  // A screen that was not wired has an empty function here, and calling an empty std::function
  // throws.
  if (!fn) return;
  MenuSettings::OnMenuChange copy = fn;
  copy();
}

void SetActive(const Handle<engine::GameObject>& g, bool on) {
  if (g) g->SetActive(on);
}

}  // namespace

// ---- Lifecycle -----------------------------------------------------------------------

void MenuController::Awake() {
  // A second controller returns before it touches shared state. Update and OnDestroy make the same
  // comparison, so it stays inert.
  if (instance && instance.Get() != this) {
    engine::Log::Error("MenuController: a second menu controller was created; the first one stays");
    return;
  }
  instance = this;
  visibleMenus.clear();
  BuildLayout();
  PlayerDataManager::menuTimeProbe = [] { return InMenus(); };
}

void MenuController::BuildLayout() {
  if (!menuContainer) {
    engine::Log::Error("MenuController: no menu container; no screen can be shown");
  } else {
    for (const std::string& name : screens) {
      engine::GameObject* screen = engine::UiScreens::Load(name, &menuContainer->transform());
      // ShowScreen returns early for a screen that is already active, so one left active here
      // would be visible without ever getting a stack entry.
      if (screen && screen->activeSelf()) screen->SetActive(false);  // screens wait to be shown
    }
  }
  auto wire = [](const Handle<engine::Button>& button, TopBarButton which) {
    if (button) button->AddListener([which] { OnTopBarButton.Invoke(which); });
  };
  wire(topBuyGemsButton, TopBarButton::BuyGems);
  wire(topBuyCoinsButton, TopBarButton::BuyCoins);
  wire(topBuyChestsButton, TopBarButton::BuyChests);
}

void MenuController::Start() {
  if (exitButton) exitButton->AddListener([] { HideNewestMenu(); });
}

void MenuController::Update() {
  if (instance.Get() != this) return;
  // The back key runs before the empty check, so if it closes the last screen, the default screen
  // appears in the same frame.
  if (engine::Input::GetBackKeyDown()) RunBackKey();
  if (visibleMenus.empty() && defaultScreen) ShowScreen(defaultScreen());
}

void MenuController::OnDestroy() {
  // Destroying a rejected second controller must not clear the instance and probe that belong to
  // the first.
  if (instance.Get() != this) return;
  instance.Reset();
  PlayerDataManager::menuTimeProbe = nullptr;
}

void MenuController::RunBackKey() {
  if (backButtonOverrideAction) {
    // Runs from a copy, because the action may clear or replace the override while it is running.
    auto action = backButtonOverrideAction;
    action();
    return;
  }
  // With a popup over one screen the count is 2 and back hides the popup. With one screen left the
  // fallback runs instead, or that screen is hidden if no fallback is registered.
  if (VisibleCount() == 1 && !backButtonFallbackAction.Empty()) {
    backButtonFallbackAction.Invoke();
    return;
  }
  HideNewestMenu();
}

// What the screens registered, such as defaultScreen and menuTimeScreensUp, stays in place.
void MenuController::ResetStatics() {
  backButtonFallbackAction.Clear();
  backButtonOverrideAction = nullptr;
  instance.Reset();
  PlayerDataManager::menuTimeProbe = nullptr;
}

// ---- The stack -----------------------------------------------------------------------

MenuScreen* MenuController::FindScreen(const std::function<MenuScreen*(engine::GameObject&)>& find) {
  MenuController* c = instance.Get();
  if (!c || !c->menuContainer) return nullptr;
  return find(*c->menuContainer);
}

void MenuController::PrepareScreen(MenuScreen& screen) {
  Handle<MenuScreen> h(&screen);
  // The lambdas live in the screen's own settings, and Notify runs copies of them, so they hold a
  // handle that turns null if the screen is destroyed.
  screen.settings.onEnter = [h] {
    if (MenuScreen* s = h.Get()) s->OnEnter();
  };
  screen.settings.onLeave = [h] {
    if (MenuScreen* s = h.Get()) s->OnLeave();
  };
}

MenuScreen* MenuController::TopMenu() {
  MenuController* c = instance.Get();
  if (!c || c->visibleMenus.empty()) return nullptr;
  return ScreenOf(c->visibleMenus.back());
}

int MenuController::VisibleCount() {
  MenuController* c = instance.Get();
  return c ? static_cast<int>(c->visibleMenus.size()) : 0;
}

MenuScreen* MenuController::ShowScreen(MenuScreen* screen) {
  MenuController* c = instance.Get();
  if (!screen || !c) return screen;
  // A screen already showing is neither pushed twice nor moved to the top, and no notification
  // runs.
  if (screen->gameObject().activeInHierarchy()) return screen;
  if (MenuScreen* top = TopMenu()) Notify(top->settings.onLeave);
  screen->gameObject().SetActive(true);
  if (!instance) return screen;  // the controller went away inside a callback
  instance->visibleMenus.push_back({Handle<engine::GameObject>(&screen->gameObject()), Handle<MenuScreen>(screen)});
  ApplyNewestMenuSettings();
  return screen;
}

MenuScreen* MenuController::HideScreen(MenuScreen* screen) {
  if (!screen || !instance) return screen;
  // The callbacks below may destroy the screen; the handle then makes this return null instead of
  // a dangling pointer.
  Handle<MenuScreen> keep(screen);
  Handle<engine::GameObject> object(&screen->gameObject());
  Notify(screen->settings.onLeave);
  if (object) object->SetActive(false);  // its disable callbacks run here
  RemoveNewestEntry(object);
  // Runs even when a lower screen was hidden: with A below B, hiding A calls B's OnEnter again.
  ApplyNewestMenuSettings();
  return keep.Get();
}

void MenuController::HideNewestMenu() {
  MenuController* c = instance.Get();
  if (!c || c->visibleMenus.empty()) return;
  // Copied because the callbacks may change the vector, which would invalidate a reference to its
  // last entry.
  VisibleMenu top = c->visibleMenus.back();
  if (MenuScreen* s = ScreenOf(top)) Notify(s->settings.onLeave);
  if (top.gameObject) top.gameObject->SetActive(false);  // may show other screens
  // Removed by search, not by popping the back: if hiding B in [A, B] shows C, the stack is [A, B,
  // C] and must become [A, C].
  RemoveNewestEntry(top.gameObject);
  AnimatedCurrencyController::CancelAllAnimations();
  ApplyNewestMenuSettings();
}

void MenuController::RemoveNewestEntry(const Handle<engine::GameObject>& object) {
  MenuController* c = instance.Get();
  if (!c) return;
  auto& stack = c->visibleMenus;
  for (auto it = stack.rbegin(); it != stack.rend(); ++it)
    if (it->gameObject == object) {
      // A reverse iterator's base lies one element further on, so the next one's base is the entry
      // itself. For the last of three, it.base() is end() and this gives index 2.
      stack.erase(std::next(it).base());
      return;
    }
}

int MenuController::GetHighestSortingOrder() {
  int highest = 0;
  if (MenuController* c = instance.Get())
    for (const VisibleMenu& e : c->visibleMenus)
      if (MenuScreen* s = ScreenOf(e))
        if (engine::Canvas* canvas = s->canvas()) highest = std::max(highest, canvas->sortingOrder);
  // The top's own order counts too, so applying again moves a top at 4 to 6. An empty stack gives
  // 2.
  return highest + 2;
}

void MenuController::RenumberSortingOrders() {
  int order = 0;
  for (const VisibleMenu& e : instance->visibleMenus)
    if (MenuScreen* s = ScreenOf(e))
      if (engine::Canvas* canvas = s->canvas()) canvas->sortingOrder = (order += 2);
  engine::Log::Info("Menus: sorting orders numbered again from 2");
}

void MenuController::ApplyNewestMenuSettings() {
  MenuController* c = instance.Get();
  if (!c) return;
  // Must come first: once entries of destroyed screens are gone, the last entry is sure to have a
  // live screen, and top below cannot be null.
  std::erase_if(c->visibleMenus, [](const VisibleMenu& e) { return !ScreenOf(e); });
  if (c->visibleMenus.empty()) return;
  MenuScreen* top = ScreenOf(c->visibleMenus.back());
  const MenuSettings& s = top->settings;

  // At a highest order of 32766 the next would be 32768, past the limit. Three screens then become
  // 2, 4 and 6, and the order is computed afresh as 8.
  if (GetHighestSortingOrder() > kMaxSortingOrder) RenumberSortingOrders();
  int order = GetHighestSortingOrder();
  if (engine::Canvas* canvas = top->canvas()) {
    canvas->overrideSorting = true;
    canvas->sortingOrder = order;
  }

  SetActive(c->bg, s.useBg);
  SetActive(c->sideMenu, s.showSideMenu);
  if (c->sideMenu)
    if (auto* group = c->sideMenu->GetComponent<engine::CanvasGroup>()) group->interactable = !s.dimSideMenu;

  SetActive(c->popupDimmer, s.useDimmer);
  if (c->popupDimmer) {
    if (auto* canvas = c->popupDimmer->GetComponent<engine::Canvas>()) {
      canvas->overrideSorting = true;
      // The step of 2 between screens leaves this slot free: with the top at 6 and the screen
      // below at 4, the dimmer draws at 5.
      canvas->sortingOrder = order - 1;
    }
    if (auto* image = c->popupDimmer->GetComponent<engine::UiImage>()) image->color = s.dimmerColor;
  }

  SetTopMenu(s.showTopCurrencies, s.showTopCurrencyButtons, s.showTopExitButton, false, s.showTopBackground,
             s.showTopChests);

  const size_t n = c->visibleMenus.size();
  // Lower screens are only switched off here. Their alpha and input come back when they become the
  // top, so a screen hidden by hidePrev stays hidden while further popups open above it.
  for (size_t i = 0; i + 1 < n; ++i)
    if (MenuScreen* lower = ScreenOf(c->visibleMenus[i]))
      if (auto* group = lower->canvasGroup()) {
        group->interactable = false;
        if (s.hidePrev) group->alpha = 0;
      }
  if (s.hideOnlyPrev && n >= 2)
    if (MenuScreen* below = ScreenOf(c->visibleMenus[n - 2]))
      if (auto* group = below->canvasGroup()) group->alpha = 0;
  if (auto* group = top->canvasGroup()) {
    group->interactable = true;
    group->alpha = 1;
  }

  OnMenuSettingsApplied.Invoke();

  if (c->mainCanvas) c->mainCanvas->pixelPerfect = s.pixelPerfect;
  // Stays last, since OnEnter may show or hide screens and so run this method again; later steps
  // would overwrite the newer top's state.
  Notify(s.onEnter);
}

// False without a controller or while no screen has registered the check.
bool MenuController::InMenus() { return instance && menuTimeScreensUp && menuTimeScreensUp(); }
