// The battle's start routine: the set-up every mode shares (the HUD, the level scene, the
// cameras, the projectile pools), the wait for the go signal Running, and the spawn of
// the player's tank with its booster, the camera on it and the ground built ahead of it.
// In the PvE modes it then waits for the HUD's start sequence.
#include "battle/arena/arena_match.h"
#include "battle/controller/tank_game.h"
#include "battle/level/theme.h"
#include "core/audio/audio_manager.h"
#include "core/audio/audio_map.h"
#include "core/audio/music_manager.h"
#include "core/player/player_data_manager.h"
#include "engine/core/layers.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "vehicles/tank_container.h"

namespace {

// The level a mode plays: the profile's choice in Adventure and Classic, the arena level
// the garage drew in the others.
int LevelOfMode(GameMode mode) {
  if (mode == GameMode::Adventure || mode == GameMode::Classic) return PlayerDataManager::GetSelectedLevel(mode);
  return PlayerDataManager::SelectedArenaLevel;
}

}  // namespace

engine::Routine TankGame::MainRoutine() {
  const Variables& vars = variables();
  GameMode mode = PlayerDataManager::SelectedGameMode;
  bool pvp = PlayerDataManager::IsSelectedGameModePvP();
  OnBattleOpened.Invoke();
  groundGenerationSettings = vars.GetGroundGenerationSettings(mode);
  destroyedVehicles.clear();
  if (!theme) co_await SetLevelRoutine(LevelOfMode(mode), false, nullptr);
  if (!theme) co_return;  // the level could not be loaded; the battle went back to the menu

  stagesCleared = mode == GameMode::Adventure ? PlayerDataManager::GetCurrentStage() : 0;
  stageDifficultyMultiplier = vars.stageDifficultyAddition * static_cast<float>(stagesCleared + 1) + 1;
  SetNextBossKillCount();

  float aspect = engine::Screen::width() > 0
                     ? static_cast<float>(engine::Screen::height()) / static_cast<float>(engine::Screen::width())
                     : 9.0f / 16.0f;
  for (auto& camera : ingameCameras)
    if (engine::Camera* c = camera.Get()) c->orthographicSize = vars.screenWidth * aspect;
  lastCameraPos = FirstCameraPosition();
  playerTank = vars.GetTank(PlayerDataManager::GetSelectedTank());
  enemyCountByType.assign(vars.enemies.size(), 0);
  if (frontBlockerContainer) frontBlockerContainer->gameObject().SetActive(pvp);
  coinParent = engine::GameObject::Create("Coins", &transform());
  bulletCacheParent = engine::GameObject::Create("Bullet Cache", &transform());
  BuildBulletPools();
  PaintBattleArt(mode);

  while (!Running) co_await engine::NextFrame{};
  MusicManager::CrossFadeToGame(3, true);

  float groundY = theme && theme->groundMesh ? theme->groundMesh->transform().position().y : 0;
  engine::Vec3 spawn{0, GetGroundHeight(0, true) + groundY + 2, -0.5f};
  TankContainer* player = SpawnLocalPlayer(spawn);
  playerTankContainer = player;
  if (!player) {
    AbortToMenu();
    co_return;
  }
  if (mode == GameMode::Arena2v2) player->BulletLayer = engine::Layers::NameToLayer("AllyBullet");
  SetPlayerBooster();
  cameraFollowTransform = player->cameraFollowTransform ? player->cameraFollowTransform.Get() : &player->transform();
  UpdateGroundMesh(player->transform().localPosition().x + 20);
  nextSpawnPosition = vars.GetRandomEnemySpawnOffset(0) + 10;

  if (mode == GameMode::Adventure) {
    OnSetHighscore.Invoke(PlayerDataManager::GetLeaderboardScore(LeaderboardID::Adventure));
  } else if (mode == GameMode::Classic) {
    OnSetHighscore.Invoke(
        PlayerDataManager::GetLeaderboardScore(static_cast<LeaderboardID>(PlayerDataManager::GetSelectedLevel(mode))));
  } else if (mode == GameMode::BossRush) {
    InitAiSamplePoints();
    OnSetHighscore.Invoke(PlayerDataManager::GetLeaderboardScore(LeaderboardID::BossRush));
  }
  AudioManager::SetMusicTo(0);
  playStartTime = static_cast<float>(engine::Time::time());
  OnBattleInView.Invoke();  // the battle begins in view
  AudioMap::PlayClipAt("levelStart", player->transform().position(), AudioMap::instance().effectsMixerGroup);
  if (pvp) {
    co_await ArenaMatch::Run(*this, mode);
    co_return;
  }
  co_await OnGameBegin.Invoke(this, mode);
  co_await PveRoutine(mode);
}
