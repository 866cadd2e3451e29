// The boss spawn: the placement on a low point near 40 units ahead (as a table), the
// boss-rush order that starts over with each boss harder by the rush's increase, the
// first-time player's fixed first boss, the helicopter's higher lift, the stats under
// the stage factor, the intro event with the boss record, and the touch controls bound
// once when the first boss of a rush registers them again.
#include <gtest/gtest.h>

#include "battle/bosses/boss_intro_settings.h"
#include "battle/hud/game_menu.h"
#include "battle/level/theme.h"
#include "battle/waves/enemy.h"
#include "engine/core/time.h"
#include "services/analytics/tank_analytics.h"
#include "tests/battle/battle_test_support.h"
#include "vehicles/helicopter.h"

namespace {

using battle_test::BattleSceneTest;
using battle_test::BattleTest;

// Runs no frames, so the controller's start routine never runs and the low points a test writes
// into `aiSamplePointMinima` stay as written.
class BossPlacement : public BattleTest {};

// The argument is the player's x and the target lies 40 beyond it. Among the low points less than
// 10 units from the target the one with the smallest y gives the place: for (35, -2) and (44, -5)
// both are in reach, and -5 wins, so the result is 44.
TEST_F(BossPlacement, LowestMinimumStrictlyWithinTenUnitsElseFortyAhead) {
  // An empty list must give the bare target. In the row with 45 and 50 the lowest point is found
  // at 50, exactly 10 away, and the answer is then 40: the rule does not fall back to the higher
  // point at 45.
  struct Case {
    std::vector<engine::Vec2> minima;
    float x;
  } cases[] = {
      {{}, 40},
      {{{45, -3}}, 45},
      {{{35, -2}, {44, -5}}, 44},
      {{{38, -2}, {42, -2}}, 38},         // an equal low point later does not replace
      {{{50, -3}}, 40},                    // exactly 10 away: found, then not used
      {{{45, -3}, {50, -9}}, 40},          // the lowest is exactly 10 away: the target wins
      {{{29, -9}, {52, -9}, {41, 1}}, 41},  // the others lie beyond reach
  };
  for (const Case& c : cases) {
    tankGame->aiSamplePointMinima = c.minima;
    EXPECT_FLOAT_EQ(tankGame->BossPlacementX(0), c.x) << c.minima.size() << " minima";
  }
  // With the player at 100 the target is 140, so 145 is 5 away and gets used. Measured from a
  // fixed 40 it would be far out of reach.
  tankGame->aiSamplePointMinima = {{145, -3}};
  EXPECT_FLOAT_EQ(tankGame->BossPlacementX(100), 145) << "the target follows the player";
}

// Works on a copy of the catalogue in the loaded battle scene. Edits needed by the scene's start
// go before `Start`; the tests also change `firstLevelBossIndex` afterwards, and the next spawn
// follows it because the installed catalogue is the same shared object.
class BossSpawn : public BattleSceneTest {
 protected:
  void SetUp() override {
    catalogue = std::make_shared<Variables>(Variables::instance());
    // Notes the boss record each intro event hands over and returns an empty routine, so the
    // listener adds no steps of its own to the intro.
    introToken = TankGame::OnBossIntro.Add([this](TankGame*, const Enemy* boss) -> engine::Routine {
      introBosses.push_back(boss);
      return {};
    });
  }
  void TearDown() override {
    // `OnBossIntro` is static and the listener captures this fixture, so it has to go before the
    // fixture does. The first-time flag and the installed catalogue are static too and would leak
    // into the next test.
    TankGame::OnBossIntro.Remove(introToken);
    PlayerDataManager::IsFirstTimeUser = false;
    BattleSceneTest::TearDown();
    Variables::SetInstance(nullptr);
  }
  // Installs the copy before loading, so the scene's start routine already reads the edited
  // values. `Load` returns once the player's tank is alive, which the tests rely on when they use
  // `Player()`.
  void Start(GameMode mode) {
    Variables::SetInstance(catalogue);
    Load(mode, true);
  }
  // Null both when there is no boss record and when the record's vehicle is gone; the waiting
  // loops use it for either state.
  Vehicle* BossVehicle() const { return tankGame->boss ? tankGame->boss->vehicleContainer.Get() : nullptr; }
  // The height function does not include the offset of the ground mesh, so the mesh's local y is
  // added. Without a theme or mesh the offset counts as 0.
  float GroundLine(float x) const {
    float meshY = tankGame->theme && tankGame->theme->groundMesh
                      ? tankGame->theme->groundMesh->transform().localPosition().y
                      : 0;
    return tankGame->GetGroundHeight(x, false) + meshY;
  }
  // Spawns a boss at once, outside the wave update's timing.
  Vehicle* SpawnNow() {
    // A fresh record has to be in place first: `SpawnBoss` fills `tankGame->boss`, and the tests
    // read type, settings and vehicle from it. The result is null when no vehicle came of it.
    tankGame->boss = std::make_shared<Enemy>();
    tankGame->SpawnBoss();
    return BossVehicle();
  }

  std::shared_ptr<Variables> catalogue;
  std::vector<const Enemy*> introBosses;
  int introToken = -1;
};

// Two entries in the order and four expected bosses make the list wrap once. The increase is
// added, not multiplied, and already counts for the first boss: with a start of 1.1 the factors
// would be 1.35, 1.6, 1.85 and 2.1.
TEST_F(BossSpawn, BossRushFollowsItsOrderAndStartsOverEachBossHarder) {
  catalogue->bossSpawnOrder = {8, 11};
  catalogue->bossRushDifficultyIncrease = 0.25f;
  Start(GameMode::BossRush);
  const float start = catalogue->stageDifficultyAddition * 1 + 1;
  struct Expect {
    int type;
    float factor;
  } expected[] = {{8, start + 0.25f}, {11, start + 0.5f}, {8, start + 0.75f}, {11, start + 1.0f}};
  for (const Expect& e : expected) {
    // Here the wave update brings the boss by itself, unlike `SpawnNow`, so the wait needs a
    // generous limit.
    ASSERT_TRUE(game.RunUntil([this] { return BossVehicle() != nullptr; }, 200));
    const Enemy& boss = *tankGame->boss;
    EXPECT_EQ(boss.typeIndex, e.type);
    EXPECT_EQ(tankGame->lastBoss, e.type);
    EXPECT_NEAR(tankGame->stageDifficultyMultiplier, e.factor, 1e-5);
    EXPECT_NEAR(BossVehicle()->Stats().health, catalogue->enemies[static_cast<size_t>(e.type)].stats.health * e.factor,
                1e-3);
    // Enemy bullet types are numbered after those of the tanks, so with 10 tanks type 8 would have
    // index 18.
    EXPECT_EQ(BossVehicle()->BulletTypeIndex, e.type + static_cast<int>(catalogue->tanks.size()));
    EXPECT_TRUE(tankGame->bossRushStarted);
    ASSERT_FALSE(introBosses.empty());
    EXPECT_EQ(introBosses.back(), tankGame->boss.get());
    // Fells the boss and waits until its record or vehicle is gone. Otherwise the wait at the top
    // of the loop would be met at once by the same vehicle.
    BossVehicle()->CurrentHealth = 0;
    ASSERT_TRUE(game.RunUntil([this] { return !tankGame->boss || !BossVehicle(); }, 200));
  }
  EXPECT_TRUE(tankGame->enemies.empty());
}

TEST_F(BossSpawn, TheRushBindsTheTouchControlsOnceAtItsFirstBoss) {
  // A HUD with its touch controls, registered with the player as at its spawn.
  engine::GameObject* hudObject = engine::GameObject::Create("HUD");
  GameMenu* hud = hudObject->AddComponent<GameMenu>();
  auto* touch = hudObject->AddComponent<TouchScreenController>();
  hud->touchScreenController = touch;
  // Set before the scene starts, so that the HUD can be found when the first boss of the rush
  // registers the controls again.
  GameMenu::instance = hud;
  Start(GameMode::BossRush);
  TankGame::AddPlayerController(touch);
  ASSERT_TRUE(game.RunUntil([this] { return BossVehicle() != nullptr; }, 200));
  // The controls were registered by hand above and again by the rush. A count of 1 on each event
  // shows that the second registration did not subscribe the player twice.
  EXPECT_EQ(touch->OnMove.Count(), 1);
  EXPECT_EQ(touch->OnShoot.Count(), 1);
  EXPECT_EQ(touch->OnUseBooster.Count(), 1);
  // One move notification changes the speed by one acceleration step.
  Vehicle* player = Player();
  // From a speed of 0 the new speed is exactly what one notification added; a doubled subscription
  // would give two steps.
  player->Speed = 0;
  touch->DoMove(1);
  EXPECT_NEAR(player->Speed, player->Stats().acceleration * engine::Time::deltaTime(), 1e-2);
  GameMenu::instance = nullptr;
  engine::Destroy(hudObject);
}

TEST_F(BossSpawn, AFirstTimePlayerMeetsTheFirstLevelBoss) {
  catalogue->firstLevelBossIndex = 12;
  Start(GameMode::Adventure);
  // Set only after the scene has started, so the flag affects the boss spawn and not the loading.
  // Clearing the recorded events leaves just those of this spawn to be counted.
  PlayerDataManager::IsFirstTimeUser = true;
  TankAnalytics::recorded.clear();
  ASSERT_TRUE(SpawnNow());
  EXPECT_EQ(tankGame->boss->typeIndex, 12);
  EXPECT_EQ(tankGame->lastBoss, 12);
  EXPECT_EQ(tankGame->boss->settings.prefab, catalogue->enemies[12].prefab);
  int started = 0;
  for (const auto& e : TankAnalytics::recorded)
    if (e.name == "FirstTime" && e.Get("Progress") == "BossStarted") ++started;
  EXPECT_EQ(started, 1);
}

TEST_F(BossSpawn, OutsideTheRushTheBossComesFromTheLevelList) {
  Start(GameMode::Adventure);
  const std::vector<int>& list = catalogue->levels[0].bosses;
  // Checks only that the type is in the level's list, not which one is picked; four rounds give
  // the choice several chances to stray. Each vehicle is destroyed before the next spawn.
  for (int i = 0; i < 4; ++i) {
    Vehicle* v = SpawnNow();
    ASSERT_TRUE(v);
    EXPECT_NE(std::find(list.begin(), list.end(), tankGame->boss->typeIndex), list.end());
    engine::Destroy(&v->gameObject());
    game.RunFrames(1);
  }
}

TEST_F(BossSpawn, AHelicopterHoversThreeUnitsUpAGroundBossOne) {
  catalogue->firstLevelBossIndex = 10;  // the helicopter
  Start(GameMode::Adventure);
  PlayerDataManager::IsFirstTimeUser = true;
  Vehicle* heli = SpawnNow();
  ASSERT_TRUE(heli);
  ASSERT_TRUE(heli->gameObject().GetComponent<Helicopter>());
  float x = heli->transform().localPosition().x;
  EXPECT_NEAR(heli->transform().localPosition().y - GroundLine(x), 3, 1e-3);
  // The helicopter is expected at exactly 40 ahead. For the ground boss below, x is read back
  // instead, since a low point may shift it, and the height is compared with the ground at that x.
  EXPECT_NEAR(x, Player()->transform().localPosition().x + 40, 1e-3);
  engine::Destroy(&heli->gameObject());
  game.RunFrames(1);

  catalogue->firstLevelBossIndex = 7;
  Vehicle* tank = SpawnNow();
  ASSERT_TRUE(tank);
  float tx = tank->transform().localPosition().x;
  EXPECT_NEAR(tank->transform().localPosition().y - GroundLine(tx), 1, 1e-3);
}

TEST_F(BossSpawn, EveryBossTemplateCarriesItsIntroShots) {
  Start(GameMode::Adventure);
  PlayerDataManager::IsFirstTimeUser = true;
  // Points the first-time boss at each type in turn, which makes the spawn predictable without
  // running a whole rush.
  for (int type : catalogue->bossSpawnOrder) {
    catalogue->firstLevelBossIndex = type;
    Vehicle* v = SpawnNow();
    ASSERT_TRUE(v) << type;
    auto* intro = v->gameObject().GetComponent<BossIntroSettings>();
    ASSERT_TRUE(intro) << catalogue->enemies[static_cast<size_t>(type)].prefab;
    ASSERT_FALSE(intro->settings.empty());
    for (const CameraZoomSettings& shot : intro->settings) {
      EXPECT_TRUE(shot.target) << catalogue->enemies[static_cast<size_t>(type)].prefab;
      EXPECT_GT(shot.zoom, 0);
      EXPECT_GT(shot.time, 0);
    }
    engine::Destroy(&v->gameObject());
    game.RunFrames(1);
  }
}

}  // namespace
