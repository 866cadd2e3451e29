// The main menu: the hub the menu stack shows whenever nothing else is open. Its four
// play buttons lead to every mode (one against one and two against two through the
// online gate and an opponent request, Adventure to the garage, Classic to the classic
// menu), its chest buttons open the two progress chests and the video chest, and its
// event panel counts down to the weekly event, unlocks when it starts and opens the
// event screen. It refreshes itself from the profile and the server client's caches,
// flies the stars won in battle into their chests, opens the daily calendar or the
// what's-new notice when it becomes the top screen and scales its button grid to the
// screen's aspect.
//
// Its routines (main_menu_animations.cpp) run on its own object and end when it is
// disabled: the star flight, the adventure button's change of level look, the damped
// shake of the menu container, the event countdown and the unlock of the event panel.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/helpers/min_max.h"
#include "core/menu/menu_base.h"
#include "core/player/won_stars.h"
#include "core/types/shared_types.h"
#include "engine/core/math.h"
#include "engine/render/sprites.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"

namespace engine {
class Button;
class CanvasGroup;
class GridLayoutGroup;
class RectTransform;
class Text;
class UiImage;
}  // namespace engine
class GameModeButton;
class ProgressChestButton;
class VideoChestButton;
struct EventStatusResponse;

// The icon the event panel shows for the event's main reward type.
struct EventRewardIcon {
  RewardType type = RewardType::Coin;
  std::shared_ptr<const engine::Sprite> icon;
};

// One element of the adventure button that the change of level look fades: its rect,
// its images (may be none) and its text (may be none).
struct RectOpacityContainer {
  engine::Handle<engine::RectTransform> rect;
  std::vector<engine::Handle<engine::UiImage>> images;
  engine::Handle<engine::Text> text;

  // Every image and the text in one colour.
  void SetColor(engine::Color color) const;
  void SetScale(float scale) const;
  // Its object (the rect's) on or off.
  void SetActive(bool active) const;
};

// The play grid's look at one aspect (width / height): scale, cell width and horizontal
// spacing, each interpolated between its 4:3 and 16:9 values and held beyond them.
struct PlayGridLayout {
  engine::Vec3 scale;
  float cellWidth = 0;
  float spacingX = 0;
};

// The stars won and waiting for the star flight are WonStars' (MainMenu::starsToAdd is
// the queue, indexed by game mode).
class MainMenu : public MenuBase<MainMenu>, public WonStars {
 public:
  // Timings of the routines.
  static constexpr float kStarFlightWait = 1.25f;
  static constexpr float kGlowSweepSeconds = 0.5f;
  static constexpr engine::Vec2 kGlowStart{0, -300};
  static constexpr engine::Vec2 kGlowEnd{0, 300};
  static constexpr float kCalendarDelay = 0.25f;
  static constexpr float kEventTimerStep = 1;
  static constexpr float kDropInSeconds = 0.35f;
  static constexpr float kLockDropSeconds = 0.75f;
  static constexpr float kBoltRise = 12;

  // ---- Screen file references ----
  engine::Vec3 ContainerScalingMin{0.9f, 0.9f, 1};
  engine::Vec3 ContainerScalingMax{1, 1, 1};
  MinMaxFloat CellWidthLimits{185, 188};
  MinMaxFloat CellSpacingLimits{0, 10};
  engine::Handle<engine::GridLayoutGroup> buttonLayoutGroup;
  engine::Handle<GameModeButton> play1V1Button;
  engine::Handle<GameModeButton> play2V2Button;
  engine::Handle<GameModeButton> playAdventureButton;
  engine::Handle<GameModeButton> classicModeButton;
  std::vector<engine::Handle<engine::Text>> adventureThemeLogos;
  engine::Handle<engine::Text> adventureStageText;
  engine::Handle<ProgressChestButton> pvpChest;
  engine::Handle<ProgressChestButton> adventureChest;
  engine::Handle<VideoChestButton> videoChest;
  engine::Handle<engine::CanvasGroup> eventActiveContainer;
  engine::Handle<engine::CanvasGroup> eventInactiveContainer;
  engine::Handle<engine::RectTransform> eventLockContainer;
  engine::Handle<engine::RectTransform> lockBoltTransform;
  engine::Handle<engine::Button> eventMainButton;
  std::vector<engine::Handle<engine::Button>> eventInfoButtons;
  engine::Handle<engine::GameObject> eventTimerContainer;
  engine::Handle<engine::Text> eventTimerHeader;
  engine::Handle<engine::Text> eventTimerText;
  engine::Handle<engine::GameObject> eventStatsContainer;
  engine::Handle<engine::Text> eventWinCount;
  std::vector<engine::Handle<engine::UiImage>> eventLossCounters;
  engine::Handle<engine::Button> leaderboardButton;
  engine::Handle<engine::GameObject> eventLoadingContainer;
  // Shown after a status reply that finds no event running, until the next OnEnter.
  engine::Handle<engine::GameObject> eventNoneNotice;
  engine::Handle<engine::Text> eventNameText;
  engine::Handle<engine::UiImage> eventRewardImage;
  std::vector<EventRewardIcon> eventRewardIcons;
  // Read into eventRewardIcons: one sprite per reward type named in the same place.
  std::vector<RewardType> eventRewardIconTypes;
  std::vector<std::string> eventRewardIconSprites;

  // ---- State ----
  engine::Vec2 cameraShake{0, 0};
  int adventureLogoLevel = 0;

  // Terms.
  static constexpr const char* kTimerEndTerm = "TimerEndTitle";
  static constexpr const char* kTimerStartTerm = "TimerStartTitle";

  // ---- The hub ----
  // Score texts, the adventure look (when no stars are queued), with updateChests the
  // chests' sprites, counts and fills, the video chest, the event panel's run stats,
  // leaderboard button, name, reward icon and timer title, and the grid's layout.
  void UpdatePlayMenu(bool updateChests);
  static PlayGridLayout LayoutForAspect(float aspect, engine::Vec3 scaleMin, engine::Vec3 scaleMax,
                                        MinMaxFloat cellWidth, MinMaxFloat spacing);
  void ApplyLayout();
  void HandleEventStatus(const EventStatusResponse& serverResponse);
  void HandleEventData();
  void SetEventActive(bool active);
  // 0 the level's logo, 1 the stage text, 2 the score box; level < 0: the selected level.
  std::array<RectOpacityContainer, 3> GetAdventureButtonElements(int level) const;

  // The daily calendar is offered (and the star flight waits for it) while a bonus is
  // due and the privacy policy was agreed to.
  static bool CalendarDue();

  void OnEnter() override;
  void OnLeave() override;
  // The back key's fallback when only the main menu is open; it does nothing.
  static void ShowQuitDialog() {}

  // ---- Button roads ----
  static void PlayArena();
  static void PlayArena2v2();
  // Selects Adventure, hides the main menu and shows the garage.
  static void PlayAdventure();
  static void OpenClassicMode();
  // A full progress chest: its points are taken, its next rarity drawn, and the chest
  // popup opens a chest of the rarity it had; nothing when it is not full.
  static void OpenProgressChest(ChestProgressionType type);
  // The video chest while it can be opened: a rewarded video, and on its success a Lite
  // chest and one video chest less for today; nothing on a failed video.
  static void OpenVideoChest();
  // The event button behind the online gate: the event screen when the event runs and
  // this client is new enough, else a forced status fetch and its answer.
  static void EnterEvent();

  // ---- Routines (main_menu_animations.cpp) ----
  engine::Routine AddStars();
  engine::Routine FadeElementOut(RectOpacityContainer element, float delay, float duration);
  engine::Routine AnimateFadeMapChange();
  engine::Routine CameraShakeRoutine();
  engine::Routine EventTimerRoutine();
  engine::Routine EventUnlockRoutine();
  // The arrival of one star sprite of `value` at a chest whose bar started at startCount.
  void ChestTick(ProgressChestButton& chest, bool adventure, int startCount, int value);
  // The fill a star tick gives: (startCount + value) / points needed (0 with none needed).
  static float TickFill(int startCount, int value, int pointsNeeded);

  // How many star flights and unlock animations ran (the tests watch them).
  int starFlights() const { return starFlights_; }
  int unlockAnimations() const { return unlockAnimations_; }
  bool eventTimerRunning() const { return eventTimer_.IsRunning(); }

  static void Register();

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  // Enter presses the adventure button while the main menu is the top screen.
  void Update() override;

 private:
  static void AfterEventStatus(const EventStatusResponse& reply);
  static void OpenEventOrAskForUpdate();
  void ShowAdventureLook(int level, bool show);
  engine::Button* AdventureButton() const;

  int quitToken_ = 0;
  int starFlights_ = 0;
  int unlockAnimations_ = 0;
  engine::RoutineHandle eventTimer_;
  engine::RoutineHandle unlock_;
};
