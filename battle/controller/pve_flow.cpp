// The PvE part of the battle's main routine (Adventure, Classic, BossRush): the loop that
// watches the player and the boss, the end of a life with its single revive
// (EndLevel), the death of a boss by mode, the advance of level and stage, and the
// hand-over of the results to the game-over screen (ExitLevel).
#include "battle/controller/tank_game.h"
#include "battle/waves/enemy.h"
#include "core/audio/audio_map.h"
#include "core/audio/music_manager.h"
#include "core/player/player_data_manager.h"
#include "core/player/won_stars.h"
#include "core/save/tank_prefs.h"
#include "engine/core/time.h"
#include "engine/scene/templates.h"
#include "services/analytics/tank_analytics.h"
#include "services/platform/platform_manager.h"
#include "services/sdk/pelmar_ad_client.h"
#include "services/sdk/pelmar_analytics.h"
#include "vehicles/tank_container.h"
#include "core/types/game_mode_text.h"

namespace {

// Seconds between the boss's destruction and the step its mode takes next; Running stays false for
// this time.
constexpr float kBossDeathPause = 1.5f;
// Seconds Classic and BossRush wait once Running is true again, before the next stage's start
// sequence or boss music.
constexpr float kStagePause = 2;
constexpr float kResultsFallbackDelay = 0.5f;
// Applied to a living boss when the player revives. The player comes back 5 units ahead of the
// place of death, so without the shift the boss could stand right on the new tank.
const engine::Vec3 kBossReviveShift{40, 15, 0};

void StageEvent(GameMode mode, const char* position) {
  PelmarAdClient::Instance()->eventLog("Stage", GameModeToString(mode), position, "");
}

// The end of a battle as the publisher and the design events see it: the outcome
// ("fail" or "success"), then "finish". Sent once per battle, when it really ends.
void EndReports(GameMode mode, const char* outcome) {
  StageEvent(mode, outcome);
  TankAnalytics::DesignEvent("finish:" + GameModeToString(mode));
  StageEvent(mode, "finish");
}

// A tank without its own follow point is followed by its root transform, so the camera gets a
// target either way.
engine::Transform* FollowPoint(TankContainer& tank) {
  return tank.cameraFollowTransform ? tank.cameraFollowTransform.Get() : &tank.transform();
}

}  // namespace

// Reads stagesCleared, so call it after that value is set or raised: MainRoutine does so at the
// start, BossDeath after each Classic boss.
void TankGame::SetNextBossKillCount() {
  nextBossKillCount = PlayerDataManager::SelectedGameMode == GameMode::BossRush ? 0 : GetBossKillCount(stagesCleared);
}

// Running is the signal between this loop and EndLevel. A death sets it false and the loop awaits
// EndLevel, which either sets it true again (revive, next Classic stage, next BossRush boss) so
// the loop goes on, or leaves it false so the next pass breaks. AbortToMenu ends the loop the same
// way.
engine::Routine TankGame::PveRoutine(GameMode mode) {
  if (mode == GameMode::Adventure && PlayerDataManager::IsFirstTimeUser) {
    PelmarAdClient::Instance()->eventLog("Stage", "game", "enter", "");
    PelmarAdClient::Instance()->eventLog("Stage", "adventure", "enter", "");
    PelmarAnalyticsManager::StartLevelTimeCounter();
  }
  for (;;) {
    // Only Adventure ends with its boss; Classic sets BossKilled too but plays on.
    if (mode == GameMode::Adventure && BossKilled) break;
    if (!Running) break;
    if (Vehicle* player = PlayerVehicle(); player && player->CurrentHealth <= 0) Running = false;
    if (Vehicle* b = boss ? boss->vehicleContainer.Get() : nullptr; b && b->CurrentHealth <= 0) Running = false;
    if (Running) co_await engine::NextFrame{};
    else co_await EndLevel();
  }
  // Reached on every way out of the loop, so a win, a loss and an abort all save.
  TankPrefs::Save();
}

// The player is tested first: if player and boss die in the same frame, it counts as the player's
// death and BossDeath does not run in this call.
engine::Routine TankGame::EndLevel() {
  Running = false;
  GameMode mode = PlayerDataManager::SelectedGameMode;
  if (Vehicle* player = PlayerVehicle(); player && player->CurrentHealth <= 0) {
    co_await PlayerDeath(mode);
    co_return;
  }
  if (Vehicle* b = boss ? boss->vehicleContainer.Get() : nullptr; b && b->CurrentHealth <= 0) co_await BossDeath(mode);
}

engine::Routine TankGame::PlayerDeath(GameMode mode) {
  const Variables& vars = variables();
  TankContainer* dead = playerTankContainer.Get();
  RemovePlayerControllers();
  // Taken before DestroyVehicle, while the tank is still where it died.
  engine::Vec3 revivePoint = dead->transform().position() + engine::Vec3{5, 0, 0};
  DestroyVehicle(dead, vars.EvaluateDeathForceFactor(dead->CurrentHealth), false);
  if (PlayerDataManager::IsFirstTimeUser) TankAnalytics::FirstLevelDied();

  co_await OnGameEnd.Invoke(this, mode);
  // Read only after OnGameEnd has finished, so a revive accepted during that wait counts.
  // AllLivesUsed is set by the first revive, which makes a second death final whatever ReviveUsed
  // says.
  if (!ReviveUsed || AllLivesUsed) {
    TankAnalytics::ReviveDeclined();
    EndReports(mode, "fail");
    ExitLevel(false);
    co_return;
  }

  StageEvent(mode, "revive");
  if (PlayerDataManager::IsFirstTimeUser) TankAnalytics::FirstLevelRevived();
  Running = true;
  AllLivesUsed = true;
  if (Vehicle* b = boss ? boss->vehicleContainer.Get() : nullptr) b->transform().Translate(kBossReviveShift);
  RemoveAllEnemies();
  // The old tank must go before playerTankContainer is pointed at the new one, since that handle
  // is the one used to reach it.
  if (TankContainer* wreck = playerTankContainer.Get()) engine::Destroy(&wreck->gameObject());

  engine::Vec3 spawn = revivePoint + engine::Vec3{0, 2, 0};
  if (playerTank) spawn = spawn + engine::Templates::RootPosition(playerTank->prefab);
  TankContainer* revived = SpawnLocalPlayer(spawn);
  playerTankContainer = revived;
  // AbortToMenu sets Running back to false, so PveRoutine leaves its loop instead of playing on
  // without a tank.
  if (!revived) {
    AbortToMenu();
    co_return;
  }
  SetPlayerBooster();
  revived->BlinkHealth = true;
  float max = revived->Stats().health;
  float restore = vars.reviveHealthRestore;
  // The tank starts with one hundredth of the restored health and GiveHealthToPlayer adds the rest
  // over its own routine. With 1000 health and a restore of 0.5 it starts at 5 and is given 495,
  // reaching 500. The start value must be above zero, or PveRoutine would take the new tank for
  // dead on its next pass.
  revived->CurrentHealth = max * 0.01f * restore;
  StartRoutine(GiveHealthToPlayer(revived, max * restore - revived->CurrentHealth));
  StartRoutine(PlayerInvincible(1));
  engine::Vec3 at = revived->transform().position();
  const std::string& effects = AudioMap::instance().effectsMixerGroup;
  AudioMap::PlayClipAt("revive", at, effects);
  AudioMap::PlayClipAt("levelStart", at, effects);
  PlayHealSparkle(revived);
  cameraFollowTransform = FollowPoint(*revived);
}

// Lowers the per-type counts itself; as the list is emptied afterwards, the sweep in Update cannot
// lower them a second time for the same enemies.
void TankGame::RemoveAllEnemies() {
  for (const auto& enemy : enemies) {
    Vehicle* v = enemy ? enemy->vehicleContainer.Get() : nullptr;
    if (!v) continue;
    if (int type = enemy->typeIndex; type >= 0 && type < static_cast<int>(enemyCountByType.size()))
      --enemyCountByType[static_cast<size_t>(type)];
    engine::Destroy(&v->gameObject());
  }
  enemies.clear();
}

engine::Routine TankGame::BossDeath(GameMode mode) {
  const Variables& vars = variables();
  // A shared reference of its own keeps the record alive through this routine, although boss is
  // cleared part way.
  std::shared_ptr<Enemy> record = boss;
  Vehicle* b = record->vehicleContainer.Get();
  if (mode != GameMode::BossRush) {
    BossKilled = true;
    // Uses stagesCleared before it is raised below: a reward of 100 with two stages cleared gives
    // 100 * 3 = 300 points.
    int points = record->settings.scoreReward * (stagesCleared + 1);
    score += points;
    // Kept apart from score so that ExitLevel can work out the old experience: with 1500 XP now, a
    // score of 800 and 300 of it from bosses, the player began with 1500 - 500 = 1000.
    bossBonusPoints += points;
    OnScoreAdded.Invoke(points);
    ++stagesCleared;
  }
  if (mode == GameMode::Classic)
    if (engine::Routine banner = OnStageClearedBanner.Invoke(); banner.valid()) StartRoutine(std::move(banner));
  // The camera stays on the wreck during the pause; Classic hands it back to the player
  // afterwards.
  cameraFollowTransform = &b->transform();
  if (b->LogicRoutine) b->StopRoutine(b->LogicRoutine);
  PlatformManager::ReportAchievement(record->settings.achievement);
  b->SetHealthBar(nullptr, nullptr, false);

  // Saved before the destruction, because the health pack is dropped at this spot afterwards.
  engine::Vec3 bossAt = b->transform().position();
  DestroyVehicle(b, vars.EvaluateDeathForceFactor(b->CurrentHealth), true);
  // The boss's own behaviour (its vehicle, the first behaviour on its object) stops.
  b->StopAllRoutines();
  if (int type = record->typeIndex; type >= 0 && type < static_cast<int>(enemyCountByType.size()))
    --enemyCountByType[static_cast<size_t>(type)];
  if (mode == GameMode::Classic && !bossHealthPack.empty())
    engine::Templates::Instantiate(bossHealthPack, &transform(), bossAt, 0);

  // Must be cleared before Running turns true again, otherwise PveRoutine would find the same dead
  // boss and run this routine once more.
  boss = nullptr;
  // Sent with false at the death itself and, in Classic and BossRush, with true after the pause.
  // Adventure sends only the first.
  OnBossDown.Invoke(mode, false);
  if (mode != GameMode::BossRush) RemovePlayerControllers();

  co_await engine::WaitForSeconds{kBossDeathPause};
  switch (mode) {
    case GameMode::Adventure:
      EndReports(mode, "success");
      PelmarAdManager::AddLevelSuccessCount();
      co_await OnGameEnd.Invoke(this, mode);
      AdvanceAdventureLevel();
      WonStars::AddStarsFromGameMode(GameMode::Adventure, 1);
      PlayerDataManager::AddToChestProgress(ChestProgressionType::Adventure, 1);
      ExitLevel(true);
      break;
    case GameMode::Classic:
      OnBossDown.Invoke(mode, true);
      enemiesKilled = 0;
      // stagesCleared was raised above, so this is the kill count for the new stage.
      SetNextBossKillCount();
      // The battle runs on through the waits below, but PveRoutine is still awaiting this routine,
      // so its health checks resume only when the start sequence is over.
      Running = true;
      if (TankContainer* player = playerTankContainer.Get()) cameraFollowTransform = FollowPoint(*player);
      MusicManager::SetToBossEndMusic();
      co_await engine::WaitForSeconds{kStagePause};
      OnTouchControlsWanted.Invoke();
      co_await OnGameBegin.Invoke(this, GameMode::Classic);
      if (engine::Routine banner = OnStageClearedBanner.Invoke(); banner.valid()) StartRoutine(std::move(banner));
      break;
    case GameMode::BossRush: {
      OnBossDown.Invoke(mode, true);
      BossKilled = false;
      Running = true;
      // The handle is kept so this music routine can be stopped before the boss music is set; left
      // running, it could still act on the music after the change.
      engine::RoutineHandle music = MusicManager::StartBossEndMusicRoutine();
      co_await engine::WaitForSeconds{kStagePause};
      if (MusicManager* musicManager = MusicManager::instance.Get()) musicManager->StopRoutine(music);
      MusicManager::SetToBossMusic();
      break;
    }
    default:
      break;
  }
}

// With 10 levels, level 8 leads to level 9, while level 9 wraps to level 0 and raises the stage by
// one. The stage is reported with its number before the raise.
void TankGame::AdvanceAdventureLevel() {
  int levels = static_cast<int>(variables().levels.size());
  if (SelectedLevel + 1 < levels) {
    PlayerDataManager::SetSelectedLevel(SelectedLevel + 1, GameMode::Adventure);
    return;
  }
  PlayerDataManager::SetSelectedLevel(0, GameMode::Adventure);
  int stage = PlayerDataManager::GetCurrentStage();
  TankAnalytics::StageCleared(LevelName(SelectedLevel), stage, score, playerTank ? playerTank->name : "");
  PlayerDataManager::SetCurrentStage(stage + 1);
}

// An index outside the level list gives an empty name instead of reading past the end.
std::string TankGame::LevelName(int level) {
  const Variables& vars = variables();
  return level >= 0 && level < static_cast<int>(vars.levels.size()) ? vars.levels[static_cast<size_t>(level)].name : "";
}

void TankGame::ExitLevel(bool bossDefeated) {
  GameMode mode = PlayerDataManager::SelectedGameMode;
  if (mode == GameMode::Adventure || mode == GameMode::Classic) PelmarAnalyticsManager::LogEventLevelTime();
  playEndTime = static_cast<float>(engine::Time::time());
  TankAnalytics::ReportGameSessionLength(playEndTime - playStartTime);
  // Skipped after a win, and also when the player's vehicle no longer exists.
  if (Vehicle* player = PlayerVehicle(); player && player->CurrentHealth <= 0) {
    Vehicle* killer = player->LastDamageDealer.Get();
    TankAnalytics::PlayerGotKilled(killer ? killer->gameObject().name() : "", playerTank ? playerTank->name : "",
                                   LevelName(SelectedLevel), stagesCleared, score, coinsGotten);
    AudioMap::PlayClipAt("ownTankDestroyed", FirstCameraPosition(), AudioMap::instance().effectsMixerGroup);
  }
  // The experience the player had before the battle: the kill rewards added their
  // points to it, the boss bonuses of the end-of-life routine went to the score only.
  int oldXp = PlayerDataManager::GetXP() - (score - bossBonusPoints);
  // Classic has one board per level, its ID being the level number cast to LeaderboardID, so the
  // enum's values must keep matching the Classic level indices.
  LeaderboardID board = mode == GameMode::Adventure ? LeaderboardID::Adventure
                        : mode == GameMode::Classic
                            ? static_cast<LeaderboardID>(PlayerDataManager::GetSelectedLevel(GameMode::Classic))
                            : LeaderboardID::BossRush;
  // Read before the new score is written, so the results can show both.
  int old = PlayerDataManager::GetLeaderboardScore(board);
  PlayerDataManager::SetLeaderboardScore(board, score);
  LastResults = BattleResults{old, oldXp, score, coinsGotten, bossDefeated};
  OnBattleResults.Invoke(*LastResults);
  // A false answer means nobody showed the results, and the fallback then leads back to the menu.
  if (!OnShowBattleResults.Invoke(*LastResults)) StartRoutine(ResultsFallback());
  if (PlayerDataManager::IsFirstTimeUser) {
    if (bossDefeated) TankAnalytics::FirstLevelBossDefeated();
    TankAnalytics::FirstLevelFinished();
  }
}

engine::Routine TankGame::ResultsFallback() {
  // With no game-over screen to show the results, the battle goes back to the main menu
  // on its own after a short pause, as the screen's continue would.
  co_await engine::WaitForSeconds{kResultsFallbackDelay};
  OnBackToMenu.Invoke();
}
