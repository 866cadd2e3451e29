// The garage's booster popup: one entry per booster of the garage's tank with its card
// progress, level and new-cards marker; a detail area for the selected booster; and the
// actions: select a booster for battle, level it up for coins, level it up by a rewarded
// video (below level 12) and get two extra cards of it by a rewarded video.
//
// Every opening rebuilds the entries from the profile. The selection is stored per tank
// by the profile and shown in the garage's booster icon. A refusal of a coin level-up
// says its own reason: coins short opens the out-of-currency popup, cards short or the
// top level (a stale button) only redraw.
#pragma once

#include <string>
#include <vector>

#include "core/catalogue/catalogue_records.h"
#include "core/menu/menu_base.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

namespace engine {
class Button;
class CanvasGroup;
class RectTransform;
class Text;
class Transform;
class UiImage;
}  // namespace engine

class BoosterItem : public engine::Component {
 public:
  engine::Handle<engine::UiImage> icon, selected, countProgress, levelUpReadyProgress, maxProgress;
  engine::Handle<engine::Button> button;
  engine::Handle<engine::Text> countText, countTextWithLevelUp, levelText, nameText, shortNameText, givenCountText;
  engine::Handle<engine::GameObject> givenCountContainer, newContainer;
  std::string originalSprite;  // the icon's sprite at creation
  std::string boosterId;  // the booster it shows

  void SetData(const Booster& b, bool isSelected, int givenCount, bool isNew);
  // The entry's opacity (1 with cards, 0.5 without).
  void SetAlpha(float alpha);

  static void Register();

 protected:
  void Awake() override;
};

class BoosterPopup : public MenuBase<BoosterPopup> {
 public:
  static constexpr int kVideoUpgradeBelowLevel = 12;  // the video level-up is offered below this level
  static constexpr int kExtraCards = 2;
  static constexpr float kImpressionDelay = 0.1f;

  // ---- Scene references ----
  std::vector<engine::Handle<BoosterItem>> boosterItems;
  engine::Handle<engine::Button> boosterBackToGarage;
  engine::Handle<engine::UiImage> boosterBackButtonIcon;
  std::string crossIcon, checkmarkIcon;  // sprites
  engine::Handle<engine::RectTransform> boosterPopupContainer;
  engine::Handle<engine::Text> boosterHeaderText, boosterPopupBoosterName, boosterUpgradeCoinsText;
  engine::Handle<engine::UiImage> boosterPopupBoosterIcon;
  engine::Handle<engine::Button> boosterUpgradeCoins, boosterUpgradeVideoAd;
  engine::Handle<engine::GameObject> boosterLevelUpText, boosterUnlockText, boosterUpgradeText, boosterFullyUpgradedText;
  engine::Handle<engine::RectTransform> upgradeShineContainer;
  engine::Handle<engine::GameObject> extraCardsGroup;
  engine::Handle<engine::Button> getCardVideoAd;
  engine::Handle<engine::GameObject> getCardVideoAdGray;
  engine::Handle<engine::Text> GetCardAdTimerText, GetCardAdRemainingTimesText;

  // ---- State ----
  std::string selectedBoosterId;
  std::vector<Booster> currentBoosters;
  engine::Handle<BoosterItem> currentItem;
  Booster currentBooster;
  engine::RoutineHandle boosterUpgradeRoutine;

  void SetSelectedBooster(const std::string& id);
  void SetBoosterUIData(BoosterItem* item, const Booster& b, bool isNew);
  void BuyBoosterCoins();
  void BuyBoosterVideoAd();
  void GetCardByVideoAd();
  BoosterItem* GetSelectedBoosterItem() const;
  engine::Routine BoosterUpgradeRoutine();
  static engine::Routine ScaleRoutine(engine::Handle<engine::Transform> tr, float scale, float time);
  // The scale of ScaleRoutine at a moment: up by easeOutCubic over the first half, down
  // by easeInCubic over the second, exactly the start at the end.
  static float ScaleAt(float start, float peak, float time, float t);

  static void Register();

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;

 private:
  void RebuildBoosters();
  void WriteRemainingUses();
  void StartUpgradeAnimation();
  BoosterItem* ItemOf(const std::string& id) const;
};
