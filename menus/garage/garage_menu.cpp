/*
 * Runs the garage screen, where the player browses tanks, unlocks and levels them, picks skins and
 * a booster, and starts the battle. Opening draws the arena level, resets the showcase and goes
 * through SetTank, which refills everything tied to the shown tank. tankIndex and currentTank_
 * follow the tank on view, while SetTank moves the profile's selection only to unlocked tanks; the
 * two can differ, and Play goes by the profile. Update redraws the upgrade area from the profile
 * every frame. Purchases change the profile first, then save, animate and redraw.
 */
#include "menus/garage/garage_menu.h"

#include <algorithm>

#include "battle/controller/tank_game.h"
#include "core/audio/audio_manager.h"
#include "core/audio/audio_map.h"
#include "core/catalogue/variables.h"
#include "core/helpers/date_time.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "core/types/enum_text.h"
#include "core/types/game_mode_text.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/i18n/localization.h"
#include "engine/input/input.h"
#include "engine/render/sprites.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/render/particles.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "menus/garage/booster_popup.h"
#include "menus/garage/garage_rules.h"
#include "menus/garage/node_list.h"
#include "menus/loading/loading_screen.h"
#include "menus/popups/rating_popups.h"
#include "menus/widgets/custom_scroll_rect.h"
#include "menus/widgets/field_holders.h"
#include "menus/widgets/touch_area_button.h"
#include "rewards/cards/card_element.h"
#include "rewards/shop/out_of_currency_popup.h"
#include "services/analytics/tank_analytics.h"
#include "services/backend/cloud_sync.h"
#include "services/sdk/mar_receive.h"
#include "services/sdk/pelmar_ad_client.h"
#include "services/sdk/pelmar_ad_manager.h"
#include "services/sdk/pelmar_analytics.h"
#include "services/sdk/sdk.h"
#include "vehicles/tank_container.h"

namespace {

// Chosen over the template below for object handles. Comparing first matters because Update comes
// through here every frame with mostly unchanged states.
void SetActive(const engine::Handle<engine::GameObject>& g, bool on) {
  if (g && g->activeSelf() != on) g->SetActive(on);
}
// For a component the object that carries it is switched, not the component alone.
template <typename C>
void SetActive(const engine::Handle<C>& c, bool on) {
  if (c && c->gameObject().activeSelf() != on) c->gameObject().SetActive(on);
}
// Equal text is not set again, which spares the texts refreshed every frame.
void SetText(const engine::Handle<engine::Text>& t, std::string text) {
  if (t && t->text() != text) t->SetText(std::move(text));
}
bool Shown(const engine::Handle<engine::GameObject>& g) { return g && g->activeSelf(); }
template <typename C>
bool Shown(const engine::Handle<C>& c) {
  return c && c->gameObject().activeSelf();
}

void PlayLevelUpSound() {
  // The routine runs on the menu controller, so the sound does not depend on the garage staying
  // enabled. Without a controller there is no sound.
  if (MenuController* menus = MenuController::instance.Get()) menus->StartRoutine(AudioManager::AllUpgradedSound());
}

}  // namespace

void GarageMenu::Awake() { instance = this; }

void GarageMenu::Start() {
  engine::Handle<GarageMenu> self(this);
  // Listeners hold a handle, so a press after the garage is destroyed does nothing.
  auto on = [self](void (GarageMenu::*action)()) {
    return [self, action] {
      if (GarageMenu* g = self.Get()) (g->*action)();
    };
  };
  if (playButton) playButton->AddListener(on(&GarageMenu::Play));
  for (int k = 0; k < kPaintItems; ++k) {
    PaintItem* item = paintItems[static_cast<size_t>(k)].Get();
    if (!item) continue;
    // k is captured by value: each listener keeps its own item's index after the loop has ended.
    if (item->setButton) item->setButton->AddListener([self, k] {
      if (GarageMenu* g = self.Get()) g->SetTankSkin(k);
    });
    if (item->buyButton) item->buyButton->AddListener([self, k] {
      if (GarageMenu* g = self.Get()) g->BuyTankSkin(k);
    });
  }
  if (nextTankButton) nextTankButton->AddListener(on(&GarageMenu::NextTank));
  if (prevTankButton) prevTankButton->AddListener(on(&GarageMenu::PrevTank));
  if (openBoosterPopupButton) openBoosterPopupButton->AddListener([] { MenuController::ShowMenu<BoosterPopup>(); });
  if (upgradeButton) upgradeButton->AddListener(on(&GarageMenu::BuyUpgrade));
  // Both buttons lead to BuyUpgrade, which picks gems or coins by the tank's lock.
  if (unlockButton) unlockButton->AddListener(on(&GarageMenu::BuyUpgrade));
  if (getCardVideoAd) getCardVideoAd->AddListener(on(&GarageMenu::UpgradeTankByVideoAd));
  PlayerDataManager::IsFirstTimeUser = false;
}

// ---- Opening and leaving ----

void GarageMenu::OnEnable() {
  // Lets Update ignore the Return press of this same frame, which may be the one that opened the
  // garage.
  enabledFrame_ = engine::Time::frameCount();
  const Variables& vars = Variables::instance();
  // The arena-type modes play a random level, never the last one.
  PlayerDataManager::SelectedArenaLevel = garage_rules::DrawArenaLevel(static_cast<int>(vars.levels.size()));
  // Cleared first so that offers from an earlier opening cannot go on setting the unlock price
  // once they have run out.
  dailyOffers.clear();
  if (PlayerDataManager::HasActiveDailyOffer()) dailyOffers = PlayerDataManager::GetActiveDailyOffers();

  // A successful build is kept for later openings; a failed one is tried again next time.
  if (!showcaseBuilt_) showcaseBuilt_ = BuildShowcase();
  SetActive(garageContainer, true);
  for (int i = 0; i < ShowcaseCount(); ++i) {
    TankContainer* tank = ShowcaseTank(i);
    // Showcase position i and tankOrder position i mean the same tank, so a showcase longer than
    // the order has nothing to take for its extra places.
    if (!tank || i >= static_cast<int>(vars.tankOrder.size())) continue;
    tank->ResetCannon();
    tank->BulletTypeIndex = vars.tankOrder[static_cast<size_t>(i)];
    if (const Tank* entry = vars.GetTank(i)) tank->BulletDef = entry->bullet;
  }
  // Needs the arena level drawn above, which picks the background in the arena-type modes.
  ShowBackdrop();
  SetTank(PlayerDataManager::GetSelectedTank());
  // SetTank ignores an index it cannot use. If that leaves the garage with no tank at all, the
  // first one is tried.
  if (!currentTank_) SetTank(0);
  UpdateTapAreas();
  if (ShowcaseCount() >= 2) {
    StartRoutine(StatSlider());
    StartRoutine(TankScrollRoutine());
  }
  FinishTankFlash(true);

  engine::Handle<GarageMenu> self(this);
  // The garage may be closed or destroyed during the delay, so both are checked before any prompt
  // appears.
  MenuController::Delay(GaragePrompts::kDelay, [self] {
    GarageMenu* garage = self.Get();
    if (!garage || !garage->isActiveAndEnabled()) return;
    // Copied ahead of Run, so the check below goes by the value from before the prompts.
    bool shownBefore = garage->popupShownOnPreviousOpen;
    GaragePrompts::Run(garage->popupShownOnPreviousOpen);
    if (shownBefore) return;  // the chain ended at its first step
    if (garage->IsVideoGroupShown() && Shown(garage->getCardVideoAd))
      PelmarAdClient::Instance()->eventLog("Ad", "impression", "tank", "");
  });
}

void GarageMenu::OnDisable() {
  // Undoes what OnEnable switched on: the showcase is hidden, the demo fire stopped and the
  // routine handles emptied, so no handle from this opening is carried into the next.
  SetActive(garageContainer, false);
  StopDemoFire(true);
  garageShootRoutine = {};
  tankFlashRoutine = {};
  unlockRoutine = {};
}

void GarageMenu::ShowBackdrop() {
  GameMode mode = PlayerDataManager::SelectedGameMode;
  // Adventure and classic have a chosen level; the other modes use the one drawn at opening. Play
  // makes the same choice, so the backdrop matches the level that is played.
  int level = (mode == GameMode::Adventure || mode == GameMode::Classic) ? PlayerDataManager::GetSelectedLevel(mode)
                                                                         : PlayerDataManager::SelectedArenaLevel;
  // The position in the list is the level number: level 2 shows the third background. A level past
  // the end hides them all.
  for (size_t i = 0; i < garageBackgrounds.size(); ++i) SetActive(garageBackgrounds[i], static_cast<int>(i) == level);
}

void GarageMenu::UpdateTapAreas() {
  // Browsing does not wrap round. With five tanks the next button disappears at index 4 and the
  // previous one at 0.
  if (nextTankButton) nextTankButton->SetActive(tankIndex + 1 != ShowcaseCount());
  if (prevTankButton) prevTankButton->SetActive(tankIndex != 0);
}

// ---- Browsing ----

void GarageMenu::SetTank(int index) {
  const Variables& vars = Variables::instance();
  // Before the showcase exists the catalogue's order sets the limit instead.
  int count = ShowcaseCount() > 0 ? ShowcaseCount() : static_cast<int>(vars.tankOrder.size());
  // An index out of range, or one without a tank, returns before anything changes, so the current
  // tank stays complete.
  if (index < 0 || index >= count) return;
  const Tank* tank = vars.GetTank(index);
  if (!tank) return;
  // Set first, because UpdateUpgradeData and SetSkinInfo below work on currentTank_ and take no
  // tank as an argument.
  currentTank_ = tank;
  bool locked = PlayerDataManager::IsTankLocked(*tank);
  SetActive(lockedContainer, locked);
  // A locked tank can be looked at but is not stored, so the profile keeps the last unlocked one.
  if (!locked) PlayerDataManager::SetSelectedTank(index);
  // Must be in place before SetTankBooster and SetTankSkin, which find the tank and its showcase
  // model by this index.
  tankIndex = index;
  UpdateTapAreas();
  SetActive(playButton, !locked);

  UpdateUpgradeData(false);
  // Loaded before SetTankBooster, which searches this list for a replacement and for its two
  // icons.
  currentBoosters = PlayerDataManager::GetTankBoosters(*tank);
  SetTankBooster();
  SetActive(openBoosterPopupButton, PlayerDataManager::GetTankCardCount(*tank) > 0);

  for (int k = 0; k < kPaintItems; ++k) {
    PaintItem* item = paintItems[static_cast<size_t>(k)].Get();
    if (!item) continue;
    // A tank may have fewer skins than there are items; the rest get a null skin and blank texts.
    const TankSkin* skin = k < static_cast<int>(tank->tankSkins.size()) ? &tank->tankSkins[static_cast<size_t>(k)] : nullptr;
    if (item->priceText) item->priceText->SetText(skin ? std::to_string(skin->price) : "");
    if (item->nameText) item->nameText->SetText(skin ? engine::Localization::Get(skin->name) : "");
    if (item->previewImage && skin && engine::Sprites::Exists(skin->uiPreview)) item->previewImage->SetSprite(skin->uiPreview);
    // A skin can be bought only for a tank the player owns.
    SetActive(item->buyButton, PlayerDataManager::SkinLocked(*tank, k) && !locked);
    SetActive(item->okImage, false);
    // More than looks: SetTankSkin treats a visible lock as a skin already previewed and buys it.
    // A lock left from the previous tank would turn the call below into a purchase.
    SetActive(item->lockImage, false);
    SetActive(item->frame, false);
  }
  SetTankSkin(PlayerDataManager::GetSelectedSkin(*tank));
}

// ---- The upgrade area ----

void GarageMenu::UpdateUpgradeData(bool) {
  // Reads everything afresh from the profile, so it can run each frame and after each purchase. It
  // gathers the facts into a state, lets garage_rules::Upgrade decide what is visible, and applies
  // the answer.
  const Tank* tank = currentTank_;
  if (!tank) return;
  const Variables& vars = Variables::instance();
  SetText(tankNameText, engine::Localization::Get(tank->name));
  SetText(levelUpText, engine::Localization::Get("LevelUp"));

  int cards = PlayerDataManager::GetTankCardCount(*tank);
  int level = PlayerDataManager::GetTankUpgradeLevel(*tank);
  int coinPrice = PlayerDataManager::GetCoinsNeededForLevelUp(*tank);
  PelmarAdManager* ads = PelmarAdManager::Instance();
  garage_rules::UpgradeState state;
  // Here a tank without any card counts as locked.
  state.locked = cards <= 0;
  state.atMax = level >= vars.tankLevelMinMax.max;
  // The need is a running total over the levels, so it is compared with all the cards ever
  // counted, not with those since the last level. The top level is ruled out separately.
  state.canLevel = cards >= PlayerDataManager::GetCardsNeededForLevelUpCumulative(*tank) && !state.atMax;
  state.coinsEnough = PlayerDataManager::GetCoins() >= coinPrice;
  state.videoUsesLeft = ads && ads->GetUpgradeTankVideoCountLeft() > 0;
  garage_rules::UpgradeView view = garage_rules::Upgrade(state);

  // Written only while locked, because today's offers may change the price and an owned tank has
  // no use for it.
  if (state.locked) SetText(unlockPriceText, std::to_string(garage_rules::UnlockPrice(*tank, dailyOffers)));
  SetActive(upgradeButton, view.upgradeButton);
  // Visible and pressable are separate answers: the button can stay in view while it refuses
  // presses.
  if (upgradeButton) upgradeButton->interactable = view.upgradeInteractable;
  SetActive(videoLevelUpGroup, view.videoGroup);
  SetActive(upgradeHelperContainer, view.missingCardsHint);
  SetActive(levelUpText, view.levelUpText);
  SetActive(unlockButton, view.unlockButton);
  SetActive(unlockHelperContainer, view.unlockButton);
  // A price of zero or less means there is no level left to buy and reads as the maximum.
  SetText(upgradePriceText, coinPrice <= 0 ? engine::Localization::Get("Max") : std::to_string(coinPrice));

  if (CardElement* card = tankCard.Get()) {
    if (card->gameObject().activeSelf() == false) card->gameObject().SetActive(true);
    card->SetValues(*tank, cards, false, false, false, false, false);
  }
  maxProgression = vars.GetMaxProgression().maxStep;
  tankProgression = tank->GetProgression(level, kStatLevels);
}

bool GarageMenu::IsVideoGroupShown() const { return Shown(videoLevelUpGroup); }

void GarageMenu::Update() {
  UpdateUpgradeData(false);
  UpdateVideoTimer();
  // Return acts as Play only when the garage is the top menu, nothing is loading and the button
  // could be pressed by hand. SetTank hides the button for a locked tank, so the key does nothing
  // there. Going through Press keeps one path for both.
  if (engine::Input::GetKeyDown(engine::Key::Return) && engine::Time::frameCount() > enabledFrame_ &&
      MenuController::TopMenu() == this && !LoadingScreen::IsLoading && playButton && playButton->IsInteractable() &&
      playButton->gameObject().activeInHierarchy())
    playButton->Press();
}

void GarageMenu::UpdateVideoTimer() {
  PelmarAdManager* ads = PelmarAdManager::Instance();
  // Without an ad manager the timer, the buttons and the count keep their last state.
  if (!ads) return;
  SetText(GetCardAdTimerText, garage_rules::WaitText(ads->GetUpgradeTankVideoNextOpenTime() - DateTime::Now()));
  MarReceive* bridge = MarReceive::GetInstance();
  bool ready = bridge && bridge->getVideoFlag();
  // Readiness only swaps the live button and its grey twin. Whether the group around them shows is
  // decided in UpdateUpgradeData, which looks at the uses left.
  SetActive(getCardVideoAd, ready);
  SetActive(getCardVideoAdGray, !ready);
  SetText(GetCardAdRemainingTimesText,
          engine::Localization::Format(engine::Localization::Get("RemainingTimes"),
                                       {std::to_string(ads->GetUpgradeTankVideoCountLeft()),
                                        std::to_string(ads->upgrade_tank_video_count)}));
}

void GarageMenu::LevelUpDone() {
  // The common end of a coin and a video level-up, called only after the profile has been raised.
  // Unlocking has its own steps in BuyUpgrade.
  TankPrefs::Save();
  PlayLevelUpSound();
  // The flash gets a handle because it runs over several frames, during which the showcase tank
  // could go away.
  if (TankContainer* shown = ShowcaseTank(tankIndex)) tankFlashRoutine = StartRoutine(TankFlash(engine::Handle<TankContainer>(shown)));
  CloudSync::CloudSyncComplete = true;
  PlayerDataManager::SaveToCloudOnNextInterval = true;
}

void GarageMenu::BuyUpgrade() {
  const Tank* tank = currentTank_;
  // With every level bought there is nothing to sell, so a press from an older state ends here.
  if (!tank || PlayerDataManager::IsTankFullyUpgraded(*tank)) return;
  if (PlayerDataManager::IsTankLocked(*tank)) {
    // Fixed before the purchase: the offers are read again afterwards, and the report needs the
    // price that was paid.
    int price = garage_rules::UnlockPrice(*tank, dailyOffers);
    if (PlayerDataManager::TakeGems(price)) {
      // The first card unlocks the tank with its first skin and marks its daily offer bought.
      PlayerDataManager::AddTankCards(*tank, 1, true);
      // Read again because the purchase changed the offers; the old copy would still carry the one
      // just used.
      dailyOffers = PlayerDataManager::HasActiveDailyOffer() ? PlayerDataManager::GetActiveDailyOffers()
                                                             : std::vector<ShopItem>{};
      TankPrefs::Save();
      TankPrefs::SaveAndSendToCloud(true);
      // The unlock animation and the tank's flash start together, each with its own handle.
      unlockRoutine = StartRoutine(UnlockRoutine());
      PelmarAdClient::Instance()->eventLog("User-Processes", "gems", std::string(EnumName(tank->type)), "");
      if (TankContainer* shown = ShowcaseTank(tankIndex))
        tankFlashRoutine = StartRoutine(TankFlash(engine::Handle<TankContainer>(shown)));
      TankAnalytics::BoughtWithPremiumCurrency("tank", tank->id, price);
    } else {
      OutOfCurrencyPopup::ShowFor(CurrencyType::Gems);
    }
  } else {
    // Read before buying, since a raised level has a different price. It serves the report on
    // success and the balance check on refusal.
    int price = PlayerDataManager::GetCoinsNeededForLevelUp(*tank);
    if (PlayerDataManager::BuyTankUpgrade(*tank)) {
      LevelUpDone();
      TankAnalytics::BoughtWithSoftCurrency("upgrade", "Upgrade for " + tank->name, price);
    } else if (PlayerDataManager::GetCoins() < price) {
      // Only a short balance opens the popup. Any other refusal is silent and just gets the redraw
      // below.
      OutOfCurrencyPopup::ShowFor(CurrencyType::Coins);
    }
  }
  // Runs after a refusal too, which brings a button left from an older state up to date.
  UpdateUpgradeData(false);
  MenuController::UpdateTopMenu();
}

void GarageMenu::UpgradeTankByVideoAd() {
  SDK* sdk = SDK::Instance();
  if (!sdk) return;
  engine::Handle<GarageMenu> self(this);
  sdk->Video(AReward::ADStructure(
      [self](bool success, int) {
        // Nothing is granted if the video failed or the garage is gone.
        GarageMenu* g = self.Get();
        if (!success || !g || !g->currentTank_) return;
        const Tank& tank = *g->currentTank_;
        // The tank is the one on view when the video ends, not when it was started, so its lock
        // and top level are checked at this point.
        if (PlayerDataManager::IsTankLocked(tank) || PlayerDataManager::IsTankFullyUpgraded(tank)) return;
        bool raised = PlayerDataManager::FreeTankUpgrade(tank);
        if (raised) g->LevelUpDone();
        g->UpdateUpgradeData(false);
        // A use is booked only for a level that was really raised.
        if (raised)
          if (PelmarAdManager* ads = PelmarAdManager::Instance()) ads->OpenUpgradeTankVideo();
      },
      AReward::ADtype::Vides, 0));
}

// ---- Skins ----

const PaintItem* GarageMenu::Paint(int k) const {
  // Out-of-range indexes and empty handles both give null, so callers need a single check.
  return k >= 0 && k < kPaintItems ? paintItems[static_cast<size_t>(k)].Get() : nullptr;
}

void GarageMenu::SetTankSkin(int skin) {
  // The first press on a locked skin previews it and shows its lock; a second press finds that
  // lock visible and buys.
  const PaintItem* item = Paint(skin);
  if (item && Shown(item->lockImage)) BuyTankSkin(skin);
  else SetSkinInfo(skin);
}

void GarageMenu::SetSkinInfo(int skin) {
  const Tank* tank = currentTank_;
  // An invalid index leaves the present marks and the model's skin alone.
  if (!tank || skin < 0 || skin >= static_cast<int>(tank->tankSkins.size())) return;
  // The model wears the skin even while it is locked; that is the preview.
  if (TankContainer* shown = ShowcaseTank(tankIndex)) shown->SetSkin(tank->tankSkins[static_cast<size_t>(skin)]);
  bool tankLocked = PlayerDataManager::IsTankLocked(*tank);
  // All marks are cleared before one item is marked, so no earlier choice keeps its frame or lock.
  for (int k = 0; k < kPaintItems; ++k) {
    const PaintItem* item = Paint(k);
    if (!item) continue;
    SetActive(item->frame, false);
    SetActive(item->lockImage, false);
    SetActive(item->okImage, false);
    SetActive(item->buyButton, PlayerDataManager::SkinLocked(*tank, k) && !tankLocked);
  }
  bool skinLocked = PlayerDataManager::SkinLocked(*tank, skin);
  if (const PaintItem* item = Paint(skin)) {
    SetActive(item->frame, true);
    SetActive(item->okImage, !skinLocked);
    SetActive(item->lockImage, skinLocked);
  }
  // Only an owned skin is stored. A preview therefore disappears with the next SetTank or at Play,
  // which both go back to the stored one.
  if (!skinLocked) PlayerDataManager::SetSelectedSkin(*tank, skin);
}

void GarageMenu::BuyTankSkin(int skin) {
  const Tank* tank = currentTank_;
  // Skins are not sold for a locked tank, even though they can be previewed on it.
  if (!tank || PlayerDataManager::IsTankLocked(*tank)) return;
  if (!PlayerDataManager::BuySkin(*tank, skin)) {
    OutOfCurrencyPopup::ShowFor(CurrencyType::Coins);
    return;
  }
  PlayLevelUpSound();
  PlayerDataManager::SetSelectedSkin(*tank, skin);
  // Replaces the lock with the check mark. If the lock stayed visible, the next press would go to
  // BuyTankSkin again.
  SetSkinInfo(skin);
  CloudSync::CloudSyncComplete = true;
  MenuController::UpdateTopMenu();
}

// ---- Boosters ----

void GarageMenu::SetTankBooster() {
  // Works from tankIndex and currentBoosters, which the caller must have set. The booster popup
  // calls it as well, after a selection or new cards.
  const Tank* tank = Variables::instance().GetTank(tankIndex);
  if (!tank) return;
  Booster booster = PlayerDataManager::GetSelectedBooster(*tank);
  std::string icon;
  if (booster.Count > 0 && booster.type != BoosterGameplayType::None) {
    icon = booster.card;
  } else {
    // The stored booster has no cards or is None, so the first one with cards is selected instead:
    // counts of 0, 3 and 5 give the second. If none has cards, nothing is stored and the default
    // icon is used.
    for (const Booster& b : currentBoosters) {
      if (b.Count <= 0) continue;
      PlayerDataManager::SetSelectedBooster(*tank, b.id);
      icon = b.card;
      break;
    }
    if (icon.empty()) icon = defaultBoosterIcon;
  }
  if (engine::UiImage* image = garageBoosterIcon.Get(); image && engine::Sprites::Exists(icon)) image->SetSprite(icon);
  bool unlocked = !PlayerDataManager::IsTankLocked(*tank);
  const Variables& vars = Variables::instance();
  bool canUpgrade = false, unseen = false;
  // One pass over the tank's boosters answers both questions: one match is enough to show the
  // icon.
  for (const Booster& b : currentBoosters) {
    canUpgrade = canUpgrade || vars.CanUpgradeBooster(b);
    unseen = unseen || !PlayerDataManager::GetBoosterSeen(b.id);
  }
  // A locked tank shows neither icon, whatever its boosters say.
  SetActive(garageBoosterUpgradeAvailableIcon, unlocked && canUpgrade);
  SetActive(garageBoosterNewAvailableIcon, unlocked && unseen);
  if (TankContainer* shown = ShowcaseTank(tankIndex)) shown->SetTankBooster(booster);
}

// ---- Play ----

void GarageMenu::Play() {
  StopDemoFire(false);
  // The sound's object is moved under the menu controller, so it does not depend on the garage,
  // which is hidden while the game loads.
  if (engine::AudioSource* ignition =
          AudioMap::PlayClipAt("tankIgnition", {}, AudioMap::instance().uiMixerGroup))
    if (MenuController* menus = MenuController::instance.Get())
      ignition->transform().SetParent(&menus->transform(), false);
  FinishTankFlash(true);
  const Variables& vars = Variables::instance();
  // The battle uses the profile's tank. When a locked tank is on view this is a different one, the
  // last unlocked tank selected.
  int selected = PlayerDataManager::GetSelectedTank();
  if (const Tank* tank = vars.GetTank(selected)) {
    // Puts the stored skin back when a locked one was being previewed.
    if (currentTank_ == tank) SetTankSkin(PlayerDataManager::GetSelectedSkin(*tank));
    else if (TankContainer* shown = ShowcaseTank(selected)) {
      // SetTankSkin works only on the tank on view, so another tank's model gets its stored skin
      // directly, once the index has been checked against its skins.
      int skin = PlayerDataManager::GetSelectedSkin(*tank);
      if (skin >= 0 && skin < static_cast<int>(tank->tankSkins.size())) shown->SetSkin(tank->tankSkins[static_cast<size_t>(skin)]);
    }
  }
  GameMode mode = PlayerDataManager::SelectedGameMode;
  // The level that will be played: the arena level drawn at the opening for the
  // arena-type modes, the selected level for the adventure and classic modes.
  int level = (mode == GameMode::Adventure || mode == GameMode::Classic) ? PlayerDataManager::GetSelectedLevel(mode)
                                                                         : PlayerDataManager::SelectedArenaLevel;
  // Used for the report only; a level outside the list is reported with an empty name.
  std::string levelName = level >= 0 && level < static_cast<int>(vars.levels.size())
                              ? vars.levels[static_cast<size_t>(level)].name
                              : std::string();
  const Tank* playing = vars.GetTank(selected);
  TankAnalytics::Play(levelName, playing ? playing->name : std::string());
  PelmarAdClient::Instance()->eventLog("Stage", GameModeToString(mode), "enter", "");
  TankGame::Running = true;
  // Only the modes with a chosen level have their time measured.
  if (mode == GameMode::Classic || mode == GameMode::Adventure) PelmarAnalyticsManager::StartLevelTimeCounter();
  // The garage is hidden from the loader's callback, not at the press. The callback captures
  // nothing, so it does not rely on this object still being there.
  LoadingScreen::ReloadGame([] {
    MenuController::HideMenu<GarageMenu>();
    TankGame::Running = true;
  });
}

// ---- Registration ----

void GarageMenu::Register() {
  auto type = MenuBase<GarageMenu>::Register("GarageMenu");
  // Only scene references and settings are registered; the shown tank, its boosters and the offers
  // are filled at each opening.
  type.Field("playButton", &GarageMenu::playButton)
      .Field("upgradeButton", &GarageMenu::upgradeButton)
      .Field("unlockButton", &GarageMenu::unlockButton)
      .Field("openBoosterPopupButton", &GarageMenu::openBoosterPopupButton)
      .Field("lockedContainer", &GarageMenu::lockedContainer)
      .Field("upgradeHelperContainer", &GarageMenu::upgradeHelperContainer)
      .Field("unlockHelperContainer", &GarageMenu::unlockHelperContainer)
      .Field("tankNameText", &GarageMenu::tankNameText)
      .Field("levelUpText", &GarageMenu::levelUpText)
      .Field("upgradePriceText", &GarageMenu::upgradePriceText)
      .Field("unlockPriceText", &GarageMenu::unlockPriceText)
      .Field("tankCardSlot", &GarageMenu::tankCardSlot)
      .Field("cardTile", &GarageMenu::cardTile, engine::RefKind::Screen)
      .Field("garageBoosterIcon", &GarageMenu::garageBoosterIcon)
      .Field("garageBoosterUpgradeAvailableIcon", &GarageMenu::garageBoosterUpgradeAvailableIcon)
      .Field("garageBoosterNewAvailableIcon", &GarageMenu::garageBoosterNewAvailableIcon)
      .Field("defaultBoosterIcon", &GarageMenu::defaultBoosterIcon, engine::RefKind::Sprite)
      .Field("nextTankButton", &GarageMenu::nextTankButton)
      .Field("prevTankButton", &GarageMenu::prevTankButton)
      .Field("videoLevelUpGroup", &GarageMenu::videoLevelUpGroup)
      .Field("getCardVideoAd", &GarageMenu::getCardVideoAd)
      .Field("getCardVideoAdGray", &GarageMenu::getCardVideoAdGray)
      .Field("GetCardAdTimerText", &GarageMenu::GetCardAdTimerText)
      .Field("GetCardAdRemainingTimesText", &GarageMenu::GetCardAdRemainingTimesText)
      .Field("tankScrollRect", &GarageMenu::tankScrollRect)
      .Field("armorProgressionSlider", &GarageMenu::armorProgressionSlider)
      .Field("gunProgressionSlider", &GarageMenu::gunProgressionSlider)
      .Field("engineProgressionSlider", &GarageMenu::engineProgressionSlider)
      .Field("lockBolt", &GarageMenu::lockBolt)
      .Field("sparkleParticles", &GarageMenu::sparkleParticles)
      .Field("showcaseTemplate", &GarageMenu::showcaseTemplate, engine::RefKind::Template)
      .Field("tankOffset", &GarageMenu::tankOffset)
      .Field("tankCameraOffset", &GarageMenu::tankCameraOffset)
      .Field("carouselStepPixels", &GarageMenu::carouselStepPixels);
  // The three paint items, by node path.
  type.Property("paintItems", [](GarageMenu& g, const nlohmann::json& j, engine::PropertyContext& ctx) {
    // The count passed is the same kPaintItems that bounds the loops above, and an item that is
    // not linked stays an empty handle, which they skip.
    garage_ui::LinkNodeList<GarageMenu, PaintItem>(
        g, j, ctx, kPaintItems, [](GarageMenu& garage, size_t k, PaintItem* item) { garage.paintItems[k] = item; });
  });
}
