// The game-over screen on the started game: the score and coin roll's timing, the new
// best, the continue chain with the promotion page and what it reports, the rating
// scroll's texts, the event result, and the share text of each mode.
#include "battle/gameover/game_end_menu.h"
#include "core/catalogue/variables.h"
#include "menus/loading/loading_screen.h"
#include "rewards/events/event_menu.h"
#include "services/analytics/tank_analytics.h"
#include "engine/render/render_module.h"
#include "engine/ui/ui_paths.h"
#include "services/device/share_sheet.h"
#include "services/sdk/native_share_tool.h"
#include "tests/battle/hud_test_support.h"
#include "tests/support/png_file.h"

namespace {

using hud_test::StartedBattle;

class GameOverScreen : public StartedBattle {
 protected:
  // Selects the mode before the menu opens, so both the opening and the Init that follows run
  // under it.
  GameEndMenu* Show(GameMode mode = GameMode::Adventure) {
    PlayerDataManager::SelectedGameMode = mode;
    GameEndMenu* end = MenuController::ShowMenu<GameEndMenu>();
    EXPECT_NE(end, nullptr);
    return end;
  }
  // Seconds of game time until the roll has ended (at most `limit`).
  double RollSeconds(GameEndMenu* end, double limit = 6) {
    int frames = 0;
    // Counts single frames at 60 to the second; a roll that never ends stops at the limit and
    // fails the caller's comparison instead of hanging the test.
    while (end->scoreRollRoutine.IsRunning() && frames < limit * 60) {
      game.RunFrames(1);
      ++frames;
    }
    return frames / 60.0;
  }
  // An empty handle gives a text no test expects, so a missing widget shows up as a readable
  // mismatch rather than a null access.
  static std::string TextOf(const engine::Handle<engine::Text>& t) { return t ? t->text() : "(none)"; }
  template <typename Widget>
  static std::string PathOf(const engine::Handle<Widget>& w) {
    return w ? engine::UiPaths::PathOf(w->gameObject()) : "";
  }
};

TEST_F(GameOverScreen, TheRollTakesATenthOfASecondPerPointUpToTwoSeconds) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  struct Case {
    int score, coins;
    double seconds;  // how long the roll runs
  };
  // Score and coins roll one after the other, each at 0.1 s a point with its own cap of 2 s: 500
  // and 500 take 1 s of wait + 2 s + 2 s = 5 s. The wait belongs to the score, so a score of 0
  // skips it.
  const Case cases[] = {
      {0, 0, 0},      // no wait, no roll: done within the initialisation
      {0, 10, 1.0},   // the coins roll at once
      {15, 0, 2.5},   // 1 s wait, then 1.5 s
      {500, 0, 3.0},  // 1 s wait, then at most 2 s
      {500, 500, 5.0},
  };
  for (const Case& c : cases) {
    GameEndMenu* end = Show();
    // The old best of 1000 lies above each score in the table, so no row is a new best.
    end->Init(1000, 0, c.score, c.coins, false);
    double took = RollSeconds(end);
    // The tolerance of 0.05 s is three frames.
    EXPECT_NEAR(took, c.seconds, 0.05) << c.score << " points, " << c.coins << " coins";
    EXPECT_EQ(TextOf(end->newScoreText), std::to_string(c.score));
    EXPECT_EQ(TextOf(end->coinsText), std::to_string(c.coins));
  }
}

TEST_F(GameOverScreen, OnlyAScoreAboveTheOldBestIsANewBest) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  // The two scores sit on either side of the rule: 40 only equals the old best and leaves it
  // standing, 41 beats it and is itself shown as the best.
  for (int score : {40, 41}) {
    GameEndMenu* end = Show();
    end->Init(40, 0, score, 0, true);
    RollSeconds(end);
    bool best = score > 40;
    EXPECT_EQ(end->newHighscoreAnnouncement->gameObject().activeSelf(), best) << score;
    EXPECT_EQ(end->gameOverShine->gameObject().activeSelf(), best) << score;
    EXPECT_EQ(TextOf(end->oldScoreText), "Best: " + std::to_string(best ? score : 40)) << score;
    // The boss container is asked for by Init's last argument and must show with or without a new
    // best.
    EXPECT_TRUE(end->gameOverBossDefeatedContainer->activeSelf());
    MenuController::HideMenu<GameEndMenu>();
  }
}

TEST_F(GameOverScreen, ContinueCutsTheRollThenShowsThePromotionThenReloads) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  // The record is static and may hold events from earlier, which would spoil the exact list
  // compared below.
  TankAnalytics::recorded.clear();
  const auto& ranks = Variables::instance().ranks;
  ASSERT_GE(ranks.size(), 3u);
  // The count is static too, so the test compares against its value at the start rather than a
  // fixed number.
  const int sessionGames = PlayerDataManager::GamesThisSession;
  // Starts in Classic so that the return to Adventure after the last press is a visible change.
  GameEndMenu* end = Show(GameMode::Classic);
  // From just below the second rank to past it: the second rank is reached.
  end->Init(0, ranks[1].xp - 5, 50, 30, false);
  // 1.3 s is past the 1 s wait and 0.3 s into the score's roll, which takes the full 2 s for 50
  // points, so the first press lands in the middle of it.
  game.RunSeconds(1.3);
  ASSERT_TRUE(end->scoreRollRoutine.IsRunning());
  ASSERT_TRUE(Press("GameEndMenu/Continue"));
  EXPECT_FALSE(end->scoreRollRoutine.IsRunning());
  EXPECT_EQ(TextOf(end->newScoreText), "50") << "the final score at once";
  EXPECT_EQ(TextOf(end->coinsText), "30");
  EXPECT_TRUE(end->newHighscoreAnnouncement->gameObject().activeSelf());
  EXPECT_TRUE(end->gameOverAdventureContainer->activeSelf()) << "the first press only cut the roll";

  // With the roll over, the second press moves on: the promotion page replaces the result page,
  // and the reload must not have begun yet.
  ASSERT_TRUE(Press("GameEndMenu/Continue"));
  EXPECT_TRUE(end->promotionContainer->activeSelf());
  EXPECT_FALSE(end->gameOverAdventureContainer->activeSelf());
  EXPECT_EQ(TextOf(end->promotionRankText), ranks[1].name);
  std::vector<std::string> reported;
  for (const auto& e : TankAnalytics::recorded)
    if (e.name == "Promotion") reported.push_back(e.Get("Rank"));
  // Comparing the whole list also rules out a second report of the same promotion.
  EXPECT_EQ(reported, std::vector<std::string>{ranks[1].name}) << "the rank it shows";
  EXPECT_FALSE(LoadingScreen::IsLoading);

  // The third press leaves the promotion page: it starts the reload, counts one more game for the
  // session and puts the mode back to Adventure.
  ASSERT_TRUE(Press("GameEndMenu/Continue"));
  EXPECT_TRUE(LoadingScreen::IsLoading);
  EXPECT_EQ(PlayerDataManager::GamesThisSession, sessionGames + 1);
  EXPECT_EQ(PlayerDataManager::SelectedGameMode, GameMode::Adventure);
  ASSERT_TRUE(game.RunUntil([] { return !LoadingScreen::IsLoading; }, 900));
  EXPECT_FALSE(end->isActiveAndEnabled()) << "the reload's finish hides the screen";
}

TEST_F(GameOverScreen, AfterAnEventMatchTheModeStaysEvent) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  GameEndMenu* end = Show(GameMode::Event);
  // This overload takes the result, then 4 wins, 2 defeats and a streak of 3, as the checks below
  // read them back.
  end->Init(MatchResult::Loss, 4, 2, 3, {});
  EXPECT_TRUE(end->gameOverBanners[0]->activeSelf());
  EXPECT_FALSE(end->gameOverBanners[1]->activeSelf());
  EXPECT_FALSE(end->gameOverBanners[2]->activeSelf());
  EventMenu* events = MenuController::GetMenu<EventMenu>();
  ASSERT_NE(events, nullptr);
  // With 2 defeats, counters 0 and 1 carry the defeated sprite and the remaining ones the
  // undefeated sprite.
  for (size_t i = 0; i < end->defeatCounters.size(); ++i)
    EXPECT_EQ(end->defeatCounters[i]->sprite(), i < 2 ? events->defeatedSprite : events->undefeatedSprite) << i;
  EXPECT_EQ(TextOf(end->winCountText), "4");
  EXPECT_TRUE(end->winStreakText->gameObject().activeSelf());
  EXPECT_EQ(TextOf(end->winStreakText), "3 wins in a row");
  // One call is enough here, and unlike after the Classic game above the mode is not reset to
  // Adventure.
  end->Continue();
  EXPECT_EQ(PlayerDataManager::SelectedGameMode, GameMode::Event);
}

TEST_F(GameOverScreen, TheRatingScrollShowsTheChangeAndCountsToTheNewRating) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  struct Case {
    const char* name;
    GameMode mode;
    int before, difference, streak, bonus;
    bool showStreak;
    const char* change;
    const char* bonusText;  // "" where the panel shows none
    bool winPanel;
  };
  // The difference is the total and already contains the bonus. A shown streak splits it: 30 with
  // a bonus of 10 reads +20 and +10, while the rating still climbs from 350 to 380. Only the rows
  // with a shown streak use the win panel; a plain win shares the other panel with a loss.
  const Case cases[] = {
      {"win with a streak", GameMode::Arena, 350, 30, 3, 10, true, "+20", "+10", true},
      {"win without a shown streak", GameMode::Arena, 350, 30, 0, 0, false, "+30", "", false},
      {"loss", GameMode::Arena2v2, 350, -12, 0, 0, false, "-12", "", false},
      {"2v2 win with a streak", GameMode::Arena2v2, 130, 30, 3, 10, true, "+20", "+10", true},
  };
  for (const Case& c : cases) {
    GameEndMenu* end = Show(c.mode);
    // One entry per player: two in 1v1, four in 2v2.
    std::vector<GameEndMenu::ArenaGameOverStats> stats(c.mode == GameMode::Arena ? 2 : 4);
    // The tags would vanish from view if the card treated names as rich text, so both the text and
    // the richText switch are checked.
    stats[0].name = "<b>Me</b>";
    end->Init(c.before, c.difference, stats, c.streak, c.bonus, c.showStreak);
    bool two = c.mode == GameMode::Arena2v2;
    GameEndMenu::ArenaResultScreen& panel =
        two ? (c.winPanel ? end->arena2v2WinResult : end->arena2v2OtherResult)
            : (c.winPanel ? end->arenaWinResult : end->arenaOtherResult);
    EXPECT_TRUE(panel.container->activeSelf()) << c.name;
    EXPECT_EQ(TextOf(panel.ratingChangeText), c.change) << c.name;
    if (*c.bonusText) { EXPECT_EQ(TextOf(panel.winStreakBonusText), c.bonusText) << c.name; }
    EXPECT_EQ(TextOf(panel.ratingText), std::to_string(c.before)) << c.name;
    auto& cards = two ? end->gameOver2v2PlayerInfos : end->gameOverPlayerInfos;
    EXPECT_EQ(TextOf(cards[0].nameText), "<b>Me</b>") << c.name << ": a name is shown as it is";
    EXPECT_FALSE(cards[0].nameText->richText) << c.name;
    // 0.9 s stops just short of the 1 s wait, so the old rating must still stand.
    game.RunSeconds(0.9);
    EXPECT_EQ(TextOf(panel.ratingText), std::to_string(c.before)) << c.name << ": the scroll waits 1 s";
    // Taken before the scroll starts, as the reference for the direction of movement checked
    // below.
    const engine::Vec2 numberBefore = ui.ScreenCenter(PathOf(panel.ratingText));
    // The scroll needs 0.1 s a point. For +30 this runs 3.3 s, 4.2 s in all, past the end at 1 + 3
    // = 4 s; for -12 it is 2.4 s against 2.2 s. The absolute value keeps the time positive for a
    // loss.
    game.RunSeconds(0.1 * std::abs(c.difference) + 0.3);
    EXPECT_EQ(TextOf(panel.ratingText), std::to_string(c.before + c.difference)) << c.name;
    if (two) {
      // The 2v2 rating number rides the bar: over the indicator, following it as it counts.
      const engine::Vec2 number = ui.ScreenCenter(PathOf(panel.ratingText));
      const engine::Vec2 indicator = ui.ScreenCenter(PathOf(panel.barFillIndicator));
      EXPECT_NEAR(number.x, indicator.x, 1) << c.name;
      // Screen y grows downwards here, so the smaller value is the higher place.
      EXPECT_LT(number.y, indicator.y) << c.name << ": above the bar";
      EXPECT_EQ(number.x > numberBefore.x, c.difference > 0) << c.name << ": it moved with the rating";
    }
    MenuController::HideMenu<GameEndMenu>();
  }
}

TEST_F(GameOverScreen, TheShareTextOfEachModeAndTheCardsLeftOutOfThePicture) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  EventMenu* events = MenuController::GetMenu<EventMenu>();
  ASSERT_NE(events, nullptr);
  events->CurrentWins = 6;
  struct Case {
    GameMode mode;
    std::string first;
  };
  // The expected texts are built from the stored ratings, so the test does not depend on what the
  // profile starts with.
  const int rating = PlayerDataManager::GetRating(GameMode::Arena);
  const int rating2 = PlayerDataManager::GetRating(GameMode::Arena2v2);
  const Case cases[] = {
      {GameMode::Adventure, "I scored 77 points in Treadfire!"},
      {GameMode::Arena, "My 1VS1 rating in Treadfire is " + std::to_string(rating) + "!"},
      {GameMode::Arena2v2, "My 2VS2 rating in Treadfire is " + std::to_string(rating2) + "!"},
      {GameMode::Event, "I won 6 matches in a row in the Treadfire event!"},
  };
  for (const Case& c : cases) {
    GameEndMenu* end = Show(c.mode);
    // ShareText is called without an Init, so the score is set by hand; only the Adventure text
    // contains it.
    end->scoreGotten = 77;
    std::string text = end->ShareText();
    // Only the first line depends on the mode; the store lines below it are checked by their
    // beginnings.
    EXPECT_EQ(text.substr(0, text.find('\n')), c.first) << EnumName(c.mode);
    EXPECT_NE(text.find("\n\nGoogle Play: https://"), std::string::npos);
    EXPECT_NE(text.find("\nApp Store: https://"), std::string::npos);
  }
  // The share goes through the share tool: a PNG of the frame without the cards, then
  // the sheet with the text, then the cards come back.
  auto sheet = std::make_shared<RecordingShareSheet>();
  ShareSheet::Install(sheet);
  // The offscreen backend has to be in place before Share, because its 640 x 360 frame is the
  // picture whose size is checked at the end.
  engine::RenderModule::Current()->SetBackend(std::make_unique<engine::OffscreenBackend>(640, 360));
  GameEndMenu* end = Show(GameMode::Arena);
  end->Share();
  // No frame has run since Share, so the cards must be hidden within the call itself, ahead of the
  // capture.
  EXPECT_FALSE(end->gameOverPlayerInfos[0].container->activeSelf()) << "the cards leave the picture";
  bool shared = game.RunUntil([&] { return !sheet->requests.empty(); }, 200);
  // Uninstalled before the assertion, whose failure would leave the test at once with the recorder
  // still installed. The local pointer keeps the recorded requests readable.
  ShareSheet::Install(nullptr);
  ASSERT_TRUE(shared);
  EXPECT_TRUE(end->gameOverPlayerInfos[0].container->activeSelf()) << "and come back after the share";
  EXPECT_EQ(sheet->requests[0].text.substr(0, 3), "My ");
  EXPECT_EQ(sheet->requests[0].mimeType, "image/png");
  testing_support::PngFile picture = testing_support::ReadPngFile(sheet->requests[0].filePath);
  EXPECT_TRUE(picture.whole);
  EXPECT_EQ(picture.width, 640);
  EXPECT_EQ(picture.height, 360);
}

}  // namespace
