// The garage: the screen every play button opens and the one Play leaves for the battle.
// The player browses every tank in garage order on the showcase carousel, levels an
// unlocked tank up for coins (its cards must reach the level's threshold and are kept)
// or by a rewarded video, unlocks a locked tank for gems (or for today's gem offer of that
// tank), previews a paint skin with a first tap and buys it with a second, opens the
// booster popup and presses Play.
//
// Money roads change the profile first, save, then animate (the flash, the unlock bolt
// and the reveal). Each opening draws the arena level of the arena-type modes, shows the
// backdrop of the level to be played and runs the prompt chain a moment later.
//
// The showcase (garage_showcase.cpp) is a set of per-frame routines on this screen: the
// carousel of real tank bodies with its drag selection and spring, the three stat bars,
// the glow flash after an upgrade, the lock bolt of an unlock and the demo fire of the
// tank that stays selected. Its world part (camera, floor, backdrops, the tanks) is made
// from the showcase template at the garage's first start, in the menu scene, with no
// battle running.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/catalogue/catalogue_records.h"
#include "core/menu/menu_base.h"
#include "core/shop/shop_item.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"

namespace engine {
class Button;
class ParticleSystem;
class RectTransform;
class Text;
class Transform;
class UiImage;
}  // namespace engine
class CardElement;
class CustomScrollRect;
class PaintItem;
class TankContainer;
class TouchAreaButton;

class GarageMenu : public MenuBase<GarageMenu> {
 public:
  static constexpr float kDemoFireDelay = 0.75f;   // a selection must stay this long before its demo fire
  static constexpr float kCarouselSmoothTime = 0.1f;
  static constexpr float kStatSmoothTime = 0.25f;
  static constexpr float kFlashStageTime = 0.75f;
  static constexpr float kBoltLift = 40, kBoltLiftTime = 0.2f, kRevealDelay = 0.5f;
  static constexpr float kFlameDemo = 0.75f, kSmallDemo = 1.25f, kLightningDemo = 2, kBatteryGap = 0.145f;
  static constexpr float kLeggedEngineFactor = 200;  // the engine bar of the legged tanks
  static constexpr int kStatLevels = 14;             // the stat bars' fixed level divisor
  static constexpr int kPaintItems = 3;

  // ---- Scene references (the screen file) ----
  engine::Handle<engine::Button> playButton, upgradeButton, unlockButton, openBoosterPopupButton;
  engine::Handle<engine::GameObject> lockedContainer, upgradeHelperContainer, unlockHelperContainer;
  engine::Handle<engine::Text> tankNameText, levelUpText, upgradePriceText, unlockPriceText;
  engine::Handle<engine::Transform> tankCardSlot;  // the tank's card tile is made here
  std::string cardTile = "card_tile";
  engine::Handle<engine::UiImage> garageBoosterIcon;
  engine::Handle<engine::GameObject> garageBoosterUpgradeAvailableIcon, garageBoosterNewAvailableIcon;
  std::string defaultBoosterIcon;  // sprite
  engine::Handle<TouchAreaButton> nextTankButton, prevTankButton;
  engine::Handle<engine::GameObject> videoLevelUpGroup;
  engine::Handle<engine::Button> getCardVideoAd;
  engine::Handle<engine::GameObject> getCardVideoAdGray;
  engine::Handle<engine::Text> GetCardAdTimerText, GetCardAdRemainingTimesText;
  std::array<engine::Handle<PaintItem>, kPaintItems> paintItems;
  // Showcase references.
  engine::Handle<CustomScrollRect> tankScrollRect;
  engine::Handle<engine::RectTransform> armorProgressionSlider, gunProgressionSlider, engineProgressionSlider;
  engine::Handle<engine::RectTransform> lockBolt;
  engine::Handle<engine::ParticleSystem> sparkleParticles;
  std::string showcaseTemplate = "garageShowcase";  // camera, floor, backdrops and the tank slider
  float tankOffset = -9.5;        // local x of showcase tank i is -i * tankOffset
  float tankCameraOffset = 0;   // the slider's x while the first tank is shown
  float carouselStepPixels = 320;  // scroll distance between two tanks, canvas units

  // ---- Made at the first start ----
  engine::Handle<engine::GameObject> garageContainer;
  engine::Handle<engine::Transform> tankSlider;
  std::vector<engine::Handle<engine::GameObject>> garageBackgrounds;  // one per level
  std::vector<engine::Handle<TankContainer>> tanks;                  // one per garage position
  engine::Handle<CardElement> tankCard;

  // ---- State ----
  // The prompt chain showed a prompt at the last opening (lives with the screen).
  bool popupShownOnPreviousOpen = false;
  int tankIndex = 0;
  TankProgression::Stats maxProgression, tankProgression;
  std::vector<Booster> currentBoosters;
  std::vector<ShopItem> dailyOffers;
  engine::RoutineHandle garageShootRoutine, tankFlashRoutine, unlockRoutine;
  engine::Handle<engine::GameObject> EasterEgg;

  const Tank* CurrentTank() const { return currentTank_; }

  // Shows the tank at a garage position; positions outside the showcase are ignored.
  void SetTank(int index);
  void NextTank() { SetTank(tankIndex + 1); }
  void PrevTank() { SetTank(tankIndex - 1); }
  // Refreshes everything that depends on balance, cards and level.
  void UpdateUpgradeData(bool flashUpgradeText);
  // The upgrade and the unlock button.
  void BuyUpgrade();
  // The video level-up button.
  void UpgradeTankByVideoAd();
  // A paint item's tile: the first tap on a locked skin previews it, the second buys it.
  void SetTankSkin(int skin);
  void BuyTankSkin(int skin);
  void SetSkinInfo(int skin);
  // The booster icon and the showcase tank's booster; a tank whose stored booster has no
  // cards gets its first booster with cards selected.
  void SetTankBooster();
  // Starts the battle of the selected mode through the loading screen.
  void Play();

  // ---- Showcase ----
  engine::Routine TankScrollRoutine();
  engine::Routine StatSlider();
  engine::Routine TankFlash(engine::Handle<TankContainer> tank);
  void FinishTankFlash(bool stopRoutine);
  engine::Routine UnlockRoutine();
  engine::Routine MissileShoot(engine::Handle<TankContainer> tank);
  engine::Routine LightningShoot(engine::Handle<TankContainer> tank);
  engine::Routine FlamerShoot(engine::Handle<TankContainer> tank);
  engine::Routine BulletShoot(engine::Handle<TankContainer> tank);
  engine::Routine BatteryShoot(engine::Handle<TankContainer> tank);
  // Starts the demo fire of the showcase tank at a garage position.
  void StartDemoFire(int index);
  // Ends a running demo fire and releases every showcase tank's trigger.
  void StopDemoFire(bool stopWeaponRoutines);
  // The three stat bar targets of a tank's stats against the best stats.
  struct StatValues {
    float armor = 0, gun = 0, engine = 0;
  };
  static StatValues StatTargets(const Tank& tank, const TankProgression::Stats& t, const TankProgression::Stats& m,
                                bool legFactor);
  // The shown stat values and the carousel's scroll distance between two tanks.
  StatValues shownStats() const { return shown_; }
  float multiple() const { return multiple_; }
  TankContainer* ShowcaseTank(int index) const;
  int ShowcaseCount() const { return static_cast<int>(tanks.size()); }

  // Paints the showcase's art (its backdrops and every showcase tank in its stored skin)
  // on the render workers, once per garage screen, so the first opening paints nothing.
  // The menus call it when a screen of theirs comes up.
  static void PaintShowcaseAhead();

  static void Register();

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  // The per-frame upkeep; Enter presses Play while the garage is the top screen (not the
  // Enter that opened it).
  void Update() override;

 private:
  bool BuildShowcase();
  void ShowBackdrop();
  void UpdateTapAreas();
  void UpdateVideoTimer();
  void LevelUpDone();
  bool IsVideoGroupShown() const;
  const PaintItem* Paint(int k) const;

  const Tank* currentTank_ = nullptr;
  uint64_t enabledFrame_ = 0;
  bool showcaseBuilt_ = false;
  bool artPaintedAhead_ = false;
  float multiple_ = 0;
  StatValues shown_;
  int curr_ = 0;
};
