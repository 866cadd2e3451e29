// The end of an arena or event match: the result and its analytics, then by mode the
// rating, streak, stars, chest progress, record upload and achievements of Arena and
// Arena2v2, or the event run's counters and the result upload of Event; then the
// game-over screen (or, with none listening, the way back to the main menu).
#include "battle/arena/arena_match.h"
#include "battle/arena/arena_rules.h"
#include "battle/controller/tank_game.h"
#include "core/player/player_data_manager.h"
#include "core/player/won_stars.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"
#include "services/analytics/tank_analytics.h"
#include "services/backend/backend_manager.h"
#include "services/backend/event_run.h"
#include "services/platform/platform_manager.h"
#include "services/sdk/pelmar_ad_client.h"
#include "services/sdk/pelmar_analytics.h"
#include "vehicles/tank_container.h"
#include "core/types/game_mode_text.h"

namespace {

// Sends one group of three entries per outcome flag: the outcome itself, the design event
// "finish:" plus the mode's name, then a closing "finish". A tie sets neither flag, so not even
// the finish entries go out.
void Reports(GameMode mode, const arena::ResultReports& r) {
  std::string name = GameModeToString(mode);
  auto group = [&](const char* outcome) {
    PelmarAdClient::Instance()->eventLog("Stage", name, outcome, "");
    TankAnalytics::DesignEvent("finish:" + name);
    PelmarAdClient::Instance()->eventLog("Stage", name, "finish", "");
  };
  if (r.success) {
    group("success");
    PelmarAdManager::AddLevelSuccessCount();
  }
  if (r.failure) group("fail");
}

// The player's own record as the server keeps it: the mode's rating after the match.
Challenge PlayerChallenge(const TankGame& game, GameMode mode) {
  // Tank id, skin and level stay at the defaults of Challenge when there is no player tank. The
  // tank data comes from the stored player data, the booster data from the spawned vehicle.
  Challenge c;
  c.name = ArenaMatch::PlayerName();
  if (const Tank* tank = game.playerTank) {
    c.tankId = tank->id;
    c.skin = PlayerDataManager::GetSelectedSkin(*tank);
    c.tankLevel = PlayerDataManager::GetTankUpgradeLevel(*tank);
  }
  // A tank without a booster sends none (the server knows only real boosters).
  if (const TankContainer* v = game.playerTankContainer.Get(); v && v->Booster.type != BoosterGameplayType::None) {
    c.boosterId = v->Booster.id;
    c.boosterCount = v->Booster.Count;
    c.boosterLevel = v->Booster.Level;
  }
  // Reads the stored rating, so the caller must have applied the match's rating change first. Both
  // fields get the same value, so arena::ShownRating gives this number whichever of them it picks.
  c.rating = c.actualRating = PlayerDataManager::GetRating(mode);
  c.countryCode = PlayerDataManager::GetCountryCode();
  c.facebookId = TankPrefs::GetString("facebookId", "");
  c.isVip = true;
  return c;
}

// Stores the results before raising the event, so a handler can already read LastResults. A false
// return means that no screen took them, and only then is the fallback routine started.
void ShowResults(TankGame& game, const ArenaMatch::Results& r) {
  ArenaMatch::LastResults = r;
  if (!ArenaMatch::OnArenaResults.Invoke(r)) game.StartRoutine(game.ResultsFallback());
}

// Works on the stored rating and streak, so the order matters: read the old rating, apply the
// result, read the new rating, then build and send the record. The results and achievements use
// the values after the change.
void EndArena(TankGame& game, ArenaMatch& match, MatchResult result) {
  GameMode mode = match.mode;
  TankAnalytics::PvpMatchEnded(mode, static_cast<int>(result));
  PlayerDataManager::PvpGamePlayed();
  int before = PlayerDataManager::GetRating(mode);
  bool lostStreak = false;
  if (result == MatchResult::Loss) {
    // Has to be read before the reset below, which wipes the streak it asks about.
    lostStreak = PlayerDataManager::GetWinStreak(mode) > 0;
    PlayerDataManager::AddLoseRating(mode);
    PlayerDataManager::ResetWinStreak(mode);
  } else if (result == MatchResult::Win) {
    PlayerDataManager::AddWinRating(mode);
    WonStars::AddStarsFromGameMode(PlayerDataManager::SelectedGameMode, 1);
    PlayerDataManager::AddToChestProgress(ChestProgressionType::Pvp, 1);
    PlayerDataManager::AdvanceWinStreak(mode);
    PlayerDataManager::AddWinStreakRating(mode);
    // Checked after both the win rating and the streak rating are added, so the milestone counts
    // the whole gain. A win that takes the rating from 95 to 104 reports 100.
    if (auto mark = arena::RatingReached(before, PlayerDataManager::GetRating(mode)))
      TankAnalytics::NewAttributionEvent(TankAnalytics::AttributionEvent::RatingReached, *mark,
                                         mode == GameMode::Arena ? "1v1" : "2v2");
  } else {
    // A tie makes no rating change, but it ends a running streak just as a loss does.
    lostStreak = PlayerDataManager::GetWinStreak(mode) > 0;
    PlayerDataManager::ResetWinStreak(mode);
  }
  int after = PlayerDataManager::GetRating(mode);
  // Built only now because PlayerChallenge reads the stored rating; any earlier, the upload would
  // carry the rating from before the match.
  Challenge record = PlayerChallenge(game, mode);
  BackendManager::SendChallenge(record, mode);
  int streak = PlayerDataManager::GetWinStreak(mode);
  for (const WinStreakAchievement& a : TankGame::variables().GetWinStreakAchievements(mode, streak))
    PlatformManager::ReportAchievement(a.achievement);
  ArenaMatch::Results results;
  results.mode = mode;
  results.result = result;
  results.players = match.players;
  results.ratingBefore = before;
  // Includes the streak rating of a win, since both additions lie between the two readings.
  results.ratingDifference = after - before;
  results.winStreakCount = streak;
  results.winStreakBonus = TankGame::variables().GetWinStreakBonus(streak);
  // True when a running streak was just ended, even a streak of 1, or when the streak now stands
  // at 2 or more. A win that brings it to just 1 shows nothing.
  results.showWinStreak = lostStreak || streak > 1;
  ShowResults(game, results);
  TankPrefs::Save();
  game.RemovePlayerControllers();
  if (game.aiController) game.aiController->Disable();
}

// Advances the run's counters locally, shows them at once and only then posts the result, so the
// screen does not wait for the server. No rating, stars or chest progress are touched here.
void EndEvent(TankGame& game, ArenaMatch& match, MatchResult result) {
  game.RemovePlayerControllers();
  if (game.aiController) game.aiController->Disable();
  // All three counters at zero mark the first match of a run. The test must come before the tally
  // is written back, or a first win or loss would hide it.
  if (EventRun::CurrentWins == 0 && EventRun::CurrentLosses == 0 && EventRun::HighestWins == 0)
    TankAnalytics::EventRunStarted(false);
  arena::EventTally tally =
      arena::TallyEvent(EventRun::CurrentWins, EventRun::CurrentLosses, EventRun::CurrentWinStreak, result);
  // Written before ShowResults, so a screen that reads EventRun already sees this match counted.
  EventRun::CurrentWins = tally.wins;
  EventRun::CurrentLosses = tally.losses;
  // Both flags are assigned for each result, so a tie clears whatever the previous match left in
  // them.
  EventRun::AnimateWin = result == MatchResult::Win;
  EventRun::AnimateDefeat = result == MatchResult::Loss;
  ArenaMatch::Results results;
  results.mode = match.mode;
  results.result = result;
  results.players = match.players;
  results.wins = tally.wins;
  results.losses = tally.losses;
  results.streak = tally.streak;
  ShowResults(game, results);
  game.HandleEventMatchEnd(result);
  TankAnalytics::EventMatchEnded(result);
  // Uses the local tally, so what is reported does not depend on what the upload does to EventRun.
  if (tally.winCountReached) TankAnalytics::EventWinCountReached(tally.wins);
  if (tally.runEnded) TankAnalytics::EventRunEnded(tally.wins, tally.losses);
  PlayerDataManager::PvpGamePlayed();
}

}  // namespace

// The match is taken as a shared_ptr by value, so the coroutine's own copy keeps it alive while it
// runs.
engine::Routine EndArenaMatch(TankGame& game, std::shared_ptr<ArenaMatch> match) {
  TankGame::Running = false;
  // The counts are copied once, so the result, the log line and the analytics all judge the same
  // numbers.
  int allies = game.arenaAlliesAliveCount, enemies = game.arenaEnemiesAliveCount;
  MatchResult result = arena::Result(game.PlayerSurrendered, allies, enemies);
  match->result = result;
  engine::Log::Info(engine::Str("Arena: ", EnumName(match->mode), " ended in a ", EnumName(result), " after ",
                                match->suddenDeathDone ? "the sudden death" : "the first pass", " (allies ", allies,
                                ", enemies ", enemies, " alive)"));
  Reports(match->mode, arena::ReportsOf(game.PlayerSurrendered, allies, enemies));
  if (match->mode == GameMode::Event) EndEvent(game, *match, result);
  else EndArena(game, *match, result);
  // Makes the function a coroutine; with no co_await in it, the body runs in one go once resumed.
  co_return;
}

void TankGame::HandleEventMatchEnd(MatchResult result) {
  ChallengeStripped record;
  record.name = ArenaMatch::PlayerName();
  if (playerTank) {
    record.tankId = playerTank->id;
    record.skin = PlayerDataManager::GetSelectedSkin(*playerTank);
    record.tankLevel = PlayerDataManager::GetTankUpgradeLevel(*playerTank);
  }
  if (const TankContainer* v = playerTankContainer.Get(); v && v->Booster.type != BoosterGameplayType::None) {
    record.boosterId = v->Booster.id;
    record.boosterLevel = v->Booster.Level;
  }
  record.countryCode = PlayerDataManager::GetCountryCode();
  record.facebookId = TankPrefs::GetString("facebookId", "");
  record.isVip = true;
  // Computed after the booster block, since it needs the final booster level: booster level 3 and
  // tank level 5 give 3 + 2 x 5 = 13. Without a booster the level keeps its default.
  record.powerLevel = arena::PowerLevel(record.boosterLevel, record.tankLevel);
  // The callback captures nothing, so a late reply does not depend on this game object still
  // existing.
  BackendManager::PostEventMatchResult(result, record, [](const PostEventResultResponse& reply) {
    if (reply.error == BackendError::Ok) {
      EventRun::HandleActiveRun(reply);
      BackendManager::FetchLeaderboards(nullptr);
    } else {
      // The run keeps its local counters until the next good reply.
      engine::Log::Warning(engine::Str(static_cast<int>(reply.error), ": ", reply.message));
    }
  });
}
