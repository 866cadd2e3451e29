/*
 * Fills the booster entries and the detail area from the player's profile and carries the booster
 * actions back to it. Opening the popup copies the garage tank's boosters, fills an entry for each
 * and ends in SetSelectedBooster, which stores the choice, redraws the detail area and refreshes
 * the garage. Both level-up paths change the profile first, then copy the boosters again, reselect
 * and start the shine animation; the card reward redraws without reselecting. The entries hold
 * copies, so a change in the profile shows only after such a redraw. Callbacks keep a handle and
 * look the popup up again, since it may be gone when they run.
 */
#include "menus/garage/booster_popup.h"

#include <algorithm>

#include "core/audio/audio_map.h"
#include "core/catalogue/variables.h"
#include "core/helpers/date_time.h"
#include "core/helpers/utilities.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "core/types/enum_text.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/i18n/localization.h"
#include "engine/render/sprites.h"
#include "engine/scene/transform.h"
#include "engine/tween/easing.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "menus/garage/garage_menu.h"
#include "menus/garage/garage_rules.h"
#include "menus/garage/node_list.h"
#include "rewards/shop/out_of_currency_popup.h"
#include "services/analytics/tank_analytics.h"
#include "services/backend/cloud_sync.h"
#include "services/sdk/mar_receive.h"
#include "services/sdk/pelmar_ad_client.h"
#include "services/sdk/pelmar_ad_manager.h"
#include "services/sdk/sdk.h"

namespace {

// Takes a handle to an object or to a component; for a component it switches the whole object that
// carries it. An empty handle is ignored, and SetActive runs only on a real change, which matters
// for FixedUpdate's repeated calls.
template <typename C>
void Show(const engine::Handle<C>& c, bool on) {
  engine::GameObject* g = nullptr;
  if constexpr (std::is_same_v<C, engine::GameObject>) g = c.Get();
  else g = c ? &c->gameObject() : nullptr;
  if (g && g->activeSelf() != on) g->SetActive(on);
}
// Reads the object's own flag, so it can be true while a parent is hidden. An empty handle counts
// as hidden.
template <typename C>
bool Shown(const engine::Handle<C>& c) {
  if constexpr (std::is_same_v<C, engine::GameObject>) return c && c->activeSelf();
  else return c && c->gameObject().activeSelf();
}
void Write(const engine::Handle<engine::Text>& t, const std::string& text) {
  if (t && t->text() != text) t->SetText(text);
}
// A missing bridge counts as no video, so the offers that depend on it stay hidden.
bool VideoReady() {
  MarReceive* bridge = MarReceive::GetInstance();
  return bridge && bridge->getVideoFlag();
}
std::string TypeName(const Booster& b) { return engine::Localization::Get(EnumName(b.type)); }
void PlayUi(const char* clip) { AudioMap::PlayClipAt(clip, {}, AudioMap::instance().uiMixerGroup); }
// Null while there is no garage or it has no tank yet; callers must check.
const Tank* GarageTank() {
  GarageMenu* garage = GarageMenu::instance.Get();
  return garage ? garage->CurrentTank() : nullptr;
}

}  // namespace

// ---- BoosterItem ----

void BoosterItem::Awake() {
  // Must run before the first SetData, which replaces the sprite; an entry given a None booster
  // gets this one back.
  if (engine::UiImage* image = icon.Get(); image && image->sprite()) originalSprite = image->sprite()->name;
}

void BoosterItem::SetAlpha(float alpha) {
  if (auto* group = GetComponent<engine::CanvasGroup>()) group->alpha = alpha;
}

// Draws the whole entry from b, switching each optional part both on and off, because entries are
// reused for other boosters and would otherwise keep old marks. A givenCount of 3 shows "3x"; 0
// hides that badge.
void BoosterItem::SetData(const Booster& b, bool isSelected, int givenCount, bool isNew) {
  boosterId = b.id;
  Show(selected, isSelected);
  if (engine::UiImage* image = icon.Get()) {
    const std::string& sprite = b.type == BoosterGameplayType::None ? originalSprite : b.card;
    // A sprite name that does not exist leaves the present picture in place.
    if (engine::Sprites::Exists(sprite)) image->SetSprite(sprite);
  }
  // At the top level there is no next threshold to count towards, so the full bar replaces the
  // other bars and both count texts.
  if (b.MaxLevel) {
    Show(maxProgress, true);
    Show(countProgress, false);
    Show(levelUpReadyProgress, false);
    Show(countText, false);
    Show(countTextWithLevelUp, false);
  } else {
    Show(maxProgress, false);
    // Count and the two thresholds are running totals, so the level's starting total is taken off
    // both. Count 14 between thresholds 10 and 20 gives 4 of 10: the text "4/10" and a bar filled
    // to 0.4.
    int have = b.Count - b.ThisLevelCount, need = b.NextLevelCount - b.ThisLevelCount;
    std::string text = std::to_string(have) + "/" + std::to_string(need);
    bool canLevel = PlayerDataManager::CanLevelUpBooster(b);
    Show(countTextWithLevelUp, canLevel);
    Show(countText, !canLevel);
    Write(canLevel ? countTextWithLevelUp : countText, text);
    // Equal thresholds would divide by zero and count as full instead. Cards beyond the need, such
    // as 12 of 10, give 1.2 and show the ready bar, while the text still reads "12/10".
    float x = need != 0 ? static_cast<float>(have) / static_cast<float>(need) : 1.0f;
    Show(levelUpReadyProgress, x >= 1);
    Show(countProgress, x < 1);
    // The clamp matters at the lower end: a Count under the level's own threshold makes x
    // negative.
    if (x < 1 && countProgress) countProgress->SetFillAmount(engine::Mathf::Clamp01(x));
  }
  // Levels are stored from zero, so a stored 0 is shown as level 1.
  Write(levelText, engine::Localization::Get("Level") + " " + std::to_string(b.Level + 1));
  Write(nameText, engine::Localization::Get(b.tankName) + "\n" + TypeName(b));
  Write(shortNameText, TypeName(b));
  Show(givenCountContainer, givenCount > 0);
  if (givenCount > 0) Write(givenCountText, std::to_string(givenCount) + "x");
  Show(newContainer, isNew);
}

void BoosterItem::Register() {
  // originalSprite and boosterId are not registered, because Awake and SetData fill them at run
  // time.
  engine::ComponentRegistry::Register<BoosterItem>("BoosterItem")
      .Field("icon", &BoosterItem::icon)
      .Field("selected", &BoosterItem::selected)
      .Field("countProgress", &BoosterItem::countProgress)
      .Field("levelUpReadyProgress", &BoosterItem::levelUpReadyProgress)
      .Field("maxProgress", &BoosterItem::maxProgress)
      .Field("button", &BoosterItem::button)
      .Field("countText", &BoosterItem::countText)
      .Field("countTextWithLevelUp", &BoosterItem::countTextWithLevelUp)
      .Field("levelText", &BoosterItem::levelText)
      .Field("nameText", &BoosterItem::nameText)
      .Field("shortNameText", &BoosterItem::shortNameText)
      .Field("givenCountContainer", &BoosterItem::givenCountContainer)
      .Field("givenCountText", &BoosterItem::givenCountText)
      .Field("newContainer", &BoosterItem::newContainer);
}

// ---- BoosterPopup ----

void BoosterPopup::Start() {
  engine::Handle<BoosterPopup> self(this);
  // Turns a method into a listener that holds a handle instead of a bare pointer, so a press after
  // the popup is destroyed does nothing.
  auto on = [self](void (BoosterPopup::*action)()) {
    return [self, action] {
      if (BoosterPopup* p = self.Get()) (p->*action)();
    };
  };
  if (boosterBackToGarage) boosterBackToGarage->AddListener([] { MenuController::HideMenu<BoosterPopup>(); });
  if (boosterUpgradeCoins) boosterUpgradeCoins->AddListener(on(&BoosterPopup::BuyBoosterCoins));
  // Whether the video level-up shows is the detail area's to decide (SetBoosterUIData).
  if (boosterUpgradeVideoAd) boosterUpgradeVideoAd->AddListener(on(&BoosterPopup::BuyBoosterVideoAd));
  if (getCardVideoAd) getCardVideoAd->AddListener(on(&BoosterPopup::GetCardByVideoAd));
}

void BoosterPopup::OnEnable() {
  // Each opening starts with the cross. SetSelectedBooster changes it to the checkmark when the
  // profile answers true to a selection, which can already happen further down in this method.
  if (engine::UiImage* back = boosterBackButtonIcon.Get(); back && engine::Sprites::Exists(crossIcon)) {
    back->SetSprite(crossIcon);
    back->SetNativeSize();
  }
  const Tank* tank = GarageTank();
  // Without a garage tank the entries stay as the last opening left them.
  if (!tank) return;
  currentBoosters = PlayerDataManager::GetTankBoosters(*tank);
  Write(boosterHeaderText, engine::Localization::Get(tank->name + "Boosters"));
  selectedBoosterId = PlayerDataManager::GetSelectedBoosterId(*tank);

  // used counts the entries taken, not the boosters passed: a None booster takes no entry, an
  // empty handle still uses one up, and boosters beyond the last entry are not shown.
  size_t used = 0;
  for (const Booster& b : currentBoosters) {
    if (b.type == BoosterGameplayType::None) continue;
    if (used >= boosterItems.size()) break;
    BoosterItem* item = boosterItems[used++].Get();
    if (!item) continue;
    // With no stored selection the first listed booster becomes it. This comes before the entry is
    // drawn, so the next line can already mark it selected; it also stores the booster as seen
    // before the new marker is read.
    if (selectedBoosterId.empty()) SetSelectedBooster(b.id);
    SetBoosterUIData(item, b, !PlayerDataManager::GetBoosterSeen(b.id));
    item->SetAlpha(b.Count > 0 ? 1.0f : 0.5f);
    if (item->button) {
      // This runs at every opening. Without the removal a press would also select the boosters the
      // entry had at earlier openings.
      item->button->RemoveAllListeners();
      engine::Handle<BoosterPopup> self(this);
      // The id is copied because b refers into currentBoosters, which RebuildBoosters replaces
      // while the listener lives on.
      std::string id = b.id;
      item->button->AddListener([self, id] {
        if (BoosterPopup* p = self.Get()) p->SetSelectedBooster(id);
      });
    }
  }
  // Hidden entries come back through SetBoosterUIData when a tank with more boosters needs them.
  for (size_t i = used; i < boosterItems.size(); ++i) Show(boosterItems[i], false);
  // Each entry drawn in the loop also rewrote the detail area, leaving the last booster's there.
  // Selecting again brings back the selected one.
  if (!selectedBoosterId.empty()) SetSelectedBooster(selectedBoosterId);

  if (engine::RectTransform* container = boosterPopupContainer.Get()) {
    engine::Vec2 at = container->anchoredPosition();
    // Only x follows the screen's aspect ratio; y stays as the scene has it.
    container->SetAnchoredPosition({garage_rules::BoosterPopupX(Utilities::AspectRatio()), at.y});
  }
  WriteRemainingUses();
}

void BoosterPopup::OnDisable() {
  // Closing in the middle of the animation would leave the text enlarged, and the next
  // ScaleRoutine would take that size as its start and return to it. The shine goes back to zero
  // scale, which hides it, for the same reason.
  if (BoosterItem* item = GetSelectedBoosterItem(); item && item->levelText)
    item->levelText->transform().SetLocalScale({1, 1, 1});
  if (upgradeShineContainer) upgradeShineContainer->transform().SetLocalScale({0, 0, 0});
  // An empty handle reads as not running, so StartUpgradeAnimation can start again at the next
  // opening.
  boosterUpgradeRoutine = {};
}

void BoosterPopup::WriteRemainingUses() {
  // Shows the uses left out of the total. It is written at opening and after a card video, not in
  // FixedUpdate.
  PelmarAdManager* ads = PelmarAdManager::Instance();
  if (!ads) return;
  Write(GetCardAdRemainingTimesText,
        engine::Localization::Format(engine::Localization::Get("RemainingTimes"),
                                     {std::to_string(ads->GetGetCardVideoCountLeft()),
                                      std::to_string(ads->get_card_video_count)}));
}

BoosterItem* BoosterPopup::ItemOf(const std::string& id) const {
  // Compares the id each entry last drew, hidden entries included; null when none has it.
  for (const auto& h : boosterItems)
    if (BoosterItem* item = h.Get(); item && item->boosterId == id) return item;
  return nullptr;
}

BoosterItem* BoosterPopup::GetSelectedBoosterItem() const {
  // Falls back to the first entry when the selection has none. The result is still null for an
  // empty list or an empty first handle, so callers check it.
  if (BoosterItem* item = ItemOf(selectedBoosterId)) return item;
  return boosterItems.empty() ? nullptr : boosterItems.front().Get();
}

void BoosterPopup::SetSelectedBooster(const std::string& id) {
  // id may be a reference to selectedBoosterId itself, as in the calls after a purchase. Assigning
  // it to itself is harmless, but giving the field another value later in this method would change
  // id too.
  selectedBoosterId = id;
  // The choice is stored for the tank selected in the profile, not looked up from the garage's
  // view.
  const Tank* stored = Variables::instance().GetTank(PlayerDataManager::GetSelectedTank());
  if (stored && PlayerDataManager::SetSelectedBooster(*stored, id))
    if (engine::UiImage* back = boosterBackButtonIcon.Get(); back && engine::Sprites::Exists(checkmarkIcon)) {
      back->SetSprite(checkmarkIcon);
      back->SetNativeSize();
    }
  // Read afresh, since currentBoosters may predate a level-up or new cards.
  Booster booster = PlayerDataManager::GetBooster(id);
  Write(boosterPopupBoosterName, engine::Localization::Format("{0} {1}", {engine::Localization::Get(booster.tankName),
                                                                          TypeName(booster)}));
  Write(boosterUpgradeCoinsText,
        std::to_string(Variables::instance().GetBoosterLevelUpPriceForNextLevel(booster.Level)));
  if (engine::UiImage* big = boosterPopupBoosterIcon.Get(); big && engine::Sprites::Exists(booster.bigCard))
    big->SetSprite(booster.bigCard);
  // The redraw below covers a single entry, so the mark of the previously selected one has to be
  // cleared here.
  for (const auto& h : boosterItems)
    if (BoosterItem* item = h.Get()) Show(item->selected, item->boosterId == id);
  if (BoosterItem* item = ItemOf(id)) SetBoosterUIData(item, booster, false);
  // Must come before the garage refresh: SetTankBooster reads the seen flags to decide whether its
  // new-booster icon stays.
  PlayerDataManager::SetBoosterSeen(id, true);
  if (GarageMenu* garage = GarageMenu::instance.Get()) garage->SetTankBooster();
  TankPrefs::Save();
  PlayerDataManager::SaveToCloudOnNextInterval = true;

  engine::Handle<BoosterPopup> self(this);
  // The report waits until the detail area has settled and is dropped if the popup was closed
  // meanwhile. At most one offer is reported per selection, the level-up video before the cards.
  MenuController::Delay(kImpressionDelay, [self] {
    BoosterPopup* p = self.Get();
    if (!p || !p->isActiveAndEnabled()) return;
    if (Shown(p->boosterUpgradeVideoAd)) PelmarAdClient::Instance()->eventLog("Ad", "impression", "booster", "");
    else if (Shown(p->extraCardsGroup) && Shown(p->getCardVideoAd))
      PelmarAdClient::Instance()->eventLog("Ad", "impression", "cards", "");
  });
}

void BoosterPopup::SetBoosterUIData(BoosterItem* item, const Booster& b, bool isNew) {
  // Draws one entry and the whole detail area together, and remembers both as current. A null item
  // leaves the entries alone and updates only the detail area.
  currentItem = item;
  currentBooster = b;
  if (item) {
    Show(engine::Handle<engine::GameObject>(&item->gameObject()), true);
    item->SetData(b, b.id == selectedBoosterId, 0, isNew);
  }
  bool canLevel = PlayerDataManager::CanLevelUpBooster(b.id);
  Show(boosterLevelUpText, canLevel);
  Show(boosterUpgradeCoins, canLevel);
  // Level counts from zero, so a stored 11, shown as level 12, still gets the video offer and a
  // stored 12 does not.
  Show(boosterUpgradeVideoAd, canLevel && b.Level < kVideoUpgradeBelowLevel && VideoReady());
  Show(boosterUnlockText, b.Count == 0);
  // The remaining case: owned, below the top level, but short of cards. With no cards the unlock
  // text shows, with enough the level-up controls, and at the top the fully-upgraded text.
  bool moreCards = b.Count > 0 && !canLevel && !b.MaxLevel;
  Show(boosterUpgradeText, moreCards);
  Show(boosterFullyUpgradedText, b.MaxLevel);
  PelmarAdManager* ads = PelmarAdManager::Instance();
  Show(extraCardsGroup, moreCards && ads && ads->GetGetCardVideoCountLeft() > 0);
}

void BoosterPopup::RebuildBoosters() {
  if (const Tank* stored = Variables::instance().GetTank(PlayerDataManager::GetSelectedTank()))
    currentBoosters = PlayerDataManager::GetTankBoosters(*stored);
}

void BoosterPopup::StartUpgradeAnimation() {
  // A second run during the first would take the half-grown scale as its start and finish there,
  // so presses in between start no new animation.
  if (!boosterUpgradeRoutine.IsRunning()) boosterUpgradeRoutine = StartRoutine(BoosterUpgradeRoutine());
}

void BoosterPopup::BuyBoosterCoins() {
  // Read before the purchase; its level gives the price that the refusal check compares with the
  // balance.
  Booster before = PlayerDataManager::GetBooster(selectedBoosterId);
  if (!PlayerDataManager::BuyBooster(selectedBoosterId)) {
    // Only a short balance is a currency matter; cards short or the top level (a button
    // left from an older state) redraw the detail area.
    int price = Variables::instance().GetBoosterLevelUpPriceForNextLevel(before.Level);
    // CanLevelUpBooster being true rules out missing cards and the top level. With enough cards,
    // 300 coins against a price of 500 open the popup.
    if (PlayerDataManager::CanLevelUpBooster(selectedBoosterId) && PlayerDataManager::GetCoins() < price)
      OutOfCurrencyPopup::ShowFor(CurrencyType::Coins);
    else SetSelectedBooster(selectedBoosterId);
    return;
  }
  PlayUi("upgradeBooster");
  PlayUi("purchase");
  RebuildBoosters();
  SetSelectedBooster(selectedBoosterId);
  TankPrefs::Save();
  CloudSync::CloudSyncComplete = true;
  PlayerDataManager::SaveToCloudOnNextInterval = true;
  MenuController::UpdateTopMenu();
  StartUpgradeAnimation();
}

void BoosterPopup::BuyBoosterVideoAd() {
  SDK* sdk = SDK::Instance();
  if (!sdk) return;
  engine::Handle<BoosterPopup> self(this);
  // Copied at the press, because the player may select another booster before the video ends; the
  // reward belongs to this one.
  std::string id = selectedBoosterId;
  sdk->Video(AReward::ADStructure(
      [self, id](bool success, int) {
        if (!success) return;
        // Taken before the level rises, since the report wants the cards of the level just
        // completed: thresholds 10 and 20 report 10.
        Booster b = PlayerDataManager::GetBooster(id);
        PlayerDataManager::AddBoosterLevel(id);
        TankPrefs::SaveAndSendToCloud(true);
        PlayUi("upgradeBooster");
        TankAnalytics::BoughtWithVideoAd("Upgrade " + id);
        TankAnalytics::BoosterUpgraded(id, b.NextLevelCount - b.ThisLevelCount);
        BoosterPopup* p = self.Get();
        // The level, the save and the reports above are done even when the popup is gone; only the
        // redraw needs it.
        if (!p) return;
        p->RebuildBoosters();
        // Makes the rewarded booster the selection again if another was chosen during the video.
        p->SetSelectedBooster(id);
        p->StartUpgradeAnimation();
      },
      AReward::ADtype::Vides, 0));
}

void BoosterPopup::GetCardByVideoAd() {
  SDK* sdk = SDK::Instance();
  if (!sdk) return;
  engine::Handle<BoosterPopup> self(this);
  std::string id = selectedBoosterId;
  sdk->Video(AReward::ADStructure(
      [self, id](bool success, int) {
        if (!success) return;
        PlayerDataManager::AddBoosterCards(id, kExtraCards);
        TankPrefs::SaveAndSendToCloud(true);
        // Booked before the redraw below, which reads the uses left for both the offer and the
        // text.
        if (PelmarAdManager* ads = PelmarAdManager::Instance()) ads->OpenGetCardVideo();
        BoosterPopup* p = self.Get();
        if (!p) return;
        // The view shows the stored count, which the card cap may have held below +2.
        Booster stored = PlayerDataManager::GetBooster(id);
        p->RebuildBoosters();
        // Redraws without SetSelectedBooster, so nothing is selected or marked seen by the reward.
        // If no entry shows this id, the last drawn one is used.
        p->SetBoosterUIData(p->ItemOf(id) ? p->ItemOf(id) : p->currentItem.Get(), stored, false);
        p->WriteRemainingUses();
        if (GarageMenu* garage = GarageMenu::instance.Get()) garage->SetTankBooster();
      },
      AReward::ADtype::Vides, 0));
}

void BoosterPopup::FixedUpdate() {
  // The wait and the video's readiness change without any call to this popup, so they are polled
  // here. Without an ad manager the texts and buttons keep their state.
  PelmarAdManager* ads = PelmarAdManager::Instance();
  if (!ads) return;
  Write(GetCardAdTimerText, garage_rules::WaitText(ads->GetGetCardVideoNextOpenTime() - DateTime::Now()));
  bool ready = VideoReady();
  // The live button and its grey twin are opposites, so one of them always holds the place.
  Show(getCardVideoAd, ready);
  Show(getCardVideoAdGray, !ready);
}

// ---- Animations ----

float BoosterPopup::ScaleAt(float start, float peak, float time, float t) {
  float half = time / 2;
  // Also catches a zero or negative time before half is used as a divisor.
  if (half <= 0 || t >= time) return start;
  // From 1 to 1.4 over 0.75 s the peak falls at 0.375 s. Halfway up, ease-out has covered 0.875 of
  // the way, giving 1.35; halfway down, ease-in has covered 0.125, giving 1.35 again.
  if (t < half) return engine::Mathf::LerpUnclamped(start, peak, engine::Easing::EaseOutCubic(0, 1, t / half));
  return engine::Mathf::LerpUnclamped(peak, start, engine::Easing::EaseInCubic(0, 1, (t - half) / half));
}

engine::Routine BoosterPopup::ScaleRoutine(engine::Handle<engine::Transform> tr, float scale, float time) {
  if (!tr) co_return;
  // The resting scale is whatever the transform has now, so two runs on one transform must not
  // overlap.
  engine::Vec3 start = tr->localScale();
  engine::Vec3 peak{scale, scale, scale};
  float half = time / 2;
  // Up, then down. Each phase counts its own time from zero, so the second begins exactly at the
  // peak even if the first stopped a frame short of it.
  for (int phase = 0; phase < 2; ++phase) {
    float t = 0;
    while (t < half) {
      // Checked again after every wait, since the transform can be destroyed between frames.
      if (!tr) co_return;
      float f = phase == 0 ? engine::Easing::EaseOutCubic(0, 1, t / half) : engine::Easing::EaseInCubic(0, 1, t / half);
      engine::Vec3 from = phase == 0 ? start : peak, to = phase == 0 ? peak : start;
      tr->SetLocalScale(from + (to - from) * f);
      co_await engine::NextFrame{};
      t += engine::Time::deltaTime();
    }
  }
  // The last step stops short of the end, so the exact starting scale is put back here.
  if (tr) tr->SetLocalScale(start);
}

engine::Routine BoosterPopup::BoosterUpgradeRoutine() {
  BoosterItem* item = GetSelectedBoosterItem();
  engine::Handle<engine::Transform> shine;
  if (upgradeShineContainer) shine = &upgradeShineContainer->transform();
  if (shine && item) shine->SetPosition(item->transform().position());
  // The level text runs alongside for 0.75 s while the shine below is awaited for a full second,
  // so the routine ends after both.
  if (item && item->levelText) StartRoutine(ScaleRoutine(engine::Handle<engine::Transform>(&item->levelText->transform()), 1.4f, 0.75f));
  co_await ScaleRoutine(shine, 1, 1);
  boosterUpgradeRoutine = {};
}

void BoosterPopup::Register() {
  auto type = MenuBase<BoosterPopup>::Register("BoosterPopup");
  type.Field("boosterBackToGarage", &BoosterPopup::boosterBackToGarage)
      .Field("boosterBackButtonIcon", &BoosterPopup::boosterBackButtonIcon)
      .Field("crossIcon", &BoosterPopup::crossIcon, engine::RefKind::Sprite)
      .Field("checkmarkIcon", &BoosterPopup::checkmarkIcon, engine::RefKind::Sprite)
      .Field("boosterPopupContainer", &BoosterPopup::boosterPopupContainer)
      .Field("boosterHeaderText", &BoosterPopup::boosterHeaderText)
      .Field("boosterPopupBoosterName", &BoosterPopup::boosterPopupBoosterName)
      .Field("boosterPopupBoosterIcon", &BoosterPopup::boosterPopupBoosterIcon)
      .Field("boosterUpgradeCoins", &BoosterPopup::boosterUpgradeCoins)
      .Field("boosterUpgradeCoinsText", &BoosterPopup::boosterUpgradeCoinsText)
      .Field("boosterUpgradeVideoAd", &BoosterPopup::boosterUpgradeVideoAd)
      .Field("boosterLevelUpText", &BoosterPopup::boosterLevelUpText)
      .Field("boosterUnlockText", &BoosterPopup::boosterUnlockText)
      .Field("boosterUpgradeText", &BoosterPopup::boosterUpgradeText)
      .Field("boosterFullyUpgradedText", &BoosterPopup::boosterFullyUpgradedText)
      .Field("upgradeShineContainer", &BoosterPopup::upgradeShineContainer)
      .Field("extraCardsGroup", &BoosterPopup::extraCardsGroup)
      .Field("getCardVideoAd", &BoosterPopup::getCardVideoAd)
      .Field("getCardVideoAdGray", &BoosterPopup::getCardVideoAdGray)
      .Field("GetCardAdTimerText", &BoosterPopup::GetCardAdTimerText)
      .Field("GetCardAdRemainingTimesText", &BoosterPopup::GetCardAdRemainingTimesText);
  type.Property("boosterItems", [](BoosterPopup& p, const nlohmann::json& j, engine::PropertyContext& ctx) {
    size_t size = 0;
    // Sized before linking, because the link callback writes by index and does not grow the list.
    // Places whose node is not linked stay empty handles, which the code above checks for.
    if (engine::JsonArraySize(j, size)) p.boosterItems.assign(size, {});
    garage_ui::LinkNodeList<BoosterPopup, BoosterItem>(
        p, j, ctx, 0, [](BoosterPopup& popup, size_t k, BoosterItem* item) { popup.boosterItems[k] = item; });
  });
}
