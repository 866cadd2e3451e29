// TankGame: the battle controller, one component on the battle scene "Game", alive from
// the moment that scene is loaded until it is unloaded. It is the hub of a battle of any
// game mode:
//   - it holds the battle's state and the statics others read (instance, Running,
//     SelectedLevel) and the events through which the battle's screens (the HUD, the
//     game-over screen, the menus) follow the battle: the battle names no screen;
//   - it keeps the input sources that drive the player's vehicle and spawns player-like
//     vehicles (the local player's and the arena players');
//   - it dispatches the per-frame, per-physics-step and after-update work in a fixed
//     order (see Update, FixedUpdate, LateUpdate);
//   - it offers small services: delayed actions, healing over a second, a short
//     invincibility, coin pickup, booster use;
//   - it aborts a running battle when the application comes back from the background.
//
// The operations are split over files by concern: tank_game.cpp (life cycle and
// dispatch), tank_game_services.cpp, tank_game_spawn.cpp, frame_rate_watch.cpp,
// battle_start.cpp (the start routine), terrain/ (ground height, band, blockers, wheel
// guards, AI samples), level/ (level swap and parallax), camera/ (the follow) and
// projectiles/bullet_pools.cpp (the projectile pools).
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "vehicles/projectiles/bullet.h"
#include "core/catalogue/bullet_definition.h"
#include "core/catalogue/variables.h"
#include "core/helpers/flag_data.h"
#include "core/types/shared_types.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

#include "vehicles/ai/ai_controller.h"

struct ArenaMatch;
namespace engine {
class Collider2D;
}
class BaseController;
class Theme;
class TankContainer;
class Vehicle;
struct Enemy;
struct Tank;

class TankGame : public engine::Component {
 public:
  // ---- Statics ----
  // The controller of the loaded battle scene; reads empty once that scene is unloaded.
  static inline engine::Handle<TankGame> instance;
  // A battle is wanted or under way.
  static inline bool Running = false;
  // Index of the level being played (written only by the level swap).
  static inline int SelectedLevel = 0;

  // The HUD's events. Each is raised by calling its handlers; those that return a
  // routine hand back the last handler's routine, which the controller waits for or
  // starts. With no handler nothing happens and a wait finishes at once.
  static inline engine::Event<void(int)> OnSetHighscore;
  static inline engine::Event<void()> OnPlayerHealth;
  static inline engine::Event<engine::Routine(TankGame*)> OnArenaIntro;
  static inline engine::Event<engine::Routine(TankGame*, GameMode)> OnGameBegin;
  static inline engine::Event<engine::Routine(TankGame*, GameMode)> OnGameEnd;
  static inline engine::Event<void(int)> OnScoreAdded;
  static inline engine::Event<void(float)> OnSetStageProgress;
  static inline engine::Event<engine::Routine(TankGame*, const Enemy*)> OnBossIntro;
  static inline engine::Event<void(const BulletDefinition&)> OnPlayerShot;
  static inline engine::Event<void()> OnBoosterUsed;
  static inline engine::Event<void(float)> OnSetBossHealth;
  static inline engine::Event<engine::Routine(TankGame*, GameMode, float)> OnGameTime;
  static inline engine::Event<engine::Routine(TankGame*, GameMode)> OnSuddenDeath;

  // The screens' events. With no handler nothing is shown and nothing is waited for.
  // The start routine begins: the HUD is wanted.
  static inline engine::Event<void()> OnBattleOpened;
  // A level change behind the loading screen: it fades in before the swap, out after it.
  static inline engine::Event<engine::Routine()> OnLevelFadeIn;
  static inline engine::Event<engine::Routine()> OnLevelFadeOut;
  // The battle begins in view: the loading screen goes.
  static inline engine::Event<void()> OnBattleInView;
  // Coins fly from the world place of `from` to the HUD's coin counter.
  static inline engine::Event<void(int count, engine::Transform* from)> OnCoinsFlown;
  // The on-screen controls are bound to the player's vehicle once more.
  static inline engine::Event<void()> OnTouchControlsWanted;
  // The field is clear and the boss comes: the HUD hides all but the boss's parts.
  static inline engine::Event<void()> OnBossComing;
  // The boss died: once at once (pauseOver false), once more after the pause that
  // follows (Classic and BossRush: true).
  static inline engine::Event<void(GameMode mode, bool pauseOver)> OnBossDown;
  // The classic stage-cleared banner shows when hidden and hides when shown; the battle
  // runs the routine the handler returns.
  static inline engine::Event<engine::Routine()> OnStageClearedBanner;
  // The battle is over and the game goes back to the main menu: the battle's screens
  // close and the game reloads into the main menu (menus/ answers).
  static inline engine::Event<void()> OnBackToMenu;

  // Distance in world units between two moves of the ground-height cache window.
  static constexpr int CacheShiftInterval = 20;
  static constexpr int kGroundHeightCacheSize = 1000;

  // ---- References set by the battle scene ----
  engine::Handle<engine::Transform> cameraContainer;
  engine::Handle<engine::Transform> backBlockerContainer;
  engine::Handle<engine::Transform> frontBlockerContainer;
  FlagData flagData;
  // Object templates, by name ("" where the battle has none).
  std::string coinPrefab, bossHealthPack, damageRangePrefab, sparkleParticlePrefab, airstrikeMissilePrefab,
      shockWavePrefab, minePrefab, forceFieldPrefab;
  engine::Handle<Theme> theme;
  float themeOffset = 0;
  std::vector<engine::Handle<engine::Camera>> ingameCameras;
  engine::Handle<engine::Camera> backgroundCamera;
  // The arena AI of an arena or event match (none in the PvE modes).
  std::shared_ptr<AIController> aiController;
  bool arenaTanksShouldCollide = false;

  // ---- Battle state ----
  bool BossKilled = false;
  bool ReviveTried = false;
  bool ReviveUsed = false;
  bool AllLivesUsed = false;
  bool JustSpawnedCoins = false;
  bool PlayerSurrendered = false;
  bool IsLowEndDevice = false;
  // Projectile pools, one per entry of bulletDefs (see bullet_pools.cpp).
  std::vector<std::vector<BulletObject>> bulletCache;
  std::deque<engine::Handle<Vehicle>> destroyedVehicles;
  std::vector<engine::Handle<BaseController>> playerControllers;
  engine::Handle<engine::Transform> cameraFollowTransform;
  engine::Handle<TankContainer> playerTankContainer;
  std::vector<engine::Handle<TankContainer>> arenaAllies, arenaEnemies;
  int arenaAlliesAliveCount = 0, arenaEnemiesAliveCount = 0;
  std::vector<int> enemyCountByType;
  int score = 0;
  int enemiesKilled = 0;
  int coinsGotten = 0;
  int lastBoss = -1;
  bool playerInvincible = false;
  float playStartTime = 0, playEndTime = 0;
  // The frame-rate measurement: frames and real seconds since the last sample, and
  // the last frames-per-second samples.
  float frameCountLast = 0, frameTimefromLast = 0;
  std::deque<float> frameTimeHistory;
  // Terrain samples for the arena AI and the boss placement.
  std::vector<engine::Vec2> aiSamplePoints;
  std::vector<float> aiSampleDerivatives;
  std::vector<engine::Vec2> aiSamplePointMaxima, aiSamplePointMinima;
  std::vector<engine::Vec3> aiSamplePointMaximaDerivatives, aiSamplePointMinimaDerivatives;
  const Tank* playerTank = nullptr;
  bool arenaIntroCamera = false;
  engine::Vec2 cameraShake, cameraOffset;
  float previousGroundMeshBuiltAtOffset = 0;
  float nextSpawnPosition = 0;
  int spawnCount = 0;
  std::mutex scrapCountLock;
  int currentScrapCount = 0;
  std::shared_ptr<Enemy> boss;
  std::vector<std::shared_ptr<Enemy>> enemies;
  int enemiesSpawned = 0;
  int stagesCleared = 0;
  // The boss bonuses the end-of-life routine added to the score (they are no experience).
  int bossBonusPoints = 0;
  float stageDifficultyMultiplier = 1;
  int nextBossKillCount = 0;
  int bossRushCounter = 0;
  bool bossRushStarted = false;
  std::vector<std::optional<BulletDefinition>> bulletDefs;
  // The live projectiles in order of firing; a record is shared with the projectile's
  // BulletContainer, so a change through either is seen by both.
  std::vector<std::shared_ptr<Bullet>> bullets;
  engine::Handle<engine::GameObject> bulletCacheParent;
  engine::Handle<engine::GameObject> coinParent;
  // Ground band buffers, sized when a level is set and refilled by every rebuild.
  std::vector<int> groundIndices;
  std::vector<engine::Vec2> groundColliderVertices;
  std::vector<engine::Vec3> groundVertices, middleGroundMaskVertices;
  std::vector<engine::Vec2> groundUvs, middleGroundUvs;
  // The parallax rows: three copies of each theme layer, and the current copy of each.
  std::vector<std::vector<engine::Handle<engine::GameObject>>> backgrounds;
  std::vector<int> currentBackgroundIndex;
  engine::Vec3 lastCameraPos;
  Variables::GroundGenerationSettings groundGenerationSettings;
  bool levelLoading = false;
  // Guards the arena alive counts; recursive, as a death may lead to another on the
  // same thread.
  std::recursive_mutex deathLock;
  bool arenaIntroDone = false;
  int enemyCounter = 0;
  // One cell per 0.1 units of x; index i stands for cell number i + groundHeightCacheOffset.
  std::vector<std::optional<float>> groundHeightCache;
  int groundHeightCacheOffset = -100;
  int nextGroundHeightCacheShiftX = 20;
  std::vector<engine::Handle<Vehicle>> tanksOnFire;
  // The seed of this battle's gameplay stream (drawn from the stream when the battle
  // scene loads).
  uint64_t battleSeed = 0;

  TankGame();
  ~TankGame() override;

  // The tuning catalogue the battle reads.
  static const Variables& variables();
  // The player's vehicle as a Vehicle, or nullptr.
  Vehicle* PlayerVehicle() const;
  // The player's vehicle exists and its health is above 0.
  bool PlayerAlive() const;

  // ---- Services (tank_game_services.cpp) ----
  // Runs the action once after t seconds of game time, as a routine of the controller.
  void Delay(float t, std::function<void()> action);
  static void GivePlayerHealth(TankContainer* player, float percentage);
  // Adds health over one second of physics steps, capped at the maximum.
  engine::Routine GiveHealthToPlayer(engine::Handle<TankContainer> player, float health);
  engine::Routine PlayerInvincible(float seconds);
  void AddCoins(int coins, bool sync, bool cloudSync);
  static void DoBooster(Vehicle* v);
  void SetPlayerBooster();
  void FlipTank(TankContainer* tank);
  static void SetLayerRecursive(engine::Transform* t, int layer);
  // The current boss record, or none.
  const std::shared_ptr<Enemy>& Boss() const { return boss; }
  // Counts wreck pieces in play (+1 when one is released, -1 when it goes).
  void AddScrap(int count);
  // Kills that bring the boss at a stage (0 below stage 0).
  int GetBossKillCount(int stage) const;
  // Kills of this stage over the kills that bring its boss; 0 when none are needed.
  float StageProgress() const;

  // ---- Spawning and input sources (tank_game_spawn.cpp) ----
  TankContainer* SpawnPlayer(engine::Vec3 spawnPos, const Tank& tank, int skin, int level,
                             const DriverUniform* uniform);
  TankContainer* SpawnLocalPlayer(engine::Vec3 spawnPos);
  static void AddPlayerController(BaseController* controller);
  void RemovePlayerControllers();

  // ---- Frame-rate verdict (frame_rate_watch.cpp) ----
  // One frame of the measurement with the frame's real time.
  void MeasureFrameRate(float unscaledDeltaTime);

  // ---- Terrain (terrain/) ----
  float GetGroundHeight(float offset, bool approximate);
  void UpdateGroundHeightCache();
  void UpdateGroundMesh(float offset);
  void UpdateEnvironment();
  void UpdateMovement();
  void CheckWheels(Vehicle* v);
  void CheckBlockerWheels(Vehicle* v);
  void InitAiSamplePoints();
  static void SetUvOffset(engine::GameObject* quad, engine::Vec2 offset);
  // Sizes the band buffers for `precision` columns.
  void AllocateGroundBuffers(int precision);

  // ---- Level scenes, parallax and camera (level/, camera/) ----
  void SetLevel(int level, bool loadingScreen, std::function<void()> callback);
  engine::Routine SetLevelRoutine(int level, bool loadingScreen, std::function<void()> callback);
  static void SetTheme(Theme* theme);
  // The scene name of a level index: "Level " + (index + 1).
  static std::string LevelSceneName(int level);
  void ScrollBackgrounds();
  void UpdateCamera();

  // ---- Projectile pools (projectiles/bullet_pools.cpp) ----
  static std::optional<BulletObject> NewBullet(const BulletDefinition& bulletDef, engine::Transform* parent);
  std::optional<BulletObject> GetBullet(int bulletTypeIndex);
  std::optional<BulletObject> GetBullet(Vehicle* vehicle);
  // Takes a fired projectile's record into the live list; returns the shared record.
  std::shared_ptr<Bullet> AddBullet(const Bullet& bullet);
  void DestroyBullet(const std::shared_ptr<Bullet>& bullet, float time);
  // Makes the pools of every catalogue tank and enemy type under bulletCacheParent.
  void BuildBulletPools();
  // Paints every sprite the battle of this mode can show (battle_art.cpp).
  void PaintBattleArt(GameMode mode);

  // ---- Projectile upkeep and aim test (projectiles/bullet_upkeep.cpp, trajectory.cpp) ----
  // The upkeep of the live projectiles, first thing of every physics step.
  void UpdateBullets();
  // The signed horizontal miss of a shot (hit point x - target x), or the largest finite
  // float when it hits nothing; no target means the player's vehicle.
  float PredictTrajectory(const BulletDefinition& bulletDef, engine::Vec3 start, engine::Vec3 direction, int mask,
                          Vehicle* target);

  // ---- Explosions and damage (explosions/) ----
  void BulletExplosion(bool hitGround, bool spawnParticles, bool drawBlastWaveParticles, bool fullHit,
                       const std::shared_ptr<Bullet>& bullet, Vehicle* targetVehicle);
  engine::Routine BulletExplosionRoutine(bool hitGround, bool spawnParticles, bool drawBlastWaveParticles,
                                         bool fullHit, std::shared_ptr<Bullet> bullet,
                                         engine::Handle<TankContainer> targetTankContainer);
  void BulletExplosionDelayed(bool hitGround, bool spawnParticles, bool drawBlastWaveParticles,
                              const std::shared_ptr<Bullet>& bullet);
  // The damage the projectile does to the vehicle at `tank` (lowers no health); records
  // the kill credit.
  float DoDamage(const Bullet& bullet, engine::Transform* tank, bool fullHit);
  engine::Routine DoDamageRangeAnimation(engine::Handle<engine::GameObject> damageRange, BulletDefinition bulletDef);
  // Knocks the driver's hat off on a hit of more than 10 (not in Space levels).
  void CheckHatRagdoll(Vehicle* owner, float damage);
  // Marks or unmarks a burning vehicle (at most two, for the fire sound).
  void SetTankOnFire(Vehicle* v, bool onFire);

  // ---- Destruction, kill rewards and wreck fades (destruction/) ----
  void DestroyVehicle(Vehicle* vehicle, float forceFactor, bool fadeAway);
  // Pays the kill of a PvE enemy or boss by mode; nothing for vehicles without an Enemy.
  void AddScore(Vehicle* vehicle);
  struct KillReward {
    int coins = 0, points = 0;
    bool advancesStage = false;  // BossRush: each boss kill is a stage
  };
  KillReward KillRewardOf(const Enemy& enemy) const;
  engine::Routine FadeVehicleOut(engine::Handle<Vehicle> vehicle);
  // A coin picked up at a place (the pick-up coin): one coin flies to the HUD and is
  // credited to the battle and the profile without saving.
  void CollectCoin(engine::Transform& from);
  // The heal sparkle on a tank (the repair crate's and the revive's).
  void PlayHealSparkle(TankContainer* tank);

  // ---- PvE flow (controller/pve_flow.cpp) ----
  // What a PvE battle hands to the game-over screen.
  struct BattleResults {
    int highscore = 0;  // the best score before this battle
    int oldXp = 0;      // the experience before this battle
    int score = 0;
    int coins = 0;
    bool bossDefeated = false;
  };
  // Raised when a PvE battle ends (ExitLevel), before the game-over screen shows the
  // results; with no game-over screen the battle goes back to the main menu by itself.
  static inline engine::Event<void(const BattleResults&)> OnBattleResults;
  // The game-over screen shows the results (the HUD closes); true when it did.
  static inline engine::Event<bool(const BattleResults&)> OnShowBattleResults;
  // The results of the last PvE battle that ended.
  static inline std::optional<BattleResults> LastResults;
  void SetNextBossKillCount();
  engine::Routine PveRoutine(GameMode mode);

  // ---- Enemy waves and bosses (waves/, bosses/) ----
  // The PvE wave update of every frame: wrecks of dead enemies, spawn points with coin
  // rows or groups, and the boss once the stage's kills are made.
  void UpdateEnemies();
  // Spawns a group of enemyCount enemies from x = pos, one per frame.
  engine::Routine SpawnEnemies(int enemyCount, float pos);
  // The behaviour of one enemy or boss (group 0..7); runs on the enemy's vehicle.
  engine::Routine EnemyLogic(std::shared_ptr<Enemy> enemy, int group);
  // Picks, places and starts the boss of the current boss record.
  void SpawnBoss();
  // The x where a boss spawns for the player at local x px: the lowest terrain minimum
  // strictly within 10 units of px + 40, else px + 40.
  float BossPlacementX(float px) const;
  engine::Routine EndLevel();
  void ExitLevel(bool bossDefeated);
  static std::string LevelName(int level);

  // ---- Arena and event matches (arena/) ----
  // The state of the running arena or event match (none in the PvE modes).
  std::shared_ptr<ArenaMatch> arenaMatch;
  // A tank of the match died (the AI's trigger, or the player's): lowers its side's
  // alive count, disables its record, lets the AI charge and wrecks the vehicle.
  void ArenaPlayerDied(const std::shared_ptr<AIController::TankData>& tank);
  // Lets an arena tank collide with the player's side (true) or pass through it.
  void SetArenaPlayerCollision(Vehicle* tank, bool value);
  // Posts the player's event record and result; the reply refills the event run.
  void HandleEventMatchEnd(MatchResult result);
  // The frame's arena step: the AI, once the intro is over and the player's tank exists.
  void UpdateArena();
  // Goes back to the main menu (OnBackToMenu) after a short pause when no game-over
  // screen is there.
  engine::Routine ResultsFallback();

  // Ends a running battle and reloads into the main menu (the abort on resume, a
  // level that cannot be loaded).
  static void AbortToMenu();
  void OnApplicationPause(bool paused) override;

  static void Register();

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  engine::Routine MainRoutine();
  engine::Routine DelayRoutine(float t, std::function<void()> action);
  engine::Routine DestroyBulletRoutine(std::shared_ptr<Bullet> bullet, float time);
  float ExactGroundHeight(float x) const;
  void CacheStore(int index, float h);
  void BuildBackgroundRows();
  void ClearField();
  engine::Vec3 FirstCameraPosition() const;
  // The classification of a projectile's contact.
  struct HitAnalysis {
    bool hitGround = false, spawnParticles = false, drawBlastWaveParticles = false, fullHit = false;
    Vehicle* target = nullptr;
  };
  HitAnalysis AnalyseHit(const Bullet& b, const engine::Collider2D& c) const;
  Vehicle* NewSeekTarget(const Bullet& b, engine::Vec2 at) const;
  engine::Routine PlayerDeath(GameMode mode);
  engine::Routine BossDeath(GameMode mode);
  void RemoveAllEnemies();
  void AdvanceAdventureLevel();
  bool nonFiniteHeightLogged_ = false;
  std::vector<std::shared_ptr<Bullet>> bulletsToRemove_;
};
