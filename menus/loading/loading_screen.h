// The loading screen: the only road between the menus and a battle. It lives in the
// start scene for the whole run and owns a full-screen canvas (its screen file) with a
// progress bar, three status lines, the game's logos and a cancel button.
//
// One loading routine per load: it saves the profile, waits for the arena opponents
// when an arena match is about to start, swaps the battle scene "Game" out and (while
// TankGame::Running) back in, runs the load's finish action, keeps itself on screen for
// at least one second and fades out. At start-up it runs once on its own (the progress
// of the start-up steps stays on the bar), and on the very first run of the app it goes
// on at once into a second load, straight into the first adventure battle.
//
//   LoadingScreen::ReloadGame([] { MenuController::HideMenu<GarageMenu>(); });
//
// It answers the profile's OnLoadMenu and OnLoadingProgress events (register_menus).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/types/shared_types.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "rewards/shop/shop_menu.h"

namespace engine {
class Button;
class CanvasGroup;
class Text;
class UiImage;
}  // namespace engine

class LoadingScreen : public engine::Component {
 public:
  static inline engine::Handle<LoadingScreen> instance;

  // ---- Set by the start scene ----
  std::string screen = "loading_screen";  // the screen file built under this object

  // ---- Bound from the screen when it is built ----
  engine::Handle<engine::CanvasGroup> canvasGroup;  // the whole screen
  std::vector<engine::Handle<engine::GameObject>> logos;  // shown only for adventure loads
  std::vector<engine::Handle<engine::UiImage>> gameLogoParts;  // resized to their sprites at each load
  engine::Handle<engine::UiImage> loadingProgressImage;
  engine::Handle<engine::Button> cancelWaitingForOpponentButton;
  engine::Handle<engine::Text> loadingText, waitingForOpponentText, waitingForPlayersText;

  engine::RoutineHandle loadingRoutine;
  float loadingProgress = 0;  // the bar's target, 0..1

  // True until the first progress step of the run has been applied.
  static inline bool isFirstLoading = true;
  // From the first step of a load to its end (the fade-out runs after it).
  static inline bool IsLoading = false;
  static inline bool MenuLoaded = false;
  // The finish action of the current load: replaced by each ReloadGame, kept after it ran.
  static inline std::function<void()> OnFinish;

  // Starts a load unless one runs: stores onFinish, puts the bar at 0 and runs the
  // routine's first step at once, so IsLoading is true on return. onFinish runs right
  // after the scene swap, before the one-second minimum and the fade-out. Asked while a
  // load runs it is dropped, or, once that load has brought a battle in (which may
  // abort at once), run after it.
  static void ReloadGame(std::function<void()> onFinish);
  // A routine the caller starts: waits until the loading screen exists, then adds value
  // to the bar's target, clamped to 0..1.
  static engine::Routine AddProgress(float value);
  // Loads "Menu" additively unless it is loaded; MenuLoaded turns true when it is in.
  static void LoadMenu();
  // Loads the start scene additively unless it is loaded.
  static void LoadIfNotLoaded();
  // Shows the shop at a section now when the menus are in, else when the load finishes.
  static void OpenShopOnLoad(ShopMenu::Section section);
  // Ends once no load is running.
  static engine::Routine WhileLoading();
  // The screen's fades over 0.25 s of real time. FadeIn sets the status lines and the
  // cancel button for the selected mode and shows the screen; FadeOut hides it.
  static engine::Routine FadeIn();
  static engine::Routine FadeOut();
  // The battle hides the screen when it begins: the canvas goes inactive with alpha 0.
  static void HideForBattle();

  // The routine's first-step choices for a mode, as the screen shows them.
  struct Look {
    bool loadingText = false, waitingForOpponent = false, waitingForPlayers = false, logos = false, cancel = false;
    bool operator==(const Look&) const = default;
  };
  static Look LoadLook(GameMode mode);
  static Look FadeInLook(GameMode mode);

  // The waits between opponent requests after a failed or empty reply: 1 s, doubling,
  // at most 10 s.
  static constexpr float kFirstRetryDelay = 1;
  static constexpr float kMaxRetryDelay = 10;
  static constexpr float kMinimumShowTime = 1;
  static constexpr float kFadeTime = 0.25f;

  static void Register();
  // Back to a fresh process (tests restart with it).
  static void ResetStatics();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Build();
  void ApplyLook(const Look& look);
  void SetShown(bool shown, float alpha);
  void CancelWaitingForOpponent(GameMode selectedGameMode);
  engine::Routine FirstLoadRoutine();
  engine::Routine LoadingRoutine();
  engine::Routine WaitForOpponents(GameMode selectedGameMode);
  static engine::Routine Fade(float from, float to, bool hideAtEnd);
  static void RefreshMainMenuEvents();
  engine::RoutineHandle fadeRoutine_;
  bool battleIn_ = false;  // the running load has brought a battle in and run its finish action
  // A reload asked for by a battle that began behind the running load, run when that
  // load ends.
  static inline std::function<void()> queuedReload_;
  static inline bool reloadQueued_ = false;
  static inline engine::AsyncOperation menuLoad_;  // the pending load of "Menu"
};
