// Progress kept in the profile: levels and stages, arena ratings and win streaks,
// experience, best scores, counters, the country code and the prompts.
#include <algorithm>

#include "core/catalogue/variables.h"
#include "core/helpers/utc.h"
#include "core/player/player_data_manager.h"
#include "core/player/profile_math.h"
#include "core/save/tank_prefs.h"
#include "core/types/country_code.h"
#include "engine/core/log.h"
#include "services/backend/backend_manager.h"
#include "services/platform/platform_manager.h"
#include "core/types/tank_leaderboard.h"

namespace {

int LevelCount() { return static_cast<int>(Variables::instance().levels.size()); }

// Every mode except Arena2v2 shares the "rating" key, so a call with a mode that has no rating of
// its own still changes the Arena rating.
const char* RatingKey(GameMode mode) { return mode == GameMode::Arena2v2 ? "rating2v2" : "rating"; }

// The streak keys exist for the two arena modes only.
const char* WinStreakKey(GameMode mode) {
  if (mode == GameMode::Arena) return "winStreak1v1";
  if (mode == GameMode::Arena2v2) return "winStreak2v2";
  // Null tells the callers that the mode keeps no streak: getters then answer 0 and setters do
  // nothing.
  return nullptr;
}
const char* BestWinStreakKey(GameMode mode) {
  if (mode == GameMode::Arena) return "winStreakBest1v1";
  if (mode == GameMode::Arena2v2) return "winStreakBest2v2";
  return nullptr;
}

// Level 3 gives "level3Unlocked". The number is the catalogue index, so reordering levels would
// move the unlocks to other levels.
std::string LevelUnlockedKey(int level) { return "level" + std::to_string(level) + "Unlocked"; }

// Only the success of the lookup matters; the parsed value is thrown away.
bool IsKnownCountryCode(const std::string& code) {
  CountryCode c;
  return EnumFromName(code, c);
}

}  // namespace

// ---- Levels and stages ----

int PlayerDataManager::GetSelectedLevel(GameMode mode) {
  if (mode == GameMode::Adventure) return GetCurrentAdventureLevel();
  // Clamped on reading as well as on writing, because a stored index may come from a save made
  // with a longer level list. All modes but Adventure share this key.
  return profile_math::ClampIndex(TankPrefs::GetInt("selectedLevel", 0), LevelCount());
}

int PlayerDataManager::GetLevelOfSelectedGameMode() {
  if (SelectedGameMode == GameMode::Adventure || SelectedGameMode == GameMode::Classic)
    return GetSelectedLevel(SelectedGameMode);
  return SelectedArenaLevel;
}

void PlayerDataManager::SetSelectedLevel(int level, GameMode mode) {
  if (mode == GameMode::Adventure) {
    SetCurrentAdventureLevel(level);
    return;
  }
  TankPrefs::SetInt("selectedLevel", profile_math::ClampIndex(level, LevelCount()));
}

int PlayerDataManager::GetCurrentAdventureLevel() {
  return profile_math::ClampIndex(TankPrefs::GetInt("currentLevel", 0), LevelCount());
}

void PlayerDataManager::SetCurrentAdventureLevel(int level) {
  TankPrefs::SetInt("currentLevel", profile_math::ClampIndex(level, LevelCount()));
}

int PlayerDataManager::GetCurrentStage() { return TankPrefs::GetInt("currentStage", 0); }
void PlayerDataManager::SetCurrentStage(int stage) { TankPrefs::SetInt("currentStage", stage); }

// A missing flag reads as 0, so a level is locked until UnlockLevel has run for it, the first one
// included. The index is not range-checked here.
bool PlayerDataManager::LevelLocked(int level) { return TankPrefs::GetInt(LevelUnlockedKey(level), 0) == 0; }
void PlayerDataManager::UnlockLevel(int level) { TankPrefs::SetInt(LevelUnlockedKey(level), 1); }

// ---- Ratings and win streaks ----

int PlayerDataManager::GetRating(GameMode mode) { return TankPrefs::GetInt(RatingKey(mode), 0); }

// The trophies come from the rank held before the win, and the total stops at the catalogue's
// maximum. With a maximum of 5000, a rating of 4990 and 30 trophies won, 5020 is stored as 5000.
void PlayerDataManager::AddWinRating(GameMode mode) {
  const Variables& v = Variables::instance();
  int r = GetRating(mode);
  int won = profile_math::Add(r, v.GetRankStats(r).winTrophies);
  TankPrefs::SetInt(RatingKey(mode), std::min(v.GetMaxTrophies(), won));
}

void PlayerDataManager::AddLoseRating(GameMode mode) {
  int r = GetRating(mode);
  // Widened to 64 bits before the minus sign, since negating the lowest 32-bit value would
  // overflow. A rating of 10 that loses 25 gives -15, which the next line stores as 0.
  int lost = profile_math::Add(r, -static_cast<int64_t>(Variables::instance().GetRankStats(r).loseTrophies));
  TankPrefs::SetInt(RatingKey(mode), std::max(0, lost));
}

// Uses the streak as stored at this moment, so calling it before or after AdvanceWinStreak decides
// whether the latest win counts towards the bonus.
void PlayerDataManager::AddWinStreakRating(GameMode mode) {
  const Variables& v = Variables::instance();
  int r = profile_math::Add(GetRating(mode), v.GetWinStreakBonus(GetWinStreak(mode)));
  TankPrefs::SetInt(RatingKey(mode), std::min(v.GetMaxTrophies(), r));
}

int PlayerDataManager::GetWinStreak(GameMode mode) {
  const char* key = WinStreakKey(mode);
  return key ? TankPrefs::GetInt(key, 0) : 0;
}

void PlayerDataManager::SetWinStreak(GameMode mode, int streak) {
  if (const char* key = WinStreakKey(mode)) TankPrefs::SetInt(key, std::max(0, streak));
}

void PlayerDataManager::ResetWinStreak(GameMode mode) { SetWinStreak(mode, 0); }

// The best streak only ever rises here: going from 4 to 5 with a best of 4 stores 5 twice, while a
// best of 9 stays. For a mode without streak keys both writes are dropped.
void PlayerDataManager::AdvanceWinStreak(GameMode mode) {
  int s = profile_math::Add(GetWinStreak(mode), 1);
  SetWinStreak(mode, s);
  if (GetBestWinStreak(mode) < s) SetBestWinStreak(mode, s);
}

int PlayerDataManager::GetBestWinStreak(GameMode mode) {
  const char* key = BestWinStreakKey(mode);
  return key ? TankPrefs::GetInt(key, 0) : 0;
}

void PlayerDataManager::SetBestWinStreak(GameMode mode, int streak) {
  if (const char* key = BestWinStreakKey(mode)) TankPrefs::SetInt(key, std::max(0, streak));
}

// ---- Experience and best scores ----

int PlayerDataManager::GetXP() { return TankPrefs::GetInt("xp", 0); }

void PlayerDataManager::AddXP(int add) {
  int total = profile_math::Add(GetXP(), add);
  TankPrefs::SetInt("xp", total);
  TankPrefs::SaveAtEndOfFrame();
  // Uses the total just stored, so one large gain that passes several ranks reports them all.
  for (const Rank& rank : Variables::instance().GetRanksUntil(total)) PlatformManager::ReportAchievement(rank.achievement);
}

int PlayerDataManager::GetLeaderboardScore(LeaderboardID lid) {
  return TankPrefs::GetInt(TankLeaderboard::GetLeaderboard(lid), 0);
}

void PlayerDataManager::SetLeaderboardScore(LeaderboardID lid, int highscore) {
  const std::string& id = TankLeaderboard::GetLeaderboard(lid);
  // Without this check the score would be written under an empty profile key.
  if (id.empty()) {
    engine::Log::Warning(engine::Str("No leaderboard ", static_cast<int>(lid), "; the score is not kept"));
    return;
  }
  int old = GetLeaderboardScore(lid);
  if (old < highscore) TankPrefs::SetInt(id, highscore);
  // The platform gets the better of the two scores, not the latest: 700 after a stored 900 writes
  // nothing and reports 900 again.
  int best = std::max(highscore, old);
  for (const ScoreAchievement& a : Variables::instance().GetScoreAchievements(best))
    PlatformManager::ReportAchievement(a.achievement);
  PlatformManager::ReportHighscore(best, id);
}

// ---- Counters, country and prompts ----

int PlayerDataManager::GetSessionCount() { return TankPrefs::GetInt("sessionCount", 0); }
void PlayerDataManager::SetSessionCount() {
  int n = profile_math::Add(GetSessionCount(), 1);
  TankPrefs::SetInt("sessionCount", n);
  engine::Log::Info(engine::Str("Profile: session ", n, " counted"));
}

int PlayerDataManager::GetPvpGamesPlayedCount() { return TankPrefs::GetInt("pvpGameCount", 0); }

void PlayerDataManager::PvpGamePlayed() {
  int n = profile_math::Add(GetPvpGamesPlayedCount(), 1);
  // A count of 19 becomes 20 and triggers the request. It is forced, so a player who already has a
  // valid code is looked up again.
  if (n % 20 == 0) FetchCountryCode(true);
  TankPrefs::SetInt("pvpGameCount", n);
}

std::string PlayerDataManager::GetCountryCode() {
  std::string code = TankPrefs::GetString("countryCode", "");
  // An old save, a mail or the cloud copy may hold anything: what is not a known code
  // reads as no code, so the flag shows unknown and the next arena press asks again.
  return IsKnownCountryCode(code) ? code : std::string();
}

void PlayerDataManager::SetCountryCode(const std::string& code) { TankPrefs::SetString("countryCode", code); }

void PlayerDataManager::FetchCountryCode(bool forced) {
  // GetCountryCode returns empty for an unknown stored code too, so a damaged value does not block
  // an unforced request.
  if (!forced && !GetCountryCode().empty()) return;
  BackendManager* backend = BackendManager::instance.Get();
  if (!backend) {
    engine::Log::Warning("No server client for the country code");
    return;
  }
  backend->FetchCountryCode([](const FetchCountryCodeResponse& response) {
    // A failed request leaves the stored code as it was.
    if (response.error != BackendError::Ok) return;
    // SetCountryCode stores whatever it is given, so the reply has to be checked before that call.
    if (!IsKnownCountryCode(response.countryCode)) {
      engine::Log::Warning("The server sent a country code that is not one of the 250; the stored code stays");
      return;
    }
    SetCountryCode(response.countryCode);
    TankPrefs::SaveAtEndOfFrame();
  });
}

// The highest score of any catalogue tank, where a score is twice the tank's level plus its best
// booster level. A tank at level 5 with boosters at 3 and 4 scores 14 and beats one at level 6
// without boosters, which scores 12. An empty catalogue gives 0.
int PlayerDataManager::GetPowerLevel() {
  const Variables& v = Variables::instance();
  int64_t best = 0;
  for (const Tank& tank : v.tanks) {
    int boosterLevel = 0;
    for (const Booster& b : v.boosters) boosterLevel = std::max(boosterLevel, GetBoosterLevel(tank, b.type));
    // Summed in 64 bits because doubling a very large stored level could overflow an int; the
    // result is brought back into range on return.
    best = std::max(best, 2 * static_cast<int64_t>(GetTankUpgradeLevel(tank)) + boosterLevel);
  }
  return profile_math::Saturate(best);
}

void PlayerDataManager::SetCurrentEventSeen() {
  // MinValue means no start time is held, and yesterday in UTC stands in for it. On a Monday that
  // is Sunday, which belongs to the week before.
  DateTime d = BackendManager::eventStartTime != DateTime::MinValue() ? BackendManager::eventStartTime
                                                                      : DateTime::UtcNow().AddDays(-1);
  TankPrefs::SetInt("eventSeen", Utc::GetWeekInvariant(d, DayOfWeek::Monday));
}

// The prompt becomes due at the third played day, since 2 is not enough, and stays due until
// SetRatingAsked has run.
bool PlayerDataManager::AskRating() { return !GetRatingAsked() && TankPrefs::GetInt("playedDays", 0) > 2; }
bool PlayerDataManager::GetRatingAsked() { return TankPrefs::GetInt("ratingAsked", 0) == 1; }

void PlayerDataManager::SetRatingAsked() {
  TankPrefs::SetInt("ratingAsked", 1);
  // Saved immediately so that quitting right after the prompt does not bring it back at the next
  // start.
  TankPrefs::Save();
}

int PlayerDataManager::GetChestProgress(ChestProgressionType type) {
  // The enumerator's name is part of the key, so renaming one would leave the stored progress
  // behind and start that bar at 0.
  return TankPrefs::GetInt("chestProgress" + std::string(EnumName(type)), 0);
}

float PlayerDataManager::GetChestProgressPercentage(ChestProgressionType type) {
  int needed = Variables::instance().GetChestPointsNeeded(type);
  // A bar the catalogue does not know (or that needs nothing) shows empty, not infinite.
  if (needed <= 0) return 0.0f;
  // A fraction rather than a percentage, with no upper limit: 5 of 10 points gives 0.5 and 15 of
  // 10 gives 1.5. The casts keep the division from being done in whole numbers.
  return static_cast<float>(GetChestProgress(type)) / static_cast<float>(needed);
}
