// The chest opening. The profile has already rolled the chest, credited it and saved
// (PlayerDataManager::OpenChest raises OnChestReady, which puts this popup on screen), so
// the show below can be cut short at any moment without losing anything. The show: the
// chest appears, rocks and glows, bursts, and one reward tile comes up every 0.25 s while
// coins and gems fly to the top bar; every reward is doubled, so the tiles first show
// half and a doubled-reward show then adds the other half; new tanks are revealed one by
// one, the last one found first. After the burst the player may open another chest of
// the same rarity for gems, one step further along the rarity's price list for each
// chest opened in a row this way.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/catalogue/catalogue_records.h"
#include "core/menu/menu_base.h"
#include "core/player/player_data_manager.h"
#include "core/shop/shop_item.h"
#include "engine/routine/routine.h"
#include "engine/ui/events.h"

namespace engine {
class Button;
class GridLayoutGroup;
class RectTransform;
class Text;
class UiImage;
}  // namespace engine
class AnimateFlash;
class CardElement;

class ChestPopup : public MenuBase<ChestPopup>, public engine::PointerDownHandler, public engine::PointerUpHandler {
 public:
  static constexpr float WindupSoundDuration = 0.367f;
  static constexpr float kTileInterval = 0.25f;

  struct ChestDisplayOptions {
    Rarity rarity = Rarity::Lite;
    std::string backgroundSprite;
    std::string enablePath, explosionPath;  // nodes below the popup ("" for none)
    engine::Handle<engine::GameObject> enable;
    engine::Handle<engine::GameObject> explosion;
    float shakeTime = 0.5f;
    float windupTime = 1.0f;
    float postExplosionWaitTime = 1.0f;
  };

  // ---- Scene references ----
  engine::Handle<engine::UiImage> globalBackground;
  std::string defaultBackgroundSprite;
  engine::Handle<engine::RectTransform> contents;
  engine::Handle<engine::UiImage> chest;
  std::string commonChestSprite, rareChestSprite, epicChestSprite;
  std::vector<ChestDisplayOptions> chestDisplayOptions;
  engine::Handle<engine::UiImage> glowImage;
  engine::Handle<engine::GridLayoutGroup> contentGridLayoutGroup;
  std::string cardPrefab = "card_tile";  // the tile's screen file
  engine::Handle<engine::GameObject> doubleRewardsActiveContainer;
  engine::Handle<engine::RectTransform> doubleRewardsTextContainer;
  engine::Handle<engine::GameObject> openAnotherContainer;
  engine::Handle<engine::Button> openAnotherButton;
  engine::Handle<engine::Text> oldPriceText, discountedPriceText, vipText;
  engine::Handle<AnimateFlash> explosionFlash;  // a white flash at the burst (optional)

  // ---- Run state ----
  bool ShowOpenAnother = false;
  bool chestExploded = false, rewardingDone = false, doubleRewardingDone = false, openAnotherPressed = false;
  bool openedFromShop = false, ignoreInputThisFrame = false;
  int currentDiscountIndex = -1;
  int nextChestPrice = 0;
  Rarity currentRarity = Rarity::Lite;
  ChestRewards currentChestRewards;
  std::vector<engine::Handle<CardElement>> elements;
  std::vector<ShopItem> shopItems;
  std::vector<std::pair<const Tank*, size_t>> newCards;  // a stack: the last pushed is revealed first
  const ChestDisplayOptions* currentOptions = nullptr;
  std::function<void()> onComplete;
  engine::RoutineHandle rewardRoutine, doubleRewardRoutine;

  // Opens a chest of the rarity: the profile rolls, credits and saves it, and the show
  // starts. onComplete runs when the popup closes; showOpenAnother becomes ShowOpenAnother.
  static void OpenChest(Rarity rarity, std::function<void()> onComplete, bool showOpenAnother);
  // Answers the profile's OnChestReady: shows the popup and plays the opening. False when
  // there is no menu stack to show it on.
  static bool ShowOpening(const PlayerDataManager::ChestOpening& opening, std::function<void()> closed);

  void Init(Rarity rarity);
  // Called by the new-tank reveal when it closes.
  void OnNewCardRewarded();
  // Back-key actions.
  void FinishAnimation();
  void ShowNewCard();
  void WaitForAnimation() {}
  // The open-another button: pays the next price, closes and queues the next chest.
  void OpenAnother();
  // A release of the primary pointer (or Enter) on the popup.
  void Tap();

  void OnPointerDown(const engine::UiPointerEvent&) override {}
  void OnPointerUp(const engine::UiPointerEvent& e) override;
  void OnEnter() override;
  void OnLeave() override;

  static void Register();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void Begin(const PlayerDataManager::ChestOpening& opening, std::function<void()> closed);
  engine::Routine ChestOpenAnimationRoutine(Rarity rarity);
  engine::Routine DoubleRewardsRoutine();
  engine::Routine BurstRoutine(engine::Handle<engine::GameObject> explosion);
  void BuildTiles();
  void RevealTile(size_t i, bool animate);
  void SetNewCard(size_t i);
  void CompleteTiles();
  void ShowDoubledMarks(bool shown);
  void SetBackKey(void (ChestPopup::*action)());
  void FlyCurrency(size_t i, int amount);

  bool finishingFromRoutine_ = false;
  bool doubleShowStarted_ = false;
  std::vector<bool> revealed_, doubled_;  // per tile: shown; its doubled half shown
};
