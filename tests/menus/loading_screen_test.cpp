// The loading screen in the started game: its one-second minimum and fade-out, what it
// shows per mode, the bar's steps, a reload asked for during a load, and the first run's
// chained load straight into the first adventure battle.
#include <cmath>
#include <vector>

#include "core/save/tank_prefs.h"
#include "engine/core/time.h"
#include "battle/hud/game_menu.h"
#include "menus/garage/garage_menu.h"
#include "services/backend/backend_manager.h"
#include "tests/menus/loading_test_support.h"

namespace {

using namespace loading_test;

TEST_F(LoadingTest, AMenuLoadShowsForOneSecondOfRealTimeThenFadesOutInAQuarterSecond) {
  // Also a load begun while the game is paused: the minimum is real time, and the load
  // ends with the time scale back at 1.
  for (float timeScale : {1.0f, 0.0f}) {
    SCOPED_TRACE(timeScale);
    engine::Time::SetTimeScale(timeScale);
    double start = engine::Time::unscaledTime();
    LoadingScreen::ReloadGame([] {});
    ASSERT_TRUE(LoadingScreen::IsLoading) << "the first step runs inside the call";
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Group()->alpha, 1) << "no fade-in";
    ASSERT_TRUE(game.RunUntil([] { return !LoadingScreen::IsLoading; }, 200));
    double loaded = engine::Time::unscaledTime() - start;
    EXPECT_GE(loaded, 1.0 - 1e-9);
    EXPECT_LE(loaded, 1.0 + 3 * game.frameStep()) << "it waits the rest of the second, no more";
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(Shown()) << "the fade-out follows the load";
    double fadeStart = engine::Time::unscaledTime();
    float halfway = -1;
    ASSERT_TRUE(game.RunUntil(
        [&] {
          if (halfway < 0 && engine::Time::unscaledTime() - fadeStart >= 0.125) halfway = Group()->alpha;
          return !Shown();
        },
        60));
    EXPECT_NEAR(engine::Time::unscaledTime() - fadeStart, 0.25, 2 * game.frameStep());
    EXPECT_NEAR(halfway, 0.5, 0.1);
    EXPECT_EQ(Group()->alpha, 0);
    EXPECT_TRUE(InMainMenu());
  }
}

TEST_F(LoadingTest, EachModeShowsItsStatusLineLogosAndCancelButtonAndFadeInItsOwn) {
  struct Row {
    GameMode mode;
    bool loading, opponent, players, logos, cancel;  // during its load
    bool fadeLoading, fadeOpponent, fadePlayers, fadeCancel;  // during FadeIn
  };
  const Row rows[] = {
      {GameMode::Adventure, true, false, false, true, false, /*FadeIn*/ true, false, false, false},
      {GameMode::Classic, false, false, false, false, false, true, false, false, false},
      {GameMode::BossRush, false, false, false, false, false, true, false, false, false},
      {GameMode::Arena, false, true, false, false, true, false, true, false, true},
      {GameMode::Arena2v2, false, false, true, false, true, false, false, true, true},
      {GameMode::Event, true, false, false, false, true, false, true, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.mode));
    // The arena modes wait for the opponents their button asked for.
    PlayerDataManager::ArenaMatchData.reset();
    PlayerDataManager::ArenaMultiMatchData.reset();
    BackendManager::IsRequestingChallenge = true;
    PlayerDataManager::SelectedGameMode = r.mode;
    LoadingScreen::ReloadGame([] {});
    game.RunFrames(1);
    EXPECT_EQ(ui.IsActive(At("Status/LoadingText")), r.loading);
    EXPECT_EQ(ui.IsActive(At("Status/WaitingForOpponentText")), r.opponent);
    EXPECT_EQ(ui.IsActive(At("Status/WaitingForPlayersText")), r.players);
    EXPECT_EQ(ui.IsActive(At("Logos/Emblem")), r.logos);
    EXPECT_EQ(ui.IsActive(At("Logos/Banner")), r.logos);
    EXPECT_EQ(ui.IsActive(At("CancelButton")), r.cancel);
    EXPECT_TRUE(ui.IsActive(At("ProgressBar/Fill")));
    PlayerDataManager::ArenaMatchData = Opponent();  // the replies
    PlayerDataManager::ArenaMultiMatchData = std::make_shared<ArenaMultiMatchData>();
    BackendManager::IsRequestingChallenge = false;
    ASSERT_TRUE(game.RunUntil(Idle, 200));
    EXPECT_FALSE(ui.IsActive(At("CancelButton"))) << "hidden once the opponents are here";

    game.engine().StartRoutine(LoadingScreen::FadeIn());
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Group()->alpha, 0);
    EXPECT_EQ(ui.IsActive(At("Status/LoadingText")), r.fadeLoading);
    EXPECT_EQ(ui.IsActive(At("Status/WaitingForOpponentText")), r.fadeOpponent);
    EXPECT_EQ(ui.IsActive(At("Status/WaitingForPlayersText")), r.fadePlayers);
    EXPECT_EQ(ui.IsActive(At("CancelButton")), r.fadeCancel);
    game.RunSeconds(0.3);
    EXPECT_EQ(Group()->alpha, 1);
    if (r.fadeCancel) {
      ASSERT_TRUE(ui.Press(At("CancelButton")));
      EXPECT_FALSE(LoadingScreen::IsLoading) << "FadeIn gives the cancel button no action";
    }
    LoadingScreen::HideForBattle();
    EXPECT_FALSE(Shown());
  }
}

TEST_F(LoadingTest, TheBarStepsThroughTheLoadsStages) {
  // Loads that leave a battle while an arena opponent is on its way: the bar shows 0.1
  // while waiting, 0.2 while the old battle unloads, 0.3 while the new one loads, 0.5
  // once it is in, and 1 at the end.
  struct Row {
    bool battleAfter;
    std::vector<float> steps;
  };
  const Row rows[] = {{false, {0.1f, 0.2f, 0.3f, 1}}, {true, {0.1f, 0.2f, 0.3f, 0.5f, 1}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.battleAfter);
    PlayAdventureFromTheMenu();
    PlayerDataManager::SelectedGameMode = GameMode::Arena;
    PlayerDataManager::ArenaMatchData.reset();
    BackendManager::IsRequestingChallenge = true;  // as the arena button's request would be
    TankGame::Running = r.battleAfter;
    LoadingScreen::ReloadGame([] { MenuController::HideMenu<MainMenu>(); });
    std::vector<float> seen;
    auto sample = [&] {
      if (seen.empty() || std::abs(seen.back() - Fill()) > 1e-4f) seen.push_back(Fill());
    };
    for (int i = 0; i < 5; ++i) {
      game.RunFrames(1);
      sample();
    }
    PlayerDataManager::ArenaMatchData = Opponent();  // the reply
    BackendManager::IsRequestingChallenge = false;
    ASSERT_TRUE(game.RunUntil(
        [&] {
          sample();
          return !LoadingScreen::IsLoading;
        },
        300));
    ASSERT_EQ(seen.size(), r.steps.size()) << ::testing::PrintToString(seen);
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], r.steps[i], 1e-4f) << i;
    EXPECT_EQ(engine::SceneManager::Current().GetSceneByName("Game") != nullptr, r.battleAfter);
    // Back to the menu for the next row.
    TankGame::Running = false;
    PlayerDataManager::SelectedGameMode = GameMode::Adventure;
    ASSERT_TRUE(game.RunUntil([] { return !LoadingScreen::IsLoading; }, 10));
    LoadingScreen::ReloadGame([] { MenuController::HideMenu<GameMenu>(); });
    ASSERT_TRUE(game.RunUntil(InMainMenu, 300));
  }
}

TEST_F(LoadingTest, AReloadDuringALoadIsDroppedAndTheFirstFinishActionRunsOnceBeforeTheMinimum) {
  int first = 0, second = 0;
  double finishedAt = -1;
  bool shownAtFinish = false;
  double start = engine::Time::unscaledTime();
  LoadingScreen::ReloadGame([&] {
    ++first;
    finishedAt = engine::Time::unscaledTime() - start;
    shownAtFinish = Shown() && LoadingScreen::IsLoading;
  });
  LoadingScreen::ReloadGame([&] { ++second; });
  game.RunFrames(1);
  LoadingScreen::ReloadGame([&] { ++second; });
  ASSERT_TRUE(game.RunUntil(Idle, 200));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_LT(finishedAt, 0.5) << "right after the scene swap, before the one-second minimum";
  EXPECT_TRUE(shownAtFinish);
  EXPECT_TRUE(LoadingScreen::OnFinish) << "the finish action stays set";
}

TEST_F(LoadingTest, ABattleAbortedAsSoonAsItBeginsStillGoesBackToTheMenu) {
  // The battle begins behind the loading screen while its load still keeps the screen
  // up; an abort then waits for that load instead of being lost.
  ASSERT_TRUE(ui.Press(kAdventureButton));
  ASSERT_TRUE(ui.Press(kGaragePlay));
  ASSERT_TRUE(game.RunUntil(BattleStarted, 300));
  ASSERT_TRUE(LoadingScreen::IsLoading);
  TankGame::AbortToMenu();
  ASSERT_TRUE(game.RunUntil(InMainMenu, 300));
  EXPECT_EQ(engine::SceneManager::Current().GetSceneByName("Game"), nullptr);
  EXPECT_FALSE(TankGame::Running);
}

TEST(FirstRun, TheStartUpLoadGoesOnWithoutAFadeIntoTheFirstAdventureBattle) {
  testing_support::TestGame game;
  ASSERT_TRUE(app::StartGame(game.engine()));
  int framesHidden = 0, framesNotLoading = 0;
  ASSERT_TRUE(game.RunUntil(
      [&] {
        if (LoadingScreen::instance && (!Shown() || Group()->alpha < 1)) ++framesHidden;
        if (engine::Time::frameCount() > 2 && !LoadingScreen::IsLoading) ++framesNotLoading;
        return TankGame::instance != nullptr;
      },
      600));
  EXPECT_TRUE(LoadingScreen::OnFinish) << "the chained load was started by ReloadGame, with its action";
  EXPECT_EQ(framesNotLoading, 0) << "the chained load follows at once";
  EXPECT_EQ(framesHidden, 0) << "no fade between the two loads";
  EXPECT_EQ(PlayerDataManager::SelectedGameMode, GameMode::Adventure);
  EXPECT_TRUE(PlayerDataManager::IsFirstTimeUser);
  EXPECT_FALSE(PlayerDataManager::AppJustStarted);
  EXPECT_TRUE(TankGame::Running);
  ASSERT_TRUE(game.RunUntil([] { return BattleStarted() && !LoadingScreen::IsLoading; }, 300));
  EXPECT_EQ(TankPrefs::GetInt("privacyPolicyAgreed", 0), 1) << "the chained load's own finish action ran";
  EXPECT_FALSE(MenuController::GetMenu<MainMenu>()->gameObject().activeInHierarchy());
  EXPECT_FALSE(Shown()) << "the battle hides the screen when it begins";
}

// The first frame of every start shows the loading screen with one status text and no
// cancel button, before its first load decides what it waits for.
TEST(FirstRun, TheFirstFrameShowsOneStatusText) {
  testing_support::TestGame game;
  testing_support::UiDriver ui(game);
  ASSERT_TRUE(app::StartGame(game.engine()));
  ASSERT_TRUE(game.RunUntil([] { return LoadingScreen::instance != nullptr && Shown(); }, 60));
  EXPECT_TRUE(ui.IsActive(At("Status/LoadingText")));
  EXPECT_FALSE(ui.IsActive(At("Status/WaitingForOpponentText")));
  EXPECT_FALSE(ui.IsActive(At("Status/WaitingForPlayersText")));
  EXPECT_FALSE(ui.IsActive(At("CancelButton")));
}

}  // namespace
