// The classic-mode menu, behind the main menu's Classic button: one button per classic
// level, locked with its coin price or open with the player's best score on it, and the
// boss-rush entry, free or paid. Choosing an open level or the boss rush selects the
// mode and opens the garage, whose Play starts the battle.
//
// A paid boss rush becomes a free entry that lasts until a boss-rush battle begins its
// first wave, so backing out of the garage after paying loses nothing.
#pragma once

#include "core/menu/menu_base.h"
#include "core/types/shared_types.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"

namespace engine {
class Button;
class CanvasGroup;
class Text;
}  // namespace engine

// One classic level: its leaderboard id is also its index into the level list and the
// key of its unlock flag and best score.
class ClassicModeButton : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 0.4f;

  LeaderboardID leaderboard = LeaderboardID::MidsummerSiege;
  engine::Handle<engine::Button> button;
  engine::Handle<engine::Text> scoreText;  // its object carries a canvas group, and so does its background below
  engine::Handle<engine::Button> unlockButton;  // carries a canvas group
  engine::Handle<engine::Text> unlockPriceText;
  engine::Handle<engine::Text> coinMultiplierText;  // "AMOUNT": coins per score point and "X"

  int index() const { return static_cast<int>(leaderboard); }
  int price() const { return price_; }
  // Locked: the unlock attempt. Open: Classic on this level, and the garage.
  void Choose();
  // Takes the price in coins; on success unlocks, saves, posts the cloud copy, reports
  // the purchase and animates; too few coins: the out-of-currency popup.
  void TryUnlock();
  // The locked or open look as the profile has it.
  void Refresh();

  static void Register();

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  engine::Routine UnlockAnimation();
  engine::CanvasGroup* ScoreGroup() const;
  engine::CanvasGroup* BackgroundGroup() const;
  int price_ = 0;
  bool wired_ = false;
};

class ClassicModeMenu : public MenuBase<ClassicModeMenu> {
 public:
  engine::Handle<engine::Button> bossRushButton;
  engine::Handle<engine::Button> bossRushBuyButton;
  engine::Handle<engine::GameObject> bossRushFreeContainer;
  engine::Handle<engine::GameObject> bossRushPayContainer;

  // Free: starts it. Paid: takes the boss rush's price first (a short balance opens the
  // out-of-currency popup and changes nothing).
  static void PressBossRush();
  // The next boss rush is free until it is played; BossRush; the garage.
  static void StartBossRush();
  void RefreshBossRush();
  // While it is the top screen the back key returns to the main menu (it is the only
  // screen shown, where the key would otherwise leave the game).
  void OnEnter() override;
  void OnLeave() override;

  static void Register();

 protected:
  void Awake() override;
  void OnEnable() override;
  // Enter chooses the first open level (it never spends anything).
  void Update() override;

 private:
  uint64_t enabledFrame_ = 0;
};
