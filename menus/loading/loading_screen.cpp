/*
 * Runs the loading screen and the battle scene swap behind it. ReloadGame stores a finish action
 * and starts LoadingRoutine on the registered instance; the routine shows the screen, waits for
 * the profile and any opponents, unloads the old battle, loads a new one if TankGame::Running is
 * set, runs the finish action and fades out or begins a follow-up load. IsLoading guards against a
 * second load starting meanwhile. AddProgress changes loadingProgress, Update copies it to the
 * bar, and the routine waits for the bar itself to fill before it ends.
 */
#include "menus/loading/loading_screen.h"

#include <algorithm>
#include <limits>

#include "battle/controller/tank_game.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"
#include "menus/garage/garage_menu.h"
#include "menus/main/main_menu.h"
#include "services/backend/backend_manager.h"
#include "services/sdk/pelmar_ad_client.h"

namespace {

constexpr const char* kBattleScene = "Game";
constexpr const char* kMenuScene = "Menu";
constexpr const char* kStartScene = "Start";

// False for a scene that is still loading as well as for one that is absent.
bool SceneLoaded(const char* name) {
  engine::Scene* scene = engine::SceneManager::Current().GetSceneByName(name);
  return scene && scene->isLoaded();
}

// Accepts null, and leaves an object alone that is already in the wanted state.
void SetObjectActive(engine::Component* c, bool on) {
  if (c && c->gameObject().activeSelf() != on) c->gameObject().SetActive(on);
}

}  // namespace

// ---- Looks ---------------------------------------------------------------------------

LoadingScreen::Look LoadingScreen::LoadLook(GameMode mode) {
  // The look for the load itself. Modes that may wait for other players get the cancel button; a
  // flag not set here keeps its default from Look.
  Look look;
  switch (mode) {
    case GameMode::Adventure:
      look.loadingText = look.logos = true;
      break;
    case GameMode::Arena:
      look.waitingForOpponent = look.cancel = true;
      break;
    case GameMode::Arena2v2:
      look.waitingForPlayers = look.cancel = true;
      break;
    case GameMode::Event:
      look.loadingText = look.cancel = true;
      break;
    default:  // Classic, BossRush: the bar alone
      break;
  }
  return look;
}

// The look for FadeIn, before the load begins. It differs from LoadLook for an event, which shows
// the waiting text here and the loading text there.
LoadingScreen::Look LoadingScreen::FadeInLook(GameMode mode) {
  bool pvp = mode == GameMode::Arena || mode == GameMode::Arena2v2 || mode == GameMode::Event;
  Look look;
  look.loadingText = !pvp;
  look.waitingForOpponent = mode == GameMode::Arena || mode == GameMode::Event;
  look.waitingForPlayers = mode == GameMode::Arena2v2;
  look.cancel = pvp;
  return look;
}

// The logos flag is not handled here; LoadingRoutine applies it to the logo objects itself.
void LoadingScreen::ApplyLook(const Look& look) {
  SetObjectActive(loadingText.Get(), look.loadingText);
  SetObjectActive(waitingForOpponentText.Get(), look.waitingForOpponent);
  SetObjectActive(waitingForPlayersText.Get(), look.waitingForPlayers);
  SetObjectActive(cancelWaitingForOpponentButton.Get(), look.cancel);
}

void LoadingScreen::SetShown(bool shown, float alpha) {
  engine::CanvasGroup* group = canvasGroup.Get();
  if (!group) return;
  // Alpha is set before the object is switched on, so it does not appear with the value left by
  // the last fade.
  group->alpha = alpha;
  SetObjectActive(group, shown);
}

// ---- Life ----------------------------------------------------------------------------

void LoadingScreen::Awake() {
  // The first screen to wake becomes the instance. A later one leaves it in place, and Update and
  // OnDestroy do nothing for a screen that is not the instance.
  if (!instance) instance = this;
  loadingProgress = 0;
  Build();
}

void LoadingScreen::Build() {
  engine::GameObject* root = engine::UiScreens::Load(screen, &transform());
  if (!root) {
    // Loading still works without the screen: the handles stay empty, the code that uses them
    // tests for that, and the routine then judges the bar by loadingProgress.
    engine::Log::Error("LoadingScreen: the screen '" + screen + "' did not build; loads run unseen");
    return;
  }
  engine::NodeBinder b(*root, engine::ScreenFiles::FileOf(screen));
  b.Bind(canvasGroup, "")
      .Bind(loadingProgressImage, "ProgressBar/Fill")
      .Bind(cancelWaitingForOpponentButton, "CancelButton")
      .Bind(loadingText, "Status/LoadingText")
      .Bind(waitingForOpponentText, "Status/WaitingForOpponentText")
      .Bind(waitingForPlayersText, "Status/WaitingForPlayersText");
  // Each logo is kept twice, as an object to show or hide and as an image to bring to its native
  // size.
  for (const char* path : {"Logos/Emblem", "Logos/Banner"}) {
    logos.emplace_back(b.Get<engine::GameObject>(path));
    gameLogoParts.emplace_back(b.Get<engine::UiImage>(path));
  }
  b.Finish();
}

void LoadingScreen::Start() { StartRoutine(FirstLoadRoutine()); }

void LoadingScreen::OnDestroy() {
  if (instance.Get() == this) instance.Reset();
}

engine::Routine LoadingScreen::FirstLoadRoutine() {
  co_await engine::NextFrame{};
  // The start-up load: no finish action, and the start-up steps' progress stays.
  loadingRoutine = StartRoutine(LoadingRoutine());
}

void LoadingScreen::Update() {
  if (instance.Get() != this || !IsLoading) return;
  // The factor of 1 makes the bar take loadingProgress at once. This is also what lets
  // LoadingRoutine finish, as it waits for the bar's fill.
  if (engine::UiImage* bar = loadingProgressImage.Get())
    bar->SetFillAmount(engine::Mathf::Lerp(bar->fillAmount(), loadingProgress, 1));
}

// ---- Interfaces ----------------------------------------------------------------------

void LoadingScreen::ReloadGame(std::function<void()> onFinish) {
  if (IsLoading) {
    // Dropped, unless the running load has already brought a battle in and run its
    // finish action: that battle began behind the loading screen and may end (an abort)
    // before the load does; its reload runs when the load ends.
    if (LoadingScreen* self = instance.Get(); self && self->battleIn_) {
      // There is one place in the queue, so a later request replaces an earlier one.
      queuedReload_ = std::move(onFinish);
      reloadQueued_ = true;
    }
    return;
  }
  LoadingScreen* self = instance.Get();
  if (!self) {
    engine::Log::Error("LoadingScreen: no loading screen to swap the battle scene; the load was not run");
    return;
  }
  // An empty action is stored too, which clears one left from an earlier load. The progress
  // restarts at 0 here, whereas the start-up load keeps what was already added.
  OnFinish = std::move(onFinish);
  self->loadingProgress = 0;
  self->loadingRoutine = self->StartRoutine(self->LoadingRoutine());
}

engine::Routine LoadingScreen::AddProgress(float value) {
  while (!instance) co_await engine::NextFrame{};
  // The sum stays within 0 and 1, so 0.5 + 1 gives 1; the last step of a load uses this to fill
  // the bar from any value.
  instance->loadingProgress = std::clamp(instance->loadingProgress + value, 0.0f, 1.0f);
  // The event is logged by the first call alone, until ResetStatics sets the flag again.
  if (isFirstLoading) {
    PelmarAdClient::Instance()->eventLog("Basic", "loading", "impression");
    isFirstLoading = false;
  }
}

void LoadingScreen::LoadMenu() {
  if (SceneLoaded(kMenuScene) || !menuLoad_.isDone()) return;  // in, or on its way
  MenuLoaded = false;
  menuLoad_ = engine::SceneManager::Current().LoadSceneAsync(kMenuScene);
  // The callback holds only a weak reference, so it does not keep the operation's own state alive.
  // MenuLoaded turns true on success alone; a failure is logged and leaves it false.
  menuLoad_.OnCompleted([state = std::weak_ptr<engine::OperationState>(menuLoad_.state())] {
    auto op = state.lock();
    if (op && op->succeeded) MenuLoaded = true;
    else engine::Log::Error("LoadingScreen: the scene \"Menu\" did not load: " + (op ? op->error : std::string()));
  });
}

void LoadingScreen::LoadIfNotLoaded() {
  if (SceneLoaded(kStartScene)) return;
  engine::AsyncOperation op = engine::SceneManager::Current().LoadSceneAsync(kStartScene);
  op.OnCompleted([state = std::weak_ptr<engine::OperationState>(op.state())] {
    auto done = state.lock();
    if (done && !done->succeeded) engine::Log::Error("LoadingScreen: the start scene did not load: " + done->error);
  });
}

void LoadingScreen::OpenShopOnLoad(ShopMenu::Section section) {
  // With the menu in, the shop opens now. Otherwise this becomes the finish action, replacing any
  // already set, and runs when a load reaches that step.
  auto open = [section] {
    MenuController::ShowMenu<ShopMenu>();
    ShopMenu::ScrollToSection(section);
  };
  if (MenuLoaded) open();
  else OnFinish = open;
}

engine::Routine LoadingScreen::WhileLoading() {
  while (IsLoading) co_await engine::NextFrame{};
}

void LoadingScreen::HideForBattle() {
  LoadingScreen* self = instance.Get();
  if (!self) return;
  // The fade is stopped first, or its next frame would write its own alpha over the 0 set here.
  self->fadeRoutine_.Stop();
  self->SetShown(false, 0);
}

// Uses unscaled time, so it also runs while the game is paused. The instance is looked up again
// each frame, and the fade simply ends if the screen is gone. Half way through kFadeTime, a fade
// from 1 to 0 stands at 0.5.
engine::Routine LoadingScreen::Fade(float from, float to, bool hideAtEnd) {
  double start = engine::Time::unscaledTime();
  for (;;) {
    LoadingScreen* self = instance.Get();
    engine::CanvasGroup* group = self ? self->canvasGroup.Get() : nullptr;
    if (!group) co_return;
    double t = engine::Time::unscaledTime() - start;
    if (t >= kFadeTime) {
      // The exact end value is set, since the last step of the fade falls short of it.
      group->alpha = to;
      if (hideAtEnd) SetObjectActive(group, false);
      co_return;
    }
    group->alpha = engine::Mathf::Lerp(from, to, static_cast<float>(t) / kFadeTime);
    co_await engine::NextFrame{};
  }
}

// A plain function that returns a routine: the look is applied and the screen switched on at alpha
// 0 during the call, and only the fade waits to be run. If the returned routine is not run, the
// screen stays transparent.
engine::Routine LoadingScreen::FadeIn() {
  if (LoadingScreen* self = instance.Get()) {
    self->ApplyLook(FadeInLook(PlayerDataManager::SelectedGameMode));
    self->fadeRoutine_.Stop();
    self->SetShown(true, 0);
  }
  return Fade(0, 1, false);
}

engine::Routine LoadingScreen::FadeOut() { return Fade(1, 0, true); }

// ---- The loading routine -------------------------------------------------------------

engine::Routine LoadingScreen::LoadingRoutine() {
  // 1. What this load is for, and the screen for it, at once (no fade-in).
  battleIn_ = false;
  // A copy for the whole load, because SelectedGameMode can change while the routine waits.
  const GameMode selectedGameMode = PlayerDataManager::SelectedGameMode;
  const double startTime = engine::Time::time();
  std::function<void()> newReloadAction;
  // Set before the first wait, so a ReloadGame call made from here on meets the guard.
  IsLoading = true;
  const Look look = LoadLook(selectedGameMode);
  ApplyLook(look);
  for (const auto& logo : logos)
    if (logo) logo->SetActive(look.logos);
  for (const auto& part : gameLogoParts)
    if (part) part->SetNativeSize();
  if (engine::Button* cancel = cancelWaitingForOpponentButton.Get()) {
    // Clears what the load before added, so one press does not cancel twice or with an older mode.
    cancel->RemoveAllListeners();
    if (look.cancel) {
      engine::Handle<LoadingScreen> self(this);
      cancel->AddListener([self, selectedGameMode] {
        if (self) self->CancelWaitingForOpponent(selectedGameMode);
      });
    }
  }
  fadeRoutine_.Stop();  // a fade-out of the load before must not hide this one
  SetShown(true, 1);
  // Puts the bar at this load's progress straight away, so it does not show the full bar of the
  // load before.
  if (engine::UiImage* bar = loadingProgressImage.Get()) bar->SetFillAmount(loadingProgress);

  // 2. The profile (still loading at start-up).
  while (!PlayerDataManager::IsInitialized) co_await engine::NextFrame{};

  // 3.
  StartRoutine(AddProgress(0.1f));
  if (TankPrefs::IsInitialized) TankPrefs::Save();

  // 4, 5. The opponents of an arena match (no time limit; the player may cancel).
  co_await WaitForOpponents(selectedGameMode);

  // 6.
  StartRoutine(AddProgress(0.1f));
  // The cancel button goes before the scenes are touched: pressing it stops this routine, which
  // must not happen half way through a swap.
  if (engine::Button* cancel = cancelWaitingForOpponentButton.Get()) {
    cancel->RemoveAllListeners();
    SetObjectActive(cancel, false);
  }

  // 7. The old battle goes.
  engine::SceneManager& scenes = engine::SceneManager::Current();
  if (SceneLoaded(kBattleScene)) {
    // The unload is waited out before the load below, so that two battle scenes are not in at the
    // same time.
    engine::AsyncOperation unload = scenes.UnloadSceneAsync(kBattleScene);
    while (!unload.isDone()) co_await engine::NextFrame{};
  }

  // 8.
  StartRoutine(AddProgress(0.1f));

  // 9. The new battle comes while one is asked for.
  if (TankGame::Running) {
    engine::AsyncOperation load = scenes.LoadSceneAsync(kBattleScene);
    while (!load.isDone()) co_await engine::NextFrame{};
    // A failed load is logged and the routine carries on, so the finish action still runs and the
    // screen does not stay up for good.
    if (!load.succeeded()) engine::Log::Error("LoadingScreen: the battle scene did not load: " + load.error());
    StartRoutine(AddProgress(0.2f));
  } else if (BackendManager::blogin) {
    // The replies are not waited for; they update the menu whenever they arrive.
    RefreshMainMenuEvents();
  }

  // 10. The finish action, or on the app's very first run the chained load into the
  // first adventure battle.
  battleIn_ = SceneLoaded(kBattleScene);
  // battleIn_ is set just before this, so a ReloadGame call made by the action, or by the battle
  // it starts, is queued rather than dropped.
  if (OnFinish) {
    std::function<void()> finish = OnFinish;  // it may replace OnFinish while it runs
    finish();
  } else if (PlayerDataManager::AppJustStarted && !PlayerDataManager::BeenInAppBefore) {
    // Cleared so that this branch is taken once per run of the app.
    PlayerDataManager::AppJustStarted = false;
    PlayerDataManager::SelectedGameMode = GameMode::Adventure;
    PlayerDataManager::IsFirstTimeUser = true;
    TankGame::Running = true;
    // Only kept for now: IsLoading is still true, and ReloadGame would not start a load from here.
    newReloadAction = [] {
      MenuController::HideMenu<MainMenu>();
      TankPrefs::SetInt("privacyPolicyAgreed", 1);
    };
  }

  // 11. At least one second on screen: measured on the game clock, the rest waited in
  // real time, so a load begun while the game is paused still shows for a second.
  double shown = engine::Time::time() - startTime;
  // A load that took 0.3 s of a 1 s minimum waits another 0.7 s. In a paused game the clock does
  // not advance, so shown is 0 and the full minimum is waited.
  if (shown < kMinimumShowTime) co_await engine::WaitForSecondsRealtime{static_cast<float>(kMinimumShowTime - shown)};

  // 12, 13. The bar goes full.
  engine::Time::SetTimeScale(1);
  StartRoutine(AddProgress(1));
  // Looks at the drawn bar, which Update moves, and uses loadingProgress when there is none. The
  // limit just under 1 allows for rounding.
  auto barFull = [this] {
    engine::UiImage* bar = loadingProgressImage.Get();
    return (bar ? bar->fillAmount() : loadingProgress) >= 0.99f;
  };
  while (!barFull()) co_await engine::NextFrame{};

  // 14. The chained load holds its action by value: its own step 10 cannot lose it.
  IsLoading = false;
  battleIn_ = false;
  // IsLoading had to be cleared first, or ReloadGame would turn the call away. The chained load
  // goes before a queued one, which stays queued until the chained load ends.
  if (newReloadAction) {
    ReloadGame([action = std::move(newReloadAction)] { action(); });
  } else if (reloadQueued_) {
    // Cleared before the call, so the next load does not run the same request again.
    reloadQueued_ = false;
    ReloadGame(std::move(queuedReload_));
  } else {
    // The fade-out happens only when no other load follows; otherwise the screen stays up without
    // a gap.
    fadeRoutine_ = StartRoutine(FadeOut());
  }
}

engine::Routine LoadingScreen::WaitForOpponents(GameMode selectedGameMode) {
  // A failed or empty reply is asked again after 1 s, then 2, 4, 8 and 10 s at most.
  double nextAsk = -std::numeric_limits<double>::infinity();
  float delay = kFirstRetryDelay;
  bool asked = false;
  auto retryWhenIdle = [&](const std::function<void()>& ask) {
    // Called every frame, but it waits while any challenge request is under way, including one
    // made elsewhere. If ours ends at 5.0 s without opponents and the delay is 1 s, the next goes
    // out at 6.0 s and the delay becomes 2 s.
    if (BackendManager::IsRequestingChallenge) return;
    double now = engine::Time::unscaledTime();
    if (asked) {  // our request ended without opponents
      asked = false;
      nextAsk = now + delay;
      delay = std::min(delay * 2, kMaxRetryDelay);
    }
    if (now < nextAsk) return;
    ask();
    asked = true;
  };
  // One against one; an event match waits the same way, on the arena route and rating.
  while ((selectedGameMode == GameMode::Arena || PlayerDataManager::SelectedGameMode == GameMode::Event) &&
         !PlayerDataManager::ArenaMatchData) {
    retryWhenIdle([] { BackendManager::GetChallenge(PlayerDataManager::GetRating(GameMode::Arena)); });
    co_await engine::NextFrame{};
  }
  // Two against two.
  while (selectedGameMode == GameMode::Arena2v2 && !PlayerDataManager::ArenaMultiMatchData) {
    retryWhenIdle([] {
      BackendManager::GetChallenges(PlayerDataManager::GetRating(GameMode::Arena2v2),
                                    PlayerDataManager::ArenaMultiplayerAICount);
    });
    co_await engine::NextFrame{};
  }
}

void LoadingScreen::CancelWaitingForOpponent(GameMode selectedGameMode) {
  // Stopping the routine skips its closing steps, so IsLoading is cleared by hand below; the
  // ReloadGame call would be ignored otherwise.
  StopRoutine(loadingRoutine);
  // An opponent still on its way was asked for this match: it must not start the next.
  BackendManager::DropChallengeReplies();
  IsLoading = false;
  // With Running off, the new load takes the old battle out and brings none in.
  TankGame::Running = false;
  // Adventure is set for the length of this load because it waits for no opponents. The finish
  // action then puts the player's own mode back.
  PlayerDataManager::SelectedGameMode = GameMode::Adventure;
  ReloadGame([selectedGameMode] {
    PlayerDataManager::SelectedGameMode = selectedGameMode;
    MenuController::HideMenu<GarageMenu>();
  });
}

// The main menu is looked up inside each reply, since it may have come or gone while the request
// was out.
void LoadingScreen::RefreshMainMenuEvents() {
  auto refresh = [] {
    if (MainMenu* main = MenuController::GetMenu<MainMenu>()) main->UpdatePlayMenu(false);
  };
  BackendManager::FetchEventStatus(
      [refresh](const EventStatusResponse& status) {
        if (MainMenu* main = MenuController::GetMenu<MainMenu>()) main->HandleEventStatus(status);
        // The menu has been told of the error by now; the further requests are only worth making
        // with a good status.
        if (status.error != BackendError::Ok) return;
        if (BackendManager::IsEventActive())
          BackendManager::FetchActiveRun([refresh](const FetchActiveRunResponse&) { refresh(); });
        BackendManager::FetchEventData(EventTimeType::Current, [refresh](const FetchEventDataResponse&) {
          if (MainMenu* main = MenuController::GetMenu<MainMenu>()) main->HandleEventData();
          refresh();
        });
        BackendManager::FetchLeaderboards([refresh](const FetchLeaderboardResponse&) { refresh(); });
      },
      false);
}

// Puts the shared state back as it was before any load. The instance is not touched here;
// OnDestroy resets it.
void LoadingScreen::ResetStatics() {
  MenuLoaded = false;
  isFirstLoading = true;
  IsLoading = false;
  OnFinish = nullptr;
  queuedReload_ = nullptr;
  reloadQueued_ = false;
  menuLoad_ = {};
}

void LoadingScreen::Register() {
  // The screen's name is the only value read from data; the widgets are found by Build.
  engine::ComponentRegistry::Register<LoadingScreen>("LoadingScreen")
      .Field("screen", &LoadingScreen::screen, engine::RefKind::Screen);
}
