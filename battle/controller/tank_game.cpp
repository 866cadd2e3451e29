/*
 * Runs a battle from the engine's callbacks: Awake seeds the randomness, Start launches
 * MainRoutine, and Update then keeps the vehicles, enemies and environment going beside that
 * routine. The two share playerTankContainer, boss, enemies and Running. Vehicles can vanish
 * between frames, so their handles are resolved and tested at each use. Bullets move in
 * FixedUpdate, while the camera moves there or in LateUpdate, depending on the player's body.
 */
#include "battle/controller/tank_game.h"

#include "battle/input/base_controller.h"
#include "battle/level/node_list.h"
#include "battle/level/theme.h"
#include "battle/waves/enemy.h"
#include "core/audio/audio_map.h"
#include "core/audio/music_manager.h"
#include "core/player/player_data_manager.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/scene.h"
#include "vehicles/tank_container.h"

namespace {

engine::Rigidbody2D* MainBody(TankContainer* tank) { return tank ? tank->Rigidbody() : nullptr; }

}  // namespace

TankGame::TankGame() : groundHeightCache(kGroundHeightCacheSize) {}
TankGame::~TankGame() = default;

const Variables& TankGame::variables() { return Variables::instance(); }

Vehicle* TankGame::PlayerVehicle() const { return playerTankContainer.Get(); }

// False before the tank is spawned and after its object is gone, not only at zero health.
bool TankGame::PlayerAlive() const {
  TankContainer* player = playerTankContainer.Get();
  return player && player->CurrentHealth > 0;
}

void TankGame::Awake() {
  instance = this;
  // A battle draws from the gameplay stream seeded with its own seed: one logged number
  // that decides the battle's randomness.
  battleSeed = engine::Random::Gameplay().NextSeed();
  engine::Random::Gameplay().Seed(battleSeed);
  engine::Log::Info(engine::Str("TankGame: battle seed ", battleSeed));
  // The lambda captures nothing: it reads the static SelectedLevel at each call, so later level
  // changes are seen and no pointer to this battle is held.
  Variables::selectedLevelSource = [] { return SelectedLevel; };
  AudioMap::battleParent = &gameObject();
}

void TankGame::Start() { StartRoutine(MainRoutine()); }

void TankGame::Update() {
  const Variables& vars = variables();
  bool pvp = PlayerDataManager::IsSelectedGameModePvP();
  UpdateGroundHeightCache();
  // Wrecks queued by their destruction start fading.
  while (!destroyedVehicles.empty()) {
    // Copied before the pop, which destroys the queue's own element. The wreck may be gone by now,
    // hence the test before fading it.
    engine::Handle<Vehicle> wreck = destroyedVehicles.front();
    destroyedVehicles.pop_front();
    if (wreck) StartRoutine(FadeVehicleOut(wreck));
  }
  // Enemies whose vehicle is gone leave the list; the others refresh their health.
  for (size_t i = 0; i < enemies.size();) {
    Enemy* enemy = enemies[i].get();
    Vehicle* v = enemy ? enemy->vehicleContainer.Get() : nullptr;
    if (!v) {
      int type = enemy ? enemy->typeIndex : -1;
      if (type >= 0 && type < static_cast<int>(enemyCountByType.size())) --enemyCountByType[static_cast<size_t>(type)];
      // The index stays put after an erase, because the next enemy slides into this slot. With A,
      // B, C and B gone, C moves to index 1 and is looked at next.
      enemies.erase(enemies.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    v->SetHealth();
    ++i;
  }
  if (pvp) {
    for (auto* side : {&arenaAllies, &arenaEnemies})
      for (auto& tank : *side)
        if (TankContainer* t = tank.Get()) {
          CheckWheels(t);
          CheckBlockerWheels(t);
        }
  }
  TankContainer* player = playerTankContainer.Get();
  if (PlayerAlive()) {
    engine::Physics2D::SetGravity({0, vars.gravity()});
    // Mass is set only while physics drives the body, not while it is kinematic.
    if (engine::Rigidbody2D* body = MainBody(player); body && !body->isKinematic() && playerTank)
      body->SetMass(playerTank->tankMass);
    if (boss)
      if (Vehicle* b = boss->vehicleContainer.Get()) b->SetHealth();
    UpdateMovement();
    player->SetHealth();
    CheckWheels(player);
    CheckBlockerWheels(player);
  } else {
    // Runs every frame without a living player, including the wait before the spawn, so
    // RemovePlayerControllers must bear being called repeatedly.
    RemovePlayerControllers();
  }
  UpdateEnvironment();
  if (!pvp) UpdateEnemies();
  if (pvp) UpdateArena();
  if (!pvp) {
    if (boss)
      if (Vehicle* b = boss->vehicleContainer.Get()) CheckWheels(b);
    OnSetStageProgress.Invoke(StageProgress());
  }
  // Frames before the spawn and after the death are left out, so loading does not count towards
  // the low-end verdict.
  if (PlayerAlive()) MeasureFrameRate(engine::Time::unscaledDeltaTime());
}

void TankGame::FixedUpdate() {
  UpdateBullets();
  engine::Rigidbody2D* body = MainBody(playerTankContainer.Get());
  // A body driven by physics moves in fixed steps, so the camera follows in the same step.
  // LateUpdate has the opposite test, so the two do not both move the camera for one body state;
  // with no body, neither does.
  if (body && !body->isKinematic()) UpdateCamera();
}

void TankGame::LateUpdate() {
  engine::Rigidbody2D* body = MainBody(playerTankContainer.Get());
  if (body && body->isKinematic()) UpdateCamera();
}

void TankGame::OnDisable() {
  engine::SceneManager& scenes = engine::SceneManager::Current();
  std::string level = LevelSceneName(SelectedLevel);
  // The level is a scene of its own, so it has to be unloaded explicitly when the battle goes.
  if (engine::Scene* scene = scenes.GetSceneByName(level); scene && scene->isLoaded()) scenes.UnloadSceneAsync(level);
  RemovePlayerControllers();
}

void TankGame::OnApplicationPause(bool paused) {
  // Going into the pause does nothing; coming back from it while the battle runs ends the battle.
  if (paused || !Running) return;
  AbortToMenu();
}

// Clearing Running lets PveRoutine leave its loop. The mode is reset before the event, so its
// listeners already see Adventure.
void TankGame::AbortToMenu() {
  Running = false;
  PlayerDataManager::SelectedGameMode = GameMode::Adventure;
  OnBackToMenu.Invoke();
}

void TankGame::Register() {
  auto t = engine::ComponentRegistry::Register<TankGame>("TankGame");
  t.Field("cameraContainer", &TankGame::cameraContainer)
      .Field("backBlockerContainer", &TankGame::backBlockerContainer)
      .Field("frontBlockerContainer", &TankGame::frontBlockerContainer)
      .Field("coinPrefab", &TankGame::coinPrefab)
      .Field("bossHealthPack", &TankGame::bossHealthPack)
      .Field("damageRangePrefab", &TankGame::damageRangePrefab)
      .Field("sparkleParticlePrefab", &TankGame::sparkleParticlePrefab)
      .Field("airstrikeMissilePrefab", &TankGame::airstrikeMissilePrefab)
      .Field("shockWavePrefab", &TankGame::shockWavePrefab)
      .Field("minePrefab", &TankGame::minePrefab)
      .Field("forceFieldPrefab", &TankGame::forceFieldPrefab)
      .Field("backgroundCamera", &TankGame::backgroundCamera)
      .Field("arenaTanksShouldCollide", &TankGame::arenaTanksShouldCollide);
  // This member holds several cameras, so it is registered through NodeList rather than as a
  // single field.
  battle_content::NodeList(t, "ingameCameras", &TankGame::ingameCameras);
}
