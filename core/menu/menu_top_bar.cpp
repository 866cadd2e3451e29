// The top bar: coin, gem and ready-chest counters with their buy buttons, the exit
// button and the bar's background, switched by the top screen's settings; and the
// coin and gem flights that land on its counters.
#include <climits>
#include <cmath>

#include "core/currency/animated_currency_controller.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace {

// Whole bars in a progress fraction; nothing for a bar that is not a number.
int WholeBars(float fraction) {
  if (!std::isfinite(fraction) || fraction <= 0) return 0;
  double bars = std::floor(static_cast<double>(fraction));
  return bars >= INT_MAX / 2 ? INT_MAX / 2 : static_cast<int>(bars);
}

template <typename T>
void SetObjectActive(const engine::Handle<T>& h, bool on) {
  if (h) h->gameObject().SetActive(on);
}

// The pill a counter sits on is its parent's image: it shows only with the counter, so
// a screen that hides the currencies (the battle) keeps no empty pills on top.
template <typename T>
void SetPillShown(const engine::Handle<T>& counter, bool on) {
  if (!counter) return;
  engine::Transform* parent = counter->transform().parent();
  if (!parent) return;
  if (auto* pill = parent->gameObject().template GetComponent<engine::UiImage>()) pill->SetEnabled(on);
}

}  // namespace

int MenuController::ReadyChestCount() {
  // A bar the catalogue gives no points for reads as 0 (never a division by zero).
  return WholeBars(PlayerDataManager::GetChestProgressPercentage(ChestProgressionType::Pvp)) +
         WholeBars(PlayerDataManager::GetChestProgressPercentage(ChestProgressionType::Adventure));
}

void MenuController::UpdateTopMenu() {
  MenuController* c = instance.Get();
  if (!c) return;
  if (c->topTotalCoinsText) c->topTotalCoinsText->Init(PlayerDataManager::GetCoins(), 0);
  if (c->topTotalGemsText) c->topTotalGemsText->Init(PlayerDataManager::GetGems(), 0);
  if (c->topTotalChestsText) c->topTotalChestsText->Init(ReadyChestCount(), 0);
}

void MenuController::SetTopMenu(bool currenciesEnabled, bool currencyButtonsEnabled, bool exitButtonEnabled,
                                bool /*subContainerEnabled*/, bool bgEnabled, bool chestsEnabled) {
  MenuController* c = instance.Get();
  if (!c) return;
  if (currenciesEnabled) UpdateTopMenu();
  SetObjectActive(c->topTotalCoinsText, currenciesEnabled);
  SetObjectActive(c->topTotalCoinsImage, currenciesEnabled);
  SetObjectActive(c->topTotalGemsText, currenciesEnabled);
  SetObjectActive(c->topTotalGemsImage, currenciesEnabled);
  SetPillShown(c->topTotalCoinsText, currenciesEnabled);
  SetPillShown(c->topTotalGemsText, currenciesEnabled);
  if (c->exitButton)
    if (engine::Transform* parent = c->exitButton->transform().parent()) parent->gameObject().SetActive(exitButtonEnabled);
  SetActiveCurrencyButtons(currencyButtonsEnabled);
  if (c->topTotalChestsContainer) c->topTotalChestsContainer->SetActive(chestsEnabled);
  if (c->topMenuBg) c->topMenuBg->SetActive(bgEnabled);
}

void MenuController::SetActiveCurrencyButtons(bool active) {
  MenuController* c = instance.Get();
  if (!c) return;
  SetObjectActive(c->topBuyGemsButton, active);
  SetObjectActive(c->topBuyCoinsButton, active);
}

engine::Canvas* MenuController::MainCanvas() { return instance ? instance->mainCanvas.Get() : nullptr; }
engine::Camera* MenuController::UICamera() { return instance ? instance->uiCamera.Get() : nullptr; }

engine::Vec3 MenuController::TotalCoinsPositionViewport() {
  if (!instance || !instance->topTotalCoinsTarget) return {};
  return instance->topTotalCoinsTarget->ViewportPosition();
}

engine::Vec3 MenuController::TotalGemsPositionViewport() {
  if (!instance || !instance->topTotalGemsTarget) return {};
  return instance->topTotalGemsTarget->ViewportPosition();
}

void MenuController::AnimateCurrency(CurrencyType currency, int amount, engine::Vec3 from, int stackSize) {
  if (currency != CurrencyType::Coins && currency != CurrencyType::Gems) return;
  // World to viewport through the UI camera; with none the point is taken as a viewport
  // point already.
  engine::Vec3 fromViewport = from;
  if (engine::Camera* camera = UICamera()) fromViewport = camera->WorldToViewportPoint(from);
  if (currency == CurrencyType::Gems) {
    AnimatedCurrencyController::AnimateGems(amount, fromViewport, TotalGemsPositionViewport(), stackSize, nullptr,
                                            [](int n) {
                                              if (instance && instance->topTotalGemsText) instance->topTotalGemsText->Tick(n);
                                            });
  } else {
    AnimatedCurrencyController::AnimateCoins(amount, fromViewport, TotalCoinsPositionViewport(), stackSize, nullptr,
                                             [](int n) {
                                               if (instance && instance->topTotalCoinsText) instance->topTotalCoinsText->Tick(n);
                                             },
                                             true);
  }
}
