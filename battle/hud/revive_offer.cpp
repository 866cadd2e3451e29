// The HUD's game-end routine: the revive offer at the player's death in a PvE battle (or
// the boss-end music when an Adventure boss died). The routine shows RevivePopup with a
// countdown of whole seconds of game time (5, 4, 3, 2, 1 for a five-second offer), one
// "countdown" sound per second, blinking ever faster in the last four; it holds at the
// full length while the shop or the out-of-currency popup is open, and holds while a
// video the player asked for is being shown, so the countdown never closes an offer
// whose video may still pay it. It only sets the battle controller's ReviveTried and
// ReviveUsed; the battle decides after it has ended.
#include <cmath>
#include <memory>

#include "battle/controller/tank_game.h"
#include "battle/hud/game_menu.h"
#include "battle/hud/revive_popup.h"
#include "core/audio/audio_map.h"
#include "core/audio/music_manager.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "rewards/shop/out_of_currency_popup.h"
#include "rewards/shop/shop_menu.h"
#include "services/analytics/tank_analytics.h"
#include "services/sdk/pelmar_ad_client.h"
#include "services/sdk/sdk.h"
#include "vehicles/vehicle.h"

namespace {

constexpr double kEpsilon = 1e-4;
constexpr float kBlinkFloor = 0.1f;
constexpr float kBlinkWindow = 4;
constexpr float kLastLifePause = 1.5f;

// One offer: whether a video asked for is still being shown, and whether the offer has
// closed (a result after that finds the battle already decided).
struct Offer {
  bool videoPending = false;
  bool closed = false;
};

bool ShopOrOutOfCurrencyOpen() {
  auto open = [](engine::Component* c) { return c && c->gameObject().activeInHierarchy(); };
  return open(MenuController::GetMenu<ShopMenu>()) || open(MenuController::GetMenu<OutOfCurrencyPopup>());
}

void BuyWithGems(engine::Handle<TankGame> game) {
  int cost = TankGame::variables().reviveCost;
  if (!PlayerDataManager::TakeGems(cost)) {
    OutOfCurrencyPopup::ShowFor(CurrencyType::Gems);
    return;
  }
  TankPrefs::Save();
  if (TankGame* g = game.Get()) g->ReviveTried = g->ReviveUsed = true;
  MenuController::HideMenu<RevivePopup>();
  TankAnalytics::BoughtWithPremiumCurrency("revive", "revive", cost);
  PelmarAdClient::Instance()->eventLog("User-Processes", "gems", "revive", "");
}

void WatchVideo(engine::Handle<TankGame> game, std::shared_ptr<Offer> offer) {
  if (offer->videoPending || offer->closed) return;
  auto result = [game, offer](bool success, int) {
    offer->videoPending = false;
    TankGame* g = game.Get();
    if (offer->closed || !g) {
      engine::Log::Info("revive video result after the offer closed: the battle has decided");
      return;
    }
    if (success) g->ReviveUsed = true;
    g->ReviveTried = true;
    MenuController::HideMenu<RevivePopup>();
  };
  offer->videoPending = SDK::Instance()->Video(AReward::ADStructure(result, AReward::ADtype::Vides, 0));
}

void SetTextShown(RevivePopup* popup, bool shown) {
  if (engine::Text* t = popup ? popup->reviveSecondsText.Get() : nullptr) t->SetEnabled(shown);
}

}  // namespace

engine::Routine GameMenu::OnGameEnd(TankGame* gamePtr, GameMode) {
  engine::Handle<TankGame> game(gamePtr);
  engine::Handle<GameMenu> self(this);
  if (!gamePtr) co_return;
  if (Vehicle* player = gamePtr->PlayerVehicle(); player && player->CurrentHealth > 0) {
    MusicManager::SetToBossEndMusic();
    co_return;
  }
  SetAlpha(0);
  if (!gamePtr->ReviveTried) {
    const float reviveTime = TankGame::variables().reviveTime;
    auto offer = std::make_shared<Offer>();
    engine::Handle<RevivePopup> popup = MenuController::GetMenu<RevivePopup>();
    if (RevivePopup* p = popup.Get()) {
      if (engine::Button* gems = p->reviveCoinsButton.Get()) {
        gems->RemoveAllListeners();
        gems->AddListener([game] { BuyWithGems(game); });
      }
      if (engine::Button* ads = p->reviveAdsButton.Get()) {
        ads->RemoveAllListeners();
        ads->AddListener([game, offer] { WatchVideo(game, offer); });
        ads->gameObject().SetActive(SDK::Instance()->marReceive->getVideoFlag());
      }
      SetTextShown(p, true);
    }
    MenuController::ShowMenu<RevivePopup>();
    bool blink = false;
    float blinkTime = 0;
    const float blinkInterval = 0.1f;
    double elapsed = 0;
    auto offerOpen = [&] { return game && !game->ReviveTried; };
    while (elapsed < reviveTime - kEpsilon && offerOpen()) {
      int secondsLeft = static_cast<int>(std::ceil(reviveTime - elapsed - kEpsilon));
      if (RevivePopup* p = popup.Get())
        if (engine::Text* t = p->reviveSecondsText.Get()) t->SetText(std::to_string(secondsLeft));
      if (ShopOrOutOfCurrencyOpen()) {
        elapsed = 0;
        co_await engine::NextFrame{};
        continue;
      }
      AudioMap::PlayClipAt("countdown", {0, 0, 0}, AudioMap::instance().uiMixerGroup);
      const double stepEnd = std::min<double>(reviveTime, std::floor(elapsed + kEpsilon) + 1);
      while (elapsed < stepEnd - kEpsilon && offerOpen()) {
        if (ShopOrOutOfCurrencyOpen()) {
          elapsed = 0;
          break;
        }
        if (offer->videoPending) {
          co_await engine::NextFrame{};
          continue;
        }
        float left = reviveTime - static_cast<float>(elapsed);
        if (left < kBlinkWindow) {
          if (blinkTime > std::max(kBlinkFloor, blinkInterval * left)) {
            SetTextShown(popup.Get(), blink);
            blinkTime = 0;
            blink = !blink;
          }
          blinkTime += engine::Time::deltaTime();
        }
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame{};
      }
    }
    offer->closed = true;
    SetTextShown(popup.Get(), true);
    MenuController::HideMenu<RevivePopup>();
  }
  TankGame* g = game.Get();
  if (g && g->AllLivesUsed) co_await engine::WaitForSecondsRealtime{kLastLifePause};
  if (GameMenu* hud = self.Get()) hud->SetAlpha(1);
}
