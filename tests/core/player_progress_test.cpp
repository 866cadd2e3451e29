// Progress kept in the profile: levels, ratings and streaks, experience, best scores,
// counters, the country code and the session values.
#include <climits>

#include "core/helpers/utc.h"
#include "core/startup/globals.h"
#include "core/types/tank_leaderboard.h"
#include "services/platform/platform_manager.h"
#include "services/platform/tank_achievement.h"
#include "tests/core/player_test_support.h"
#include "tests/support/fake_game_server.h"

using PDM = PlayerDataManager;

namespace {

// Works on top of the shipped catalogue, but replaces the rating bands and streak bonuses with
// small tables so that expected ratings can be worked out by hand. The server client is built only
// for tests that call Server().
class ProgressTest : public PlayerProfileTest {
 protected:
  void SetUp() override {
    PlayerProfileTest::SetUp();
    // A band applies up to its maxTrophies: a rating of 50 wins 30, one of 150 wins 25 or loses
    // 10, and the last maximum, 1000, is also the highest rating a win can reach.
    catalogue.rankStats = {Band(100, 5, 30), Band(300, 10, 25), Band(1000, 20, 20)};
    // Entry n - 1 is the bonus for the nth win in a row, so a first win adds 0; longer streaks
    // keep using the last entry, 6.
    catalogue.winStreakBonuses = {0, 2, 4, 6};
    // Install() hands the profile a copy of the catalogue, so the two tables above stay unseen
    // until it runs again after the base class's own call.
    Install();
  }
  // The loss comes before the win in the argument order.
  static RankStats Band(int max, int lose, int win) {
    RankStats r;
    r.maxTrophies = max;
    r.loseTrophies = lose;
    r.winTrophies = win;
    return r;
  }
  void TearDown() override {
    // The host is global and outlives the fixture, so it is reset here even for tests that never
    // built the client.
    Globals::SetServerHost("");
    PlayerProfileTest::TearDown();
  }
  // The server client, talking to the fake server.
  BackendManager& Server() {
    // Built on the first call and reused afterwards. The fake server is attached before
    // Initialize(), and the pump finishes any start-up traffic before a test begins to count
    // requests.
    if (!backend) {
      server.Attach();
      backend = engine::GameObject::Create("server")->AddComponent<BackendManager>();
      backend->Initialize();
      testing_support::PumpReplies(game, server);
    }
    return *backend;
  }
  // Country-code requests the server has received once every reply is in.
  int CountryRequests() {
    // Pumping also delivers the replies to the profile, so a test may call this for that effect
    // alone and ignore the count.
    testing_support::PumpReplies(game, server);
    return server.Count("fetchCountryCode");
  }
  testing_support::FakeGameServer server;
  engine::Handle<BackendManager> backend;
};

TEST_F(ProgressTest, AnEmptyProfileReadsItsDefaults) {
  EXPECT_EQ(PDM::GetCurrentAdventureLevel(), 0);
  EXPECT_EQ(PDM::GetSelectedLevel(GameMode::Classic), 0);
  EXPECT_EQ(PDM::GetCurrentStage(), 0);
  for (GameMode m : {GameMode::Arena, GameMode::Arena2v2}) {
    EXPECT_EQ(PDM::GetRating(m), 0);
    EXPECT_EQ(PDM::GetWinStreak(m), 0);
    EXPECT_EQ(PDM::GetBestWinStreak(m), 0);
  }
  EXPECT_EQ(PDM::GetXP(), 0);
  EXPECT_EQ(PDM::GetCountryCode(), "");
  // The shipped table has five levels, so index 5 checks that a level past its end reads as locked
  // too.
  for (int level = 0; level < 6; ++level) EXPECT_TRUE(PDM::LevelLocked(level)) << level;
  EXPECT_FALSE(PDM::AskRating());
  EXPECT_FALSE(PDM::IsSelectedGameModePvP());
}

struct LevelCase {
  GameMode mode;
  int level;
  const char* key;  // where it must land
  int stored;
};

// Adventure keeps its level under its own key, while Classic and BossRush share the other one. An
// index outside the table goes to the nearest end: with five levels, 99 becomes 4 and -3 becomes
// 0.
TEST_F(ProgressTest, LevelsAreClampedToTheLevelTable) {
  ASSERT_EQ(Variables::instance().levels.size(), 5u);
  const LevelCase cases[] = {
      {GameMode::Classic, 99, "selectedLevel", 4},   {GameMode::Classic, -3, "selectedLevel", 0},
      {GameMode::BossRush, 2, "selectedLevel", 2},   {GameMode::Adventure, 7, "currentLevel", 4},
      {GameMode::Adventure, -1, "currentLevel", 0},
  };
  for (const auto& c : cases) {
    // Both keys go before each case, so that the HasKey check below can only see what this one
    // call wrote.
    TankPrefs::DeleteKey("selectedLevel");
    TankPrefs::DeleteKey("currentLevel");
    PDM::SetSelectedLevel(c.level, c.mode);
    // No clamped level can be -100, so a key that was never written fails here instead of passing
    // as 0.
    EXPECT_EQ(TankPrefs::GetInt(c.key, -100), c.stored) << EnumName(c.mode) << " " << c.level;
    const char* other = std::string(c.key) == "selectedLevel" ? "currentLevel" : "selectedLevel";
    EXPECT_FALSE(TankPrefs::HasKey(other)) << EnumName(c.mode) << " " << c.level;
    EXPECT_EQ(PDM::GetSelectedLevel(c.mode), c.stored);
  }
  // Stored values from an old save are clamped on reading; the stage is not.
  TankPrefs::SetInt("currentLevel", 50);
  // Written straight to the preferences, since SetSelectedLevel would clamp the value before it
  // was stored.
  TankPrefs::SetInt("selectedLevel", -2);
  PDM::SetCurrentStage(-7);
  EXPECT_EQ(PDM::GetCurrentAdventureLevel(), 4);
  EXPECT_EQ(PDM::GetSelectedLevel(GameMode::Classic), 0);
  EXPECT_EQ(PDM::GetCurrentStage(), -7);
  // Without levels every index reads and stores 0.
  catalogue.levels.clear();
  // The emptied table takes effect only after this call. currentLevel still holds the 50 stored
  // above, so reading 0 below shows that the empty table overrides a stored value.
  Install();
  PDM::SetSelectedLevel(3, GameMode::Classic);
  EXPECT_EQ(TankPrefs::GetInt("selectedLevel", -1), 0);
  EXPECT_EQ(PDM::GetCurrentAdventureLevel(), 0);
}

// The level's index is part of the key, so unlocking one level says nothing about the next.
TEST_F(ProgressTest, UnlockingALevelWritesItsKey) {
  PDM::UnlockLevel(2);
  EXPECT_EQ(TankPrefs::GetInt("level2Unlocked"), 1);
  EXPECT_FALSE(PDM::LevelLocked(2));
  EXPECT_TRUE(PDM::LevelLocked(3));
}

// One match: the profile before it, the result, and the rating, streak and best streak expected
// afterwards.
struct MatchCase {
  const char* name;
  GameMode mode;
  MatchResult result;
  int rating, streak, best;                   // before
  int wantRating, wantStreak, wantBest;       // after
};

// The battle's order at the end of an arena match.
void ApplyResult(GameMode mode, MatchResult result) {
  switch (result) {
    case MatchResult::Win:
      PDM::AddWinRating(mode);
      // The streak must advance before its bonus is added, because the bonus is looked up with the
      // new streak. From a streak of 2 and a rating of 50 this gives 50 + 30 + 4 = 84; with the
      // two calls swapped it would be 82.
      PDM::AdvanceWinStreak(mode);
      PDM::AddWinStreakRating(mode);
      break;
    case MatchResult::Loss:
      PDM::AddLoseRating(mode);
      PDM::ResetWinStreak(mode);
      break;
    case MatchResult::Tie: PDM::ResetWinStreak(mode); break;
  }
}

// More cases worked through: the tenth win in a row at 200 gives 200 + 25 + 6 = 231, a win at 995
// would reach 1015 and is capped at 1000, and a loss at 3 would fall to -2 and stops at 0.
TEST_F(ProgressTest, RatingAndStreakFollowTheResultOfEachArenaMode) {
  const MatchCase cases[] = {
      // 50 + 30 for the win, then the bonus of the third win (entry 2).
      {"win raises the streak and uses its bonus", GameMode::Arena, MatchResult::Win, 50, 2, 2, 84, 3, 3},
      {"win keeps a higher best", GameMode::Arena, MatchResult::Win, 150, 0, 9, 175, 1, 9},
      {"win past the table uses its last bonus", GameMode::Arena2v2, MatchResult::Win, 200, 9, 9, 231, 10, 10},
      {"win at the top stays at the top", GameMode::Arena2v2, MatchResult::Win, 1000, 4, 4, 1000, 5, 5},
      {"win just under the top is capped", GameMode::Arena, MatchResult::Win, 995, 3, 3, 1000, 4, 4},
      {"loss floors at zero", GameMode::Arena, MatchResult::Loss, 3, 4, 6, 0, 0, 6},
      {"loss takes the band's trophies", GameMode::Arena2v2, MatchResult::Loss, 150, 2, 2, 140, 0, 2},
      {"tie only ends the streak", GameMode::Arena, MatchResult::Tie, 120, 5, 5, 120, 0, 5},
  };
  for (const auto& c : cases) {
    // Clearing everything leaves the other mode without keys, so its zeros below prove that the
    // calls wrote to one mode only.
    TankPrefs::data().Clear();
    TankPrefs::SetInt(c.mode == GameMode::Arena ? "rating" : "rating2v2", c.rating);
    PDM::SetWinStreak(c.mode, c.streak);
    PDM::SetBestWinStreak(c.mode, c.best);
    ApplyResult(c.mode, c.result);
    EXPECT_EQ(PDM::GetRating(c.mode), c.wantRating) << c.name;
    EXPECT_EQ(PDM::GetWinStreak(c.mode), c.wantStreak) << c.name;
    EXPECT_EQ(PDM::GetBestWinStreak(c.mode), c.wantBest) << c.name;
    GameMode other = c.mode == GameMode::Arena ? GameMode::Arena2v2 : GameMode::Arena;
    EXPECT_EQ(PDM::GetRating(other), 0) << c.name << ": the other mode is untouched";
    EXPECT_EQ(PDM::GetWinStreak(other), 0) << c.name;
  }
  EXPECT_EQ(Saves(), 0) << "ratings and streaks leave the save to the battle";
}

TEST_F(ProgressTest, TheEventModeReadsTheDuelRatingAndHasNoStreak) {
  TankPrefs::SetInt("rating", 77);
  TankPrefs::SetInt("rating2v2", 500);
  // Counted after the two ratings are stored, so any streak key written below would change the
  // size.
  size_t keys = TankPrefs::data().size();
  EXPECT_EQ(PDM::GetRating(GameMode::Event), 77);
  EXPECT_EQ(PDM::GetRating(GameMode::Classic), 77);
  PDM::SetWinStreak(GameMode::Event, 5);
  PDM::SetBestWinStreak(GameMode::Event, 5);
  PDM::AdvanceWinStreak(GameMode::Event);
  EXPECT_EQ(PDM::GetWinStreak(GameMode::Event), 0);
  EXPECT_EQ(PDM::GetBestWinStreak(GameMode::Event), 0);
  EXPECT_EQ(TankPrefs::data().size(), keys) << "no streak key is written for the event mode";
  // A negative streak is stored as 0. The fallback of -1 tells that apart from a key that was not
  // written.
  PDM::SetWinStreak(GameMode::Arena, -4);
  EXPECT_EQ(TankPrefs::GetInt("winStreak1v1", -1), 0);
}

// AddXP looks at the total rather than at what was just added, so each call reports the
// achievements of all ranks reached so far, in table order; ranks without an achievement are
// skipped.
TEST_F(ProgressTest, ExperienceAsksForTheDeferredSaveAndReportsEveryRankReached) {
  const auto& ranks = Variables::instance().ranks;
  ASSERT_GE(ranks.size(), 3u);
  // Landing exactly on the threshold shows that a rank counts as reached at its own value, not one
  // point later.
  int xp = ranks[2].xp;  // reaches the third rank exactly
  PDM::AddXP(xp);
  EXPECT_EQ(PDM::GetXP(), xp);
  EXPECT_TRUE(TankPrefs::SavingEOF);
  EXPECT_EQ(Saves(), 0) << "the save comes three frames later";
  std::vector<std::string> expected;
  for (size_t i = 0; i < 3; ++i)
    if (ranks[i].achievement != AchievementID::None) expected.push_back(TankAchievement::Reported(ranks[i].achievement));
  EXPECT_EQ(PlatformManager::Scripted().achievements, expected);

  PlatformManager::Scripted().achievements.clear();
  // The flag is lowered by hand so that the next check shows AddXP raising it again, even for an
  // amount of 0.
  TankPrefs::SavingEOF = false;
  PDM::AddXP(0);
  EXPECT_TRUE(TankPrefs::SavingEOF);
  EXPECT_EQ(PlatformManager::Scripted().achievements, expected) << "reached ranks are reported again";

  TankPrefs::SetInt("xp", INT_MAX - 10);
  // A plain sum would pass INT_MAX by 90, and signed overflow is undefined behaviour in C++.
  PDM::AddXP(100);
  EXPECT_EQ(PDM::GetXP(), INT_MAX) << "experience saturates";
}

TEST_F(ProgressTest, ABestScoreIsKeptUnderItsLeaderboardIdAndAlwaysReported) {
  const std::string key = TankLeaderboard::GetLeaderboard(LeaderboardID::Desert);
  EXPECT_EQ(key, "GPGSIds.leaderboard_desert_assault");
  PDM::SetLeaderboardScore(LeaderboardID::Desert, 120);
  EXPECT_EQ(TankPrefs::GetInt(key), 120);
  // Both recorders are emptied so that only the reports of the second, lower score are examined.
  PlatformManager::Scripted().achievements.clear();
  PlatformManager::Scripted().scores.clear();

  // The stored best is what gets reported, not the score passed in. With 60 only the achievement
  // for 50 would be due, but the best of 120 brings the one for 100 as well.
  PDM::SetLeaderboardScore(LeaderboardID::Desert, 60);
  EXPECT_EQ(PDM::GetLeaderboardScore(LeaderboardID::Desert), 120) << "a lower score keeps the stored one";
  ASSERT_EQ(PlatformManager::Scripted().scores.size(), 1u);
  EXPECT_EQ(PlatformManager::Scripted().scores[0], std::make_pair(120, key));
  // Score achievements below the best (50 and 100 in the shipped table).
  EXPECT_EQ(PlatformManager::Scripted().achievements,
            (std::vector<std::string>{"GPGSIds.achievement_highscore_of_50", "GPGSIds.achievement_highscore_of_100"}));
  EXPECT_EQ(PDM::GetLeaderboardScore(LeaderboardID::Moon), 0);
  EXPECT_EQ(Saves(), 0);
}

TEST_F(ProgressTest, EveryTwentiethPvpMatchForcesACountryCodeRequest) {
  Server();
  // With a code already stored an unforced fetch would send nothing, so any request counted below
  // must have been forced by the match count.
  PDM::SetCountryCode("FR");
  for (int n = 1; n <= 19; ++n) PDM::PvpGamePlayed();
  EXPECT_EQ(CountryRequests(), 0) << "the 19th match sends nothing";
  PDM::PvpGamePlayed();
  EXPECT_EQ(CountryRequests(), 1) << "the 20th does, although a code is stored";
  // Matches 21 to 40 add exactly one request, at the 40th, so the rule repeats and is not limited
  // to the first twenty.
  for (int n = 21; n <= 40; ++n) PDM::PvpGamePlayed();
  EXPECT_EQ(CountryRequests(), 2);
  EXPECT_EQ(PDM::GetPvpGamesPlayedCount(), 40);
  PDM::FetchCountryCode(false);
  EXPECT_EQ(CountryRequests(), 2) << "an unforced fetch with a code stored asks nothing";
}

// One server reply, the code expected in the profile afterwards, and whether the reply should ask
// for the deferred save.
struct CountryReply {
  BackendError error;
  const char* code;
  const char* stored;  // the code afterwards; "DE" was stored before
  bool deferredSave;
};

// The error is checked as well as the code: NZ is stored with Ok but ignored with UnknownError.
// The match is case-sensitive, so nz is refused, and a refused reply leaves both the old code and
// the save flag alone.
TEST_F(ProgressTest, OnlyAnErrorFreeReplyWithAKnownCodeIsStored) {
  Server();
  const CountryReply cases[] = {
      {BackendError::Ok, "NZ", "NZ", true},
      {BackendError::UnknownError, "NZ", "DE", false},
      {BackendError::ServerBusy, "", "DE", false},
      {BackendError::Ok, "ZZ", "DE", false},  // not one of the 250
      {BackendError::Ok, "nz", "DE", false},
      {BackendError::Ok, "", "DE", false},
  };
  for (const auto& c : cases) {
    // The first case really stores NZ, so DE has to be put back for each one.
    PDM::SetCountryCode("DE");
    // Lowered after the setter, so that a raised flag can only come from the reply.
    TankPrefs::SavingEOF = false;
    server.On("fetchCountryCode", [&c](const nlohmann::json&) {
      return testing_support::FakeReply::Json({{"error", static_cast<int>(c.error)}, {"countryCode", c.code}});
    });
    PDM::FetchCountryCode(true);
    // Called to deliver the reply; without it the checks below would run before the profile had
    // seen an answer.
    CountryRequests();
    EXPECT_EQ(PDM::GetCountryCode(), c.stored) << c.code;
    EXPECT_EQ(TankPrefs::SavingEOF, c.deferredSave) << c.code;
  }
}

// An unknown stored code counts as no code at all, which is why even an unforced fetch sends a
// request here.
TEST_F(ProgressTest, AStoredCodeOutsideTheListReadsAsNoneAndIsAskedForAgain) {
  Server();
  TankPrefs::SetString("countryCode", "Atlantis");
  EXPECT_EQ(PDM::GetCountryCode(), "");
  PDM::FetchCountryCode(false);
  EXPECT_EQ(CountryRequests(), 1);
}

// A tank's power is twice its level plus the level of its strongest booster, and the highest tank
// wins. Boosters are not added up: cobra has 4 and 2 but counts only the 4, giving 14 and not 16.
TEST_F(ProgressTest, PowerLevelIsTheBestTankWithItsBestBooster) {
  EXPECT_EQ(PDM::GetPowerLevel(), 0);
  const Tank& cobra = TankAt(0);
  const Tank& atlas = TankAt(9);
  TankPrefs::SetInt(cobra.id + "Level", 5);
  TankPrefs::SetInt(PDM::GetBoosterId(cobra, BoosterGameplayType::Mine) + "Level", 4);
  TankPrefs::SetInt(PDM::GetBoosterId(cobra, BoosterGameplayType::Napalm) + "Level", 2);
  TankPrefs::SetInt(atlas.id + "Level", 6);
  EXPECT_EQ(PDM::GetPowerLevel(), 14) << "cobra 2*5+4 beats atlas 2*6+0";
  // Doubling this level overflows an int, so the result has to stop at INT_MAX.
  TankPrefs::SetInt(atlas.id + "Level", INT_MAX);
  EXPECT_EQ(PDM::GetPowerLevel(), INT_MAX) << "a stored level from a mail does not wrap the sum";
}

// Weeks are counted from 1 January, with a partial first week as week 1. That puts 31 December
// 2025 in week 53, where ISO 8601 numbering would call it week 1 of 2026.
TEST_F(ProgressTest, TheEventSeenWeekComesFromTheEventStartOrYesterday) {
  BackendManager::eventStartTime = DateTime(2026, 1, 12, 10, 0, 0, DateTimeKind::Utc);  // a Monday
  PDM::SetCurrentEventSeen();
  EXPECT_EQ(TankPrefs::GetInt("eventSeen"), 3);
  // MinValue stands for no known event start and selects the fallback to yesterday.
  BackendManager::eventStartTime = DateTime::MinValue();
  PDM::SetCurrentEventSeen();  // the clock says 2026-01-01, so yesterday is 2025-12-31
  EXPECT_EQ(TankPrefs::GetInt("eventSeen"), 53);
}

// The third day itself is enough. Once the flag is set the prompt stays away, although playedDays
// still reads 3.
TEST_F(ProgressTest, TheRatingPromptWaitsForThreePlayedDaysAndItsFlagSavesAtOnce) {
  TankPrefs::SetInt("playedDays", 2);
  EXPECT_FALSE(PDM::AskRating());
  TankPrefs::SetInt("playedDays", 3);
  EXPECT_TRUE(PDM::AskRating());
  PDM::SetRatingAsked();
  EXPECT_EQ(Saves(), 1);
  EXPECT_TRUE(PDM::GetRatingAsked());
  EXPECT_FALSE(PDM::AskRating());
}

TEST_F(ProgressTest, CountersAndChestBarsReadTheirKeys) {
  // Despite its name this takes no value: each call adds one to the stored count.
  PDM::SetSessionCount();
  PDM::SetSessionCount();
  EXPECT_EQ(PDM::GetSessionCount(), 2);
  int needed = Variables::instance().GetChestPointsNeeded(ChestProgressionType::Pvp);
  ASSERT_GT(needed, 0);
  TankPrefs::SetInt("chestProgressPvp", needed / 2);
  EXPECT_FLOAT_EQ(PDM::GetChestProgressPercentage(ChestProgressionType::Pvp),
                  static_cast<float>(needed / 2) / static_cast<float>(needed));
  // The points stay in the profile, but without a table entry there is no target to divide by, so
  // the bar reads 0.
  catalogue.chestProgression.clear();
  Install();
  EXPECT_EQ(PDM::GetChestProgressPercentage(ChestProgressionType::Pvp), 0.0f) << "an unknown bar shows empty";
  EXPECT_EQ(Saves(), 0);
}

TEST_F(ProgressTest, SessionValuesStartAtZeroAndOnlyPvpModesCountAsPvp) {
  // The session values are static and outlive a profile, so they are filled here to give
  // ResetSession() something to undo.
  PDM::SelectedGameMode = GameMode::Event;
  PDM::GamesThisSession = 4;
  PDM::ArenaMatchData = std::make_shared<ArenaMatchData>();
  const std::pair<GameMode, bool> modes[] = {
      {GameMode::Adventure, false}, {GameMode::Arena, true},   {GameMode::Arena2v2, true},
      {GameMode::BossRush, false},  {GameMode::Classic, false}, {GameMode::Event, true},
  };
  for (auto [mode, pvp] : modes) {
    PDM::SelectedGameMode = mode;
    EXPECT_EQ(PDM::IsSelectedGameModePvP(), pvp) << EnumName(mode);
  }
  // The loop ends on Event, so Adventure below is the work of the reset and not a leftover.
  PDM::ResetSession();
  EXPECT_EQ(PDM::SelectedGameMode, GameMode::Adventure);
  EXPECT_EQ(PDM::GamesThisSession, 0);
  EXPECT_FALSE(PDM::ArenaMatchData);
  EXPECT_EQ(PDM::FirstOnline, DateTime::MinValue());
}

}  // namespace
