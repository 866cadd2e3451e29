// The reward of a kill: coins, score and experience by game mode for a PvE enemy or
// boss; nothing for the player's vehicle and arena tanks.
#include "battle/controller/tank_game.h"
#include "battle/waves/enemy.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "vehicles/vehicle.h"

// Only reads stagesCleared, so the factor s + 1 is 1 until a stage has been cleared. In Adventure
// an enemy worth 10, killed after two cleared stages, gives {10, 30, false}: the coins stay flat
// and the points grow.
TankGame::KillReward TankGame::KillRewardOf(const Enemy& enemy) const {
  const Variables& vars = variables();
  const int r = enemy.settings.scoreReward;
  const int s = stagesCleared;
  switch (PlayerDataManager::SelectedGameMode) {
    case GameMode::Adventure:
      return {r, r * (s + 1), false};
    case GameMode::Classic: {
      int level = PlayerDataManager::GetSelectedLevel(GameMode::Classic);
      // A level outside the table pays 0 coins per point, while the points stay r.
      int perScore = level >= 0 && level < static_cast<int>(vars.levels.size())
                         ? vars.levels[static_cast<size_t>(level)].coinsPerScore
                         : 0;
      return {perScore * r, r, false};
    }
    case GameMode::BossRush:
      return {vars.bossRushStageReward * (s + 1), r * (s + 1), true};
    default:
      return {};
  }
}

void TankGame::AddScore(Vehicle* vehicle) {
  if (!vehicle || !vehicle->Enemy) return;
  KillReward reward = KillRewardOf(*vehicle->Enemy);
  // The reward is already computed here, so a boss pays by the count before its own stage: the
  // first pays the stage reward once, the second twice.
  if (reward.advancesStage) ++stagesCleared;
  OnCoinsFlown.Invoke(reward.coins, &vehicle->transform());
  AddCoins(reward.coins, false, false);
  score += reward.points;
  OnScoreAdded.Invoke(reward.points);
  PlayerDataManager::AddXP(reward.points);
  TankPrefs::SaveAtEndOfFrame();
}
