/*
 * Runs the classic mode menu: level buttons that choose or buy a level, and the boss rush entry. A
 * ClassicModeButton takes its lock state and score from PlayerDataManager; Choose goes on to the
 * garage for an open level and to TryUnlock for a locked one, whose success callback unlocks,
 * saves and updates the display. Boss rush starts free or after a payment through static methods,
 * which reach the menu by way of instance. Both routes set SelectedGameMode before GarageMenu is
 * shown.
 */
#include "menus/classic/classic_mode_menu.h"

#include <string>

#include <nlohmann/json.hpp>

#include "core/audio/audio_map.h"
#include "core/catalogue/variables.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/tween/easing.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/localize.h"
#include "engine/ui/text.h"
#include "menus/garage/garage_menu.h"
#include "menus/loading/loading_screen.h"
#include "rewards/shop/out_of_currency_popup.h"
#include "services/analytics/tank_analytics.h"
#include "services/sdk/pelmar_ad_client.h"

namespace {

void Show(engine::GameObject* g, bool on) {
  if (g) g->SetActive(on);
}

// The pointer goes straight into the levels list and is null for an index outside it, so callers
// test it.
const Variables::Level* LevelAt(int index) {
  const auto& levels = Variables::instance().levels;
  if (index < 0 || index >= static_cast<int>(levels.size())) return nullptr;
  return &levels[static_cast<size_t>(index)];
}

}  // namespace

// ---- ClassicModeButton ----------------------------------------------------------------------

engine::CanvasGroup* ClassicModeButton::ScoreGroup() const {
  return scoreText ? scoreText->GetComponent<engine::CanvasGroup>() : nullptr;
}

// Takes the first canvas group found from the score text down that isn't the text's own, or null
// when there is no such group.
engine::CanvasGroup* ClassicModeButton::BackgroundGroup() const {
  if (!scoreText) return nullptr;
  engine::CanvasGroup* own = ScoreGroup();
  for (engine::CanvasGroup* group : scoreText->gameObject().GetComponentsInChildren<engine::CanvasGroup>(true))
    if (group != own) return group;
  return nullptr;
}

void ClassicModeButton::Start() {
  const Variables::Level* level = LevelAt(index());
  if (!level) {
    engine::Log::Error("ClassicModeButton: no classic level " + std::to_string(index()));
    return;
  }
  price_ = level->price;
  // Keeps the listeners from being added twice, which would make one tap run Choose or TryUnlock
  // twice. They capture a handle, so a call after this component is gone does nothing.
  if (!wired_) {
    wired_ = true;
    engine::Handle<ClassicModeButton> self(this);
    if (button) button->AddListener([self] {
      if (ClassicModeButton* b = self.Get()) b->Choose();
    });
    if (unlockButton) unlockButton->AddListener([self] {
      if (ClassicModeButton* b = self.Get()) b->TryUnlock();
    });
  }
  if (coinMultiplierText)
    if (auto* params = coinMultiplierText->GetComponent<engine::LocalizationParams>())
      params->SetParameterValue("AMOUNT", std::to_string(level->coinsPerScore) + "X");
  Refresh();
}

void ClassicModeButton::OnEnable() { Refresh(); }

// Shows either the unlock button or the score, by the current lock state. It also puts back the
// interactable flag and the alphas that TryUnlock and UnlockAnimation change, so a button enabled
// again doesn't stay faded or dead.
void ClassicModeButton::Refresh() {
  if (!LevelAt(index())) return;
  bool locked = PlayerDataManager::LevelLocked(index());
  if (unlockButton) {
    Show(&unlockButton->gameObject(), locked);
    unlockButton->interactable = true;
    if (auto* group = unlockButton->GetComponent<engine::CanvasGroup>()) group->alpha = 1;
  }
  if (unlockPriceText) unlockPriceText->SetText(std::to_string(LevelAt(index())->price));
  if (scoreText) {
    Show(&scoreText->gameObject(), !locked);
    scoreText->SetText(std::to_string(PlayerDataManager::GetLeaderboardScore(leaderboard)));
  }
  if (!locked) {
    if (engine::CanvasGroup* g = ScoreGroup()) g->alpha = 1;
    if (engine::CanvasGroup* g = BackgroundGroup()) g->alpha = 1;
  }
}

void ClassicModeButton::Choose() {
  if (PlayerDataManager::LevelLocked(index())) {
    TryUnlock();
    return;
  }
  // The garage is shown last, so the mode and level are already set when it opens.
  PlayerDataManager::SelectedGameMode = GameMode::Classic;
  PlayerDataManager::SetSelectedLevel(index(), GameMode::Classic);
  MenuController::HideMenu<ClassicModeMenu>();
  MenuController::ShowMenu<GarageMenu>();
}

// Buys the level. A cleared interactable flag marks a payment in progress, so a second tap returns
// early. The failure callback sets it again, while after success UnlockAnimation or Refresh hides
// the button.
void ClassicModeButton::TryUnlock() {
  if (!PlayerDataManager::LevelLocked(index())) return;
  if (unlockButton) {
    if (!unlockButton->interactable) return;  // a purchase is on its way
    unlockButton->interactable = false;
  }
  engine::Handle<ClassicModeButton> self(this);
  // Level and price are copied for the callbacks, so a purchase is still recorded if this
  // component has gone; only the display needs the handle.
  int level = index();
  // Read again from the level, as Refresh does for the label; price_ from Start serves only when
  // the level isn't found.
  int price = LevelAt(level) ? LevelAt(level)->price : price_;
  PlayerDataManager::OnTransaction(
      CurrencyType::Coins, price,
      [self, level, price] {
        // The unlock comes first: the saves have to contain it, and Refresh reads the lock state
        // to choose what to show.
        PlayerDataManager::UnlockLevel(level);
        TankPrefs::Save();
        TankPrefs::SaveAndSendToCloud(true);
        TankAnalytics::BoughtWithSoftCurrency("level", "level" + std::to_string(level), price);
        MenuController::UpdateTopMenu();
        // The animation needs an active, enabled button; otherwise Refresh sets the final state at
        // once.
        if (ClassicModeButton* b = self.Get(); b && b->isActiveAndEnabled()) b->StartRoutine(b->UnlockAnimation());
        else if (b) b->Refresh();
      },
      [self] {
        OutOfCurrencyPopup::ShowFor(CurrencyType::Coins);
        if (ClassicModeButton* b = self.Get(); b && b->unlockButton) b->unlockButton->interactable = true;
      });
}

// Fades the unlock button out, then the score and its background in, with one easing step per
// frame and kFadeSeconds for each half.
engine::Routine ClassicModeButton::UnlockAnimation() {
  AudioMap::PlayClipAt("levelUnlock", {}, AudioMap::instance().uiMixerGroup);
  engine::CanvasGroup* fading = unlockButton ? unlockButton->GetComponent<engine::CanvasGroup>() : nullptr;
  for (float t = 0; t < kFadeSeconds; t += engine::Time::deltaTime()) {
    if (fading) fading->alpha = engine::Easing::EaseOutExpo(1, 0, t / kFadeSeconds);
    co_await engine::NextFrame{};
  }
  if (unlockButton) unlockButton->gameObject().SetActive(false);
  engine::CanvasGroup* score = ScoreGroup();
  engine::CanvasGroup* background = BackgroundGroup();
  if (score) score->alpha = 0;
  if (background) background->alpha = 0;
  if (scoreText) {
    scoreText->SetText(std::to_string(PlayerDataManager::GetLeaderboardScore(leaderboard)));
    scoreText->gameObject().SetActive(true);
  }
  for (float t = 0; t < kFadeSeconds; t += engine::Time::deltaTime()) {
    float a = engine::Easing::EaseInExpo(0, 1, t / kFadeSeconds);
    if (score) score->alpha = a;
    if (background) background->alpha = a;
    co_await engine::NextFrame{};
  }
  // The loop ends once t reaches kFadeSeconds, without a step at the end value, so alpha is set to
  // 1 here.
  if (score) score->alpha = 1;
  if (background) background->alpha = 1;
}

void ClassicModeButton::Register() {
  engine::ComponentRegistry::Register<ClassicModeButton>("ClassicModeButton")
      .Property("leaderboard",
                [](ClassicModeButton& b, const nlohmann::json& j, engine::PropertyContext& ctx) {
                  // A value that is not a string or not a known name is reported together with the
                  // accepted names.
                  if (!j.is_string() || !EnumFromName(j.get<std::string>(), b.leaderboard))
                    ctx.Error("expected one of " + EnumNameList<LeaderboardID>());
                })
      .Field("button", &ClassicModeButton::button)
      .Field("scoreText", &ClassicModeButton::scoreText)
      .Field("unlockButton", &ClassicModeButton::unlockButton)
      .Field("unlockPriceText", &ClassicModeButton::unlockPriceText)
      .Field("coinMultiplierText", &ClassicModeButton::coinMultiplierText);
}

// ---- ClassicModeMenu ------------------------------------------------------------------------

void ClassicModeMenu::Awake() {
  instance = this;
  // Both buttons share one handler, which decides between free and paid when pressed.
  if (bossRushButton) bossRushButton->AddListener(&ClassicModeMenu::PressBossRush);
  if (bossRushBuyButton) bossRushBuyButton->AddListener(&ClassicModeMenu::PressBossRush);
}

void ClassicModeMenu::OnEnable() {
  // Update ignores Return during this frame, so a key press that opened the menu can't also choose
  // a level.
  enabledFrame_ = engine::Time::frameCount();
  RefreshBossRush();
}

void ClassicModeMenu::OnEnter() {
  MenuController::backButtonOverrideAction = [] { MenuController::HideMenu<ClassicModeMenu>(); };
}

// Without this the back button would go on hiding this menu after it has been left.
void ClassicModeMenu::OnLeave() { MenuController::backButtonOverrideAction = nullptr; }

void ClassicModeMenu::RefreshBossRush() {
  bool free = PlayerDataManager::IsNextBossRushFree();
  Show(bossRushFreeContainer.Get(), free);
  Show(bossRushPayContainer.Get(), !free);
}

void ClassicModeMenu::PressBossRush() {
  if (PlayerDataManager::IsNextBossRushFree()) {
    StartBossRush();
    return;
  }
  // A paid run starts only from the success callback. The failure callback is null, so this menu
  // does nothing itself when the payment fails.
  PlayerDataManager::OnTransaction(
      Variables::instance().bossRushCost,
      [] {
        PelmarAdClient::Instance()->eventLog("User-Processes", "gems", "boss_rush", "");
        StartBossRush();
        TankPrefs::Save();
      },
      nullptr);
}

void ClassicModeMenu::StartBossRush() {
  PlayerDataManager::SetNextBossRushFree(true);
  // The payment callback holds no pointer to the menu, so it is looked up here and skipped if
  // gone.
  if (ClassicModeMenu* menu = instance.Get()) menu->RefreshBossRush();
  PlayerDataManager::SelectedGameMode = GameMode::BossRush;
  MenuController::HideMenu<ClassicModeMenu>();
  MenuController::ShowMenu<GarageMenu>();
}

void ClassicModeMenu::Update() {
  // Return counts only while this menu is on top and no loading screen is up.
  if (!engine::Input::GetKeyDown(engine::Key::Return) || engine::Time::frameCount() <= enabledFrame_ ||
      MenuController::TopMenu() != this || LoadingScreen::IsLoading)
    return;
  // Presses the first level button that is unlocked and interactable, then returns, so one key
  // press chooses one level. With the first locked and the second open, the second is pressed.
  for (ClassicModeButton* level : gameObject().GetComponentsInChildren<ClassicModeButton>()) {
    if (PlayerDataManager::LevelLocked(level->index()) || !level->button || !level->button->IsInteractable()) continue;
    level->button->Press();
    return;
  }
}

void ClassicModeMenu::Register() {
  MenuBase<ClassicModeMenu>::Register("ClassicModeMenu")
      .Field("bossRushButton", &ClassicModeMenu::bossRushButton)
      .Field("bossRushBuyButton", &ClassicModeMenu::bossRushBuyButton)
      .Field("bossRushFreeContainer", &ClassicModeMenu::bossRushFreeContainer)
      .Field("bossRushPayContainer", &ClassicModeMenu::bossRushPayContainer);
}
