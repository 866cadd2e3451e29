// GameMenu: the battle HUD, a screen of the menu stack shown while a battle runs. While
// it is enabled it subscribes to the events of the battle controller and of the arena
// match and follows the battle through them: the score with its count-up bursts, the
// best score, the coin counter and its coin flights, the stage progress bar, the boss bar
// and the groups hidden around a boss, the classic stage-cleared banner, the layout of
// each mode, the arena cards, health bars, clock and sudden-death banner. Each
// frame it draws the weapon's reload gauge. It carries the on-screen battle controls
// (handed to the battle as an input source), the pause and surrender buttons, and hosts
// the routines the battle waits for or starts: the boss and arena intros
// (game_menu_intros.cpp), the revive offer (revive_offer.cpp) and the game begin.
//
// The battle names no part of it: every change comes through an event.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "battle/hud/arena_player_hud.h"
#include "battle/input/touch_screen_controller.h"
#include "core/catalogue/bullet_definition.h"
#include "core/menu/menu_base.h"
#include "core/types/shared_types.h"
#include "engine/core/math.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

class CountText;
class TankGame;
class Vehicle;
struct ArenaMatch;
struct Enemy;

class GameMenu : public MenuBase<GameMenu> {
 public:
  // ---- Widgets (set by the screen file) ----
  engine::Handle<TouchScreenController> touchScreenController;
  engine::Handle<engine::Button> pauseButton;
  // Layout of the arena modes; its canvas group's alpha is the arena intro's fade.
  engine::Handle<engine::GameObject> arenaContainer;
  engine::Handle<engine::GameObject> adventureContainer;
  // Boss name and health bar.
  engine::Handle<engine::GameObject> bossContainer;
  engine::Handle<engine::Transform> bossHealthbar, bossHealthbarBase;
  engine::Handle<engine::Text> bossName;
  engine::Handle<engine::GameObject> progressBar, progressStarIcon, progressSkullIcon;
  engine::Handle<engine::UiImage> progressBarFill, progressBarFillHighlight;
  // The HUD parts hidden while a boss is introduced or has just died.
  engine::Handle<engine::GameObject> otherThanBossContainer;
  engine::Handle<engine::UiImage> reloadFillBar;
  engine::Handle<engine::Text> scoreText, highscoreText;
  engine::Handle<engine::GameObject> coinsContainer;
  engine::Handle<engine::RectTransform> coinAnimationTarget;
  engine::Handle<CountText> coinsText;
  // The classic mode's stage-cleared banner.
  engine::Handle<engine::GameObject> classicStageClearedContainer;
  // Arena: health bars of the player (0) and the opponent (1).
  std::vector<engine::Handle<engine::Transform>> arenaPlayerHealthbar, arenaPlayerHealthbarBase;
  engine::Handle<engine::GameObject> arenaMultiplayerContainer, hideDuringArenaMultiplayer;
  std::vector<engine::Handle<ArenaPlayerHUD>> arenaPlayerHUDs;       // player, opponent
  std::vector<engine::Handle<ArenaPlayerHUD>> arenaMultiplayerHUDs;  // player, ally, two opponents
  std::vector<engine::Handle<engine::Text>> arenaAllyNames, arenaOpponentNames;
  engine::Handle<engine::Text> arenaVSText, arenaTimeText, suddenDeathText;
  engine::Handle<engine::Button> arenaSurrenderButton;

  // ---- State ----
  engine::Vec3 BossNameOriginalPosition;
  engine::Vec3 BossNameOriginalScale{1, 1, 1};
  float progressBarVel = 0;
  int score = 0;
  int scoreToAdd = 0;
  // The pause button and the back key do nothing while set.
  bool pauseBlocked = false;
  engine::Vec3 scoreScaleOriginal{1, 1, 1};

  // Flies count coins from the world position of `from` (seen by the first in-game
  // camera) to the coin counter, which rises as they land; nothing while no HUD is up.
  static void AnimateGameCoins(int count, engine::Transform* from);
  // Where flying coins land, as a viewport point of the UI camera.
  engine::Vec3 CoinPositionViewport() const;
  // Shows the classic banner when it is hidden and hides it when it is shown.
  engine::Routine ToggleStageClearedText();
  // Scales an element uniformly from one scale to another over `time` real seconds on
  // the exponential ease-in.
  static engine::Routine ResizeElement(engine::Handle<engine::RectTransform> element, float scaleFrom, float scaleTo,
                                       float time);
  // Opens the pause menu unless pauseBlocked.
  void Pause();
  // The reload gauge's fill for one frame of a weapon kind: current is the gauge's fill
  // now; a reload time of 0 in the stats or the projectile reads as a full gauge.
  static float ReloadGaugeFill(BulletType type, float reloadTime, float statsReloadTime, float shootTimeTotal,
                               float maxTime, float current);
  // The HUD's fade group (the revive offer hides the HUD with it).
  void SetAlpha(float alpha);

  // ---- Handlers of the battle's events ----
  void OnSetHighscore(int highscore);
  void OnPlayerShot(const BulletDefinition&) {}
  void OnBoosterUsed() {}
  void OnScoreAdded(int addedScore);
  void OnSetBossHealth(float) {}
  void OnSetStageProgress(float t);
  engine::Routine OnBossIntro(TankGame* game, const Enemy* boss);
  engine::Routine OnArenaIntro(TankGame* game);
  engine::Routine OnGameBegin(TankGame* game, GameMode mode);
  engine::Routine OnGameEnd(TankGame* game, GameMode mode);
  engine::Routine OnGameTime(TankGame* game, GameMode mode, float t);
  engine::Routine OnSuddenDeath(TankGame* game, GameMode mode);
  void OnPlayerHealth() {}
  void OnCoinsFlown(int count, engine::Transform* from) { AnimateGameCoins(count, from); }
  void OnTouchControlsWanted();
  void OnBossComing();
  void OnBossDown(GameMode mode, bool pauseOver);

  // ---- Handlers of the arena match's events (arena_hud.cpp) ----
  void OnPlayersKnown(TankGame& game, const ArenaMatch& match);
  void OnBindHealthBar(Vehicle& v, size_t i);
  void OnPlayerDown(bool alliesLeft);
  void OnTankDown(size_t id);
  void OnClock(int seconds, engine::Color color);

  // ---- The intros' text slides (game_menu_intros.cpp) ----
  engine::Routine AnimateTextRoutine(std::vector<std::string> names, std::vector<engine::Handle<engine::Text>> uiTexts);
  engine::Routine AnimateTextIn(engine::Handle<engine::Text> text);
  engine::Routine AnimateTextOut(engine::Handle<engine::Text> text);

  void OnEnter() override;
  void OnLeave() override;

  static void Register();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  engine::Routine ScoreUpdater();
  engine::Routine ScorePop(engine::Vec3 from, engine::Vec3 to);
  void Subscribe();
  void Unsubscribe();
  // The reload gauge of the player's weapon, one frame.
  void UpdateReloadGauge();
  // The surrender button of the arena match.
  void Surrender();
  engine::Routine ArenaPan(float seconds, float xShift, float cameraSize, std::array<float, 4>& velocities);

  std::array<int, 13> tokens_{};
  std::vector<std::function<void()>> unlinks_;  // the other events' removals
  bool subscribed_ = false;
  bool pauseListenerAdded_ = false;
};
