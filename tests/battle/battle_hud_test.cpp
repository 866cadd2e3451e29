// The battle HUD on the started game: its event subscriptions, the score bursts, the
// layouts by mode, the reload gauge by weapon kind, the stage bar, and the pause button
// and back key with the pause menu.
#include <cmath>
#include <set>

#include "battle/arena/arena_match.h"
#include "battle/gameover/game_end_menu.h"
#include "battle/hud/game_menu.h"
#include "core/currency/animated_currency_controller.h"
#include "menus/pause/pause_menu.h"
#include "tests/battle/hud_test_support.h"

namespace {

using hud_test::StartedBattle;

// Adds up the handlers on every event listed, so a handler left behind or attached twice moves the
// total. An event the HUD starts to follow has to be added here and counted in kHudEvents, or the
// subscription test does not see it.
size_t Subscribers() {
  return TankGame::OnSetHighscore.Count() + TankGame::OnPlayerShot.Count() + TankGame::OnBoosterUsed.Count() +
         TankGame::OnScoreAdded.Count() + TankGame::OnSetBossHealth.Count() + TankGame::OnSetStageProgress.Count() +
         TankGame::OnBossIntro.Count() + TankGame::OnArenaIntro.Count() + TankGame::OnGameBegin.Count() +
         TankGame::OnGameEnd.Count() + TankGame::OnGameTime.Count() + TankGame::OnSuddenDeath.Count() +
         TankGame::OnPlayerHealth.Count() + TankGame::OnCoinsFlown.Count() + TankGame::OnTouchControlsWanted.Count() +
         TankGame::OnBossComing.Count() + TankGame::OnBossDown.Count() + TankGame::OnStageClearedBanner.Count() +
         ArenaMatch::OnPlayersKnown.Count() + ArenaMatch::OnBindHealthBar.Count() + ArenaMatch::OnPlayerDown.Count() +
         ArenaMatch::OnTankDown.Count() + ArenaMatch::OnClock.Count();
}

// The battle's and the match's events the HUD follows while it is enabled.
constexpr size_t kHudEvents = 23;

class BattleHud : public StartedBattle {
 protected:
  // Every value the score text shows over `frames` frames, in order, without repeats.
  std::vector<std::string> ScoreTexts(int frames) {
    // The text is read before each frame runs, so the first entry is what stood there before the
    // burst's first step. Only neighbouring repeats are dropped: a text that came back later would
    // be listed again.
    std::vector<std::string> seen;
    for (int i = 0; i < frames; ++i) {
      std::string t = hud->scoreText->text();
      if (seen.empty() || seen.back() != t) seen.push_back(t);
      game.RunFrames(1);
    }
    return seen;
  }
};

TEST_F(BattleHud, TheHudEventsAreSubscribedOnceOnEveryEnableAndNoneAfterDisable) {
  // A fatal assertion inside Begin only leaves Begin itself; the wrapper ends the test too, before
  // hud and tankGame are used.
  ASSERT_NO_FATAL_FAILURE(Begin());
  EXPECT_EQ(Subscribers(), kHudEvents);
  // Two rounds of hiding and showing check that handlers neither pile up nor get lost when the
  // menu is used again.
  for (int round = 0; round < 2; ++round) {
    MenuController::HideMenu<GameMenu>();
    EXPECT_EQ(Subscribers(), 0u) << "round " << round;
    TankGame::OnScoreAdded.Invoke(50);
    TankGame::OnSetHighscore.Invoke(777);
    EXPECT_EQ(hud->score, 0) << "no handler is reached while the HUD is off";
    MenuController::ShowMenu<GameMenu>();
    EXPECT_EQ(Subscribers(), kHudEvents) << "round " << round;
  }
  // Shows that the new subscriptions reach the HUD. 321 differs from the 777 sent while it was
  // off, so an old value cannot pass.
  TankGame::OnSetHighscore.Invoke(321);
  EXPECT_EQ(hud->highscoreText->text(), "321");
}

// The step is a quarter of the points, with halves rounded to the even number and at least 1: 10 /
// 4 = 2.5 gives 2, 6 / 4 = 1.5 gives 2, and 1 / 4 = 0.25 is raised to 1. Rounding halves up would
// count 0, 3, 6, 9, 10 instead.
TEST_F(BattleHud, ScoreBurstsCountInQuarterStepsRoundedToEven) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  struct Case {
    int points;
    std::vector<std::string> texts;
  };
  // The cases share one HUD and run in order, each starting from the total the one before left:
  // 10, then 16, then 17.
  const Case cases[] = {
      {10, {"0", "2", "4", "6", "8", "10"}},
      {6, {"10", "12", "14", "16"}},
      {1, {"16", "17"}},
  };
  for (const Case& c : cases) {
    TankGame::OnScoreAdded.Invoke(c.points);
    // 150 frames, 2.5 s at 60 a second, give a burst room to finish; scoreToAdd at 0 then shows
    // that no points are left over.
    EXPECT_EQ(ScoreTexts(150), c.texts) << c.points << " points";
    EXPECT_EQ(hud->scoreToAdd, 0);
  }
}

// Four points arrive while the first burst stands at 2 with 8 still to come. The 12 left are
// counted in the first burst's step of 2, though 4 / 4 alone would make a step of 1, so the text
// goes on in twos up to 14.
TEST_F(BattleHud, PointsDuringABurstJoinItWithItsStepAndPopOnce) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  const engine::Vec3 base = hud->scoreText->transform().localScale();
  TankGame::OnScoreAdded.Invoke(10);
  float largest = 0;
  // The scale is sampled inside the wait as well, as the pop may peak before the text first
  // changes.
  ASSERT_TRUE(game.RunUntil([&] {
    largest = std::max(largest, hud->scoreText->transform().localScale().x);
    return hud->scoreText->text() == "2";
  }, 60));
  TankGame::OnScoreAdded.Invoke(4);
  std::vector<std::string> seen{"2"};
  for (int i = 0; i < 120; ++i) {
    largest = std::max(largest, hud->scoreText->transform().localScale().x);
    game.RunFrames(1);
    if (hud->scoreText->text() != seen.back()) seen.push_back(hud->scoreText->text());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"2", "4", "6", "8", "10", "12", "14"}));
  // One pop may reach 1.5 times the resting scale; a second one multiplied on top of it would go
  // past that.
  EXPECT_LE(largest, base.x * 1.5f + 1e-4f) << "the pop is applied once";
  EXPECT_NEAR(hud->scoreText->transform().localScale().x, base.x, 1e-4f);
}

// Sends the begin event for one mode after another to the same HUD, so each layout must also undo
// what the last one set.
TEST_F(BattleHud, GameBeginSetsTheLayoutOfEachMode) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  struct Case {
    GameMode mode;
    bool arena, multi, oneOnOne, other, adventure, coins, progress;
  };
  const Case cases[] = {
      {GameMode::Arena, true, false, true, true, false, false, true},
      {GameMode::Event, true, false, true, true, false, false, true},
      {GameMode::Arena2v2, true, true, false, true, false, false, true},
      {GameMode::Adventure, false, false, false, true, true, true, true},
      {GameMode::BossRush, false, false, false, false, true, true, false},
      {GameMode::Classic, false, false, false, true, true, true, true},
  };
  for (const Case& c : cases) {
    // Starting the routine already runs it up to its first wait, so the layout is checked before
    // another frame passes; the frame at the end of the loop lets it finish.
    engine::RoutineHandle begin = tankGame->StartRoutine(TankGame::OnGameBegin.Invoke(tankGame, c.mode));
    const std::string name(EnumName(c.mode));
    EXPECT_EQ(hud->arenaContainer->activeSelf(), c.arena) << name;
    EXPECT_EQ(hud->arenaMultiplayerContainer->activeSelf(), c.multi) << name;
    if (c.arena) { EXPECT_EQ(hud->hideDuringArenaMultiplayer->activeSelf(), c.oneOnOne) << name; }
    EXPECT_EQ(hud->otherThanBossContainer->activeSelf(), c.other) << name;
    EXPECT_EQ(hud->adventureContainer->activeSelf(), c.adventure) << name;
    EXPECT_EQ(hud->coinsContainer->activeSelf(), c.coins) << name;
    EXPECT_EQ(hud->progressBar->activeSelf(), c.progress) << name;
    EXPECT_FALSE(hud->bossContainer->activeSelf()) << name;
    if (c.mode == GameMode::Arena2v2) {
      EXPECT_FALSE(hud->arenaSurrenderButton->gameObject().activeSelf());
      for (const auto& card : hud->arenaMultiplayerHUDs) EXPECT_FALSE(card->killedIcon->activeSelf());
    }
    game.RunFrames(1);
    EXPECT_FALSE(begin.IsRunning()) << name << ": ends after one frame";
  }
  EXPECT_EQ(hud->coinsText->currentCount, PlayerDataManager::GetCoins());
}

TEST_F(BattleHud, TheStageBarFollowsTheProgressAndGlowsOnlyWhileMoving) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  // The battle raises the progress every frame: its kills over the kills the boss needs.
  const int needed = tankGame->GetBossKillCount(tankGame->stagesCleared);
  // With one kill needed, half would round down to 0 and the bar would have nothing to move to.
  ASSERT_GT(needed, 1);
  tankGame->enemiesKilled = needed / 2;
  // Repeats the integer division above, so an odd target is met exactly: 25 kills needed give 12 /
  // 25 = 0.48, not 0.5.
  const float half = static_cast<float>(needed / 2) / static_cast<float>(needed);
  game.RunFrames(5);
  EXPECT_GT(hud->progressBarFillHighlight->alpha(), 0.2f) << "it glows while the bar moves";
  game.RunSeconds(4);
  EXPECT_NEAR(hud->progressBarFill->fillAmount(), half, 0.01f);
  EXPECT_LT(hud->progressBarFillHighlight->alpha(), 0.05f) << "the glow fades once the bar settles";
  // Three times the target asks for a progress of 3, which the fill has to cap at 1.
  tankGame->enemiesKilled = needed * 3;
  game.RunSeconds(4);
  EXPECT_LE(hud->progressBarFill->fillAmount(), 1.0f) << "a value above 1 leaves the bar full";
  EXPECT_GT(hud->progressBarFill->fillAmount(), 0.99f);
}

// The cannon moves 30 % of the way from the current fill to reload / statsReload: from 0 towards 1
// / 2 that is 0.15. Flame and laser use 1 - reload / maxTime, which gives 1 - 1 / 4 = 0.75 and,
// for 1 - 5 / 4, a fill held at 0. The grenade gets back the fill it passed in.
TEST(ReloadGauge, EachWeaponKindFillsFromItsOwnClock) {
  struct Case {
    const char* name;
    BulletType type;
    float reload, statsReload, shootTotal, maxTime, current, expected;
  };
  const Case cases[] = {
      {"cannon half reloaded, 30 % of the way", BulletType::Cannon, 1, 2, 0, 3, 0, 0.15f},
      {"cannon without a reload time is full", BulletType::Cannon, 0.5f, 0, 0, 3, 1, 1},
      {"flame", BulletType::Flame, 1, 2, 0, 4, 0, 0.75f},
      {"laser over its load", BulletType::Laser, 5, 2, 0, 4, 0.3f, 0},
      {"missile without a load time", BulletType::Missile, 1, 2, 0, 0, 0.3f, 1},
      {"small counts its shooting time", BulletType::Small, 3, 2, 1, 4, 0, 0.75f},
      {"grenade keeps the gauge", BulletType::Grenade, 1, 2, 1, 4, 0.42f, 0.42f},
  };
  for (const Case& c : cases) {
    float fill = GameMenu::ReloadGaugeFill(c.type, c.reload, c.statsReload, c.shootTotal, c.maxTime, c.current);
    // The cases with a zero statsReload or maxTime must come out as a full gauge, not as the
    // result of a division by zero.
    EXPECT_FALSE(std::isnan(fill)) << c.name;
    EXPECT_NEAR(fill, c.expected, 1e-5f) << c.name;
  }
}

TEST_F(BattleHud, PauseButtonAndBackKeyFreezeAndSilenceTheBattleUntilResumed) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  // The first pass uses the buttons on screen, the second the back key, which both opens and
  // closes the pause menu.
  for (int way = 0; way < 2; ++way) {
    if (way == 0) ASSERT_TRUE(Press("GameMenu/OtherThanBoss/Adventure/Pause"));
    else PressBack();
    ASSERT_TRUE(PauseMenu::instance && PauseMenu::instance->isActiveAndEnabled()) << way;
    EXPECT_EQ(engine::Time::timeScale(), 0) << way;
    EXPECT_EQ(GameAudioDb(), -80) << way;
    if (way == 0) ASSERT_TRUE(Press("PauseMenu/Panel/Resume"));
    else PressBack();
    EXPECT_FALSE(PauseMenu::instance->isActiveAndEnabled()) << way;
    EXPECT_EQ(engine::Time::timeScale(), 1) << way;
    EXPECT_EQ(GameAudioDb(), 0) << way;
    // The next back press goes to the menu on top, so the second pass relies on the HUD being
    // there again.
    EXPECT_EQ(MenuController::TopMenu(), hud) << way;
  }
}

TEST_F(BattleHud, PauseDoesNothingWhileBlocked) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  hud->pauseBlocked = true;
  // The press itself still has to succeed: the block lies in how the HUD answers it, not in a
  // missing button.
  ASSERT_TRUE(Press("GameMenu/OtherThanBoss/Adventure/Pause"));
  PressBack();
  // The pause menu may not have been created at all, so its instance is tested before use.
  EXPECT_FALSE(PauseMenu::instance && PauseMenu::instance->isActiveAndEnabled());
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_TRUE(TankGame::Running);
}

TEST_F(BattleHud, ResignEndsTheBattleAndReloadsIntoTheMainMenu) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  ASSERT_TRUE(Press("GameMenu/OtherThanBoss/Adventure/Pause"));
  ASSERT_TRUE(Press("PauseMenu/Panel/Resign"));
  EXPECT_FALSE(TankGame::Running);
  EXPECT_FALSE(hud->isActiveAndEnabled());
  // Pausing brought the time scale to 0, so leaving through Resign has to restore it as well, or
  // scaled time would stay frozen after the battle.
  EXPECT_EQ(engine::Time::timeScale(), 1);
  ASSERT_TRUE(game.RunUntil([] { return !TankGame::instance; }, 600)) << "the battle scene goes";
}

TEST_F(BattleHud, PauseIsBlockedForAWholeArenaMatch) {
  ASSERT_NO_FATAL_FAILURE(Begin(GameMode::Arena));
  // The test never sets the block itself; starting in arena mode has to do it.
  EXPECT_TRUE(hud->pauseBlocked);
  PressBack();
  EXPECT_FALSE(PauseMenu::instance && PauseMenu::instance->isActiveAndEnabled());
}

TEST_F(BattleHud, SurrenderWorksOnceThenHidesAndShowsTheGameOverScreen) {
  ASSERT_NO_FATAL_FAILURE(Begin(GameMode::Arena));
  // Raises the begin event by hand so that the arena layout with its surrender button is up before
  // the press.
  engine::RoutineHandle begin = tankGame->StartRoutine(TankGame::OnGameBegin.Invoke(tankGame, GameMode::Arena));
  game.RunFrames(2);
  ASSERT_TRUE(Press("GameMenu/OtherThanBoss/Arena/OneOnOne/Surrender"));
  EXPECT_TRUE(tankGame->PlayerSurrendered);
  EXPECT_FALSE(hud->arenaSurrenderButton->gameObject().activeSelf());
  EXPECT_EQ(MenuController::TopMenu(), MenuController::GetMenu<GameEndMenu>());
}

TEST_F(BattleHud, TheStageClearedBannerGrowsInAndShrinksOut) {
  ASSERT_NO_FATAL_FAILURE(Begin(GameMode::Classic));
  engine::GameObject* banner = hud->classicStageClearedContainer.Get();
  struct Case {
    bool shownAfter;
    float seconds;
  };
  // The same call toggles the banner, so the order matters: the first grows it in 0.4 s, about 24
  // frames, and the second shrinks it in 0.2 s, about 12.
  for (const Case& c : {Case{true, 0.4f}, Case{false, 0.2f}}) {
    engine::RoutineHandle toggle = tankGame->StartRoutine(hud->ToggleStageClearedText());
    int frames = 0;
    // The cap of 120 frames turns a routine that does not end into a failed check instead of a
    // hang.
    while (toggle.IsRunning() && frames < 120) {
      game.RunFrames(1);
      ++frames;
    }
    EXPECT_NEAR(frames / 60.0, c.seconds, 0.03);
    EXPECT_EQ(banner->activeSelf(), c.shownAfter);
    EXPECT_FLOAT_EQ(banner->transform().localScale().x, c.shownAfter ? 1.0f : 0.0f);
  }
}

}  // namespace
