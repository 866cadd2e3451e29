/*
 * Clears the state that lasts one run and links the profile to the catalogue and the save store.
 * InstallCatalogueHooks hands over functions, not values, so each call of a hook reads the profile
 * and catalogue as they are then. The profile must therefore be readable by the time a hook is
 * first called.
 */
#include "core/player/player_data_manager.h"

#include "core/catalogue/variables.h"
#include "core/save/tank_prefs.h"
#include "core/types/tank_leaderboard.h"
#include "engine/i18n/localization.h"

void PlayerDataManager::HandleDailyChestNotification() {
  // What a chest-ready reminder would carry; this platform schedules none, so both are
  // dropped.
  [[maybe_unused]] std::string text = engine::Localization::Get("ChestReadyNotification");
  [[maybe_unused]] DateTime when = DateTime::Now().AddMinutes(10);
}

// Only the fields named here are reset; the chest queue has its own ResetChestQueueSession.
void PlayerDataManager::ResetSession() {
  SelectedGameMode = GameMode::Adventure;
  ArenaMatchData.reset();
  ArenaMultiMatchData.reset();
  ArenaMultiplayerAICount = 0;
  SelectedArenaLevel = 0;
  IsInitialized = AppJustStarted = IsFirstTimeUser = BeenInAppBefore = false;
  GamesThisSession = 0;
  RatingAskedThisSession = false;
  FirstOnline = ApplicationPausedAt = DateTime::MinValue();
  MenuSaveTimer = 0;
  SaveToCloudOnNextInterval = false;
}

bool PlayerDataManager::IsSelectedGameModePvP() {
  return SelectedGameMode == GameMode::Arena || SelectedGameMode == GameMode::Arena2v2 ||
         SelectedGameMode == GameMode::Event;
}

TankPrefs::Catalogue PlayerDataManager::SaveSummaryCatalogue() {
  const Variables& v = Variables::instance();
  TankPrefs::Catalogue c;
  for (const Tank& t : v.tanks) {
    // Ids and card limits are pushed in pairs, so one index means the same tank in both lists.
    c.tankIds.push_back(t.id);
    c.tankMaxCards.push_back(v.GetMaxTankCardCount(t));
  }
  c.levelCount = static_cast<int>(v.levels.size());
  // The best scores in summary order: adventure, each level's board, then the boss rush.
  c.scoreKeys.push_back(TankLeaderboard::GetLeaderboard(LeaderboardID::Adventure));
  // With 3 levels the keys are adventure at 0, the levels at 1 to 3 and the boss rush at 4.
  for (const auto& level : v.levels) c.scoreKeys.push_back(TankLeaderboard::GetLeaderboard(level.leaderboard));
  c.scoreKeys.push_back(TankLeaderboard::GetLeaderboard(LeaderboardID::BossRush));
  return c;
}

void PlayerDataManager::InstallCatalogueHooks() {
  TankPrefs::SetCatalogueSource(SaveSummaryCatalogue);
  Tank::profileUpgradeLevel = [](const Tank& tank) { return GetTankUpgradeLevel(tank); };
  Variables::selectedLevelSource = [] { return GetLevelOfSelectedGameMode(); };
}
