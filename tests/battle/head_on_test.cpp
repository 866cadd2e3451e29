// Two tanks meeting head on on the first Adventure level push each other: the player's
// tank, driving right into an enemy that drives left, and the enemy keep their tracks on
// the ground rather than riding up the other's hull (each nose stays near the slope of
// the ground under it), and the player's shots fired while they push hit the enemy. With TREADFIRE_SHOT_DIR set the moment of the hardest push is written there
// as head_on_<enemy>.png.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "battle/waves/enemy_setup.h"
#include "battle/level/theme.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "engine/scene/templates.h"
#include "tests/battle/pve_test_support.h"
#include "vehicles/vehicle.h"

namespace {

class HeadOn : public battle_test::PveTest {
 protected:
  void SetUp() override {
    PveTest::SetUp();
    auto backend = std::make_unique<engine::OffscreenBackend>(1280, 720);
    offscreen = backend.get();
    engine::RenderModule::Current()->SetBackend(std::move(backend));
  }

  // An enemy of catalogue type `type` as the waves make it, at x, with no behaviour of its
  // own (the test drives it) and health enough for the whole push.
  Vehicle* Enemy(int type, float x) {
    const Variables& vars = TankGame::variables();
    auto e = std::make_shared<::Enemy>();
    e->settings = vars.enemies.at(static_cast<size_t>(type));
    e->typeIndex = type;
    engine::GameObject* g = engine::Templates::Instantiate(e->settings.prefab, &tankGame->transform());
    Vehicle* v = g ? g->GetComponent<Vehicle>() : nullptr;
    if (!v) return nullptr;
    e->vehicleContainer = v;
    enemy_setup::Prepare(*v, e, vars);
    const float meshY = tankGame->theme && tankGame->theme->groundMesh
                            ? tankGame->theme->groundMesh->transform().localPosition().y
                            : 0;
    g->transform().SetLocalPosition({x, tankGame->GetGroundHeight(x, true) + meshY + 1, 0});
    TankProgression::Stats stats = e->settings.stats;
    stats.health = 100000;
    v->SetStats(stats);
    tankGame->enemies.push_back(e);
    ++tankGame->enemyCountByType[static_cast<size_t>(type)];
    return v;
  }

  // The slope of the ground at x, in degrees.
  float GroundSlope(float x) const {
    const float dx = 1.0f;  // about a tank's wheelbase
    return std::atan2(tankGame->GetGroundHeight(x + dx, true) - tankGame->GetGroundHeight(x - dx, true), 2 * dx) *
           engine::Mathf::Rad2Deg;
  }

  engine::OffscreenBackend* offscreen = nullptr;
};

struct HeadOnCase {
  const char* name;
  int type;           // the catalogue's enemy type
  bool enemyDrives;   // at the player; otherwise it stands and brakes
};

class HeadOnTable : public HeadOn, public ::testing::WithParamInterface<HeadOnCase> {};

TEST_P(HeadOnTable, ThePlayersTankPushesTheEnemyAndKeepsItsTracksDown) {
  const HeadOnCase c = GetParam();
  Load(GameMode::Adventure, true);
  game.RunSeconds(1);
  TankContainer* player = Player();
  ASSERT_NE(player, nullptr);
  TankProgression::Stats tough = player->Stats();
  tough.health = 100000;
  player->SetStats(tough);
  const float startX = player->transform().position().x;
  Vehicle* enemy = Enemy(c.type, startX + 9);
  ASSERT_NE(enemy, nullptr);
  // Only the two of them: no wave comes while the enemy stands (the boss waits for it).
  tankGame->nextBossKillCount = 0;

  const int kSettle = 90;
  float worstNose = 0, worstEnemyNose = 0, gapAtWorst = 0, enemyGapAtWorst = 0, closest = 1e9f;
  int enemyFrameAtWorst = 0;
  for (int frame = 0; frame < 8 * 60; ++frame) {
    // The enemy drives at the player as its own behaviour does when far from it, or
    // holds its ground as it does at its distance.
    player->SetMovement(-1);  // the right button held
    if (c.enemyDrives) enemy->SetSpeed(enemy->Stats().acceleration, 1);
    else enemy->SetSpeed(0, 0);
    game.RunFrames(1);
    const float px = player->transform().position().x;
    const float ex = enemy->transform().position().x;
    closest = std::min(closest, ex - px);
    if (frame < kSettle) continue;  // the enemy drops onto the ground first
    // The nose against the ground under the tank: a climbing tank points to the sky.
    const float nose = std::fabs(engine::Mathf::DeltaAngle(GroundSlope(px), player->transform().rotation()));
    if (nose > worstNose) {
      worstNose = nose;
      gapAtWorst = ex - px;
    }
    const float enemyNose = std::fabs(engine::Mathf::DeltaAngle(GroundSlope(ex), enemy->transform().rotation()));
    if (enemyNose > worstEnemyNose) {
      worstEnemyNose = enemyNose;
      enemyGapAtWorst = ex - px;
      enemyFrameAtWorst = frame;
    }
    if (frame == 5 * 60)
      if (const char* dir = std::getenv("TREADFIRE_SHOT_DIR"))
        offscreen->SavePng(std::string(dir) + "/head_on_" + c.name + ".png");
  }
  EXPECT_LT(closest, 4.5f) << "the tanks met";
  {
    // Pressed together, every shot hits the enemy, though the player's gun stands over a
    // lower enemy's deck and its muzzle beyond the enemy's front.
    TankProgression::Stats es = enemy->Stats();
    es.health = 1000;
    enemy->SetStats(es);
    enemy->CurrentHealth = 1000;
    // Pressed together: the centres no farther apart than when the push ended, give or
    // take a little (a hit's blast throws a light enemy back; shots from farther away
    // are no point-blank shots).
    auto gap = [&] { return enemy->transform().position().x - player->transform().position().x; };
    const float pressed = gap() + 0.3f;
    int shots = 0, hits = 0, waiting = 0;
    float before = 0;
    for (int frame = 0; frame < 5 * 60; ++frame) {
      player->SetMovement(-1);
      if (c.enemyDrives) enemy->SetSpeed(enemy->Stats().acceleration, 1);
      else enemy->SetSpeed(0, 0);
      if (waiting == 0 && gap() <= pressed && player->Shoot(true)) {
        ++shots;
        waiting = 20;  // a hit is dealt within a third of a second
        before = enemy->CurrentHealth;
      }
      game.RunFrames(1);
      if (waiting > 0 && --waiting == 0 && enemy->CurrentHealth < before) ++hits;
    }
    EXPECT_GE(shots, 2) << "shots fired pressed together (centres " << pressed - 0.3f << " apart)";
    EXPECT_EQ(hits, shots) << "point-blank shots hit (centres " << pressed - 0.3f << " apart)";
  }
  EXPECT_LT(worstNose, 20.0f) << "the player's tank rode up the enemy (gap " << gapAtWorst << ")";
  EXPECT_LT(worstEnemyNose, 20.0f) << "the enemy rode up the player's tank (gap " << enemyGapAtWorst << ", frame "
                                   << enemyFrameAtWorst << ")";
  EXPECT_GT(enemy->transform().position().x, player->transform().position().x) << "neither passed over the other";
}

// A light enemy, the heaviest wave enemy and a ground boss (twice a tank's mass).
INSTANTIATE_TEST_SUITE_P(Enemies, HeadOnTable,
                         ::testing::Values(HeadOnCase{"scout", 0, true}, HeadOnCase{"scout_standing", 0, false}, HeadOnCase{"trooper", 1, true}, HeadOnCase{"trooper_standing", 1, false}, HeadOnCase{"gunner", 2, true}, HeadOnCase{"gunner_standing", 2, false}, HeadOnCase{"howitzer", 3, true}, HeadOnCase{"howitzer_standing", 3, false}, HeadOnCase{"flamer", 4, true}, HeadOnCase{"flamer_standing", 4, false}, HeadOnCase{"rocketeer", 5, true}, HeadOnCase{"rocketeer_standing", 5, false}, HeadOnCase{"heavy", 6, true}, HeadOnCase{"heavy_standing", 6, false}, HeadOnCase{"thunderclap", 7, true}, HeadOnCase{"thunderclap_standing", 7, false}, HeadOnCase{"scourge", 8, true}, HeadOnCase{"scourge_standing", 8, false}, HeadOnCase{"legion", 9, true}, HeadOnCase{"legion_standing", 9, false}, HeadOnCase{"armordillo", 11, true}, HeadOnCase{"armordillo_standing", 11, false}, HeadOnCase{"laserjaw", 13, true}, HeadOnCase{"laserjaw_standing", 13, false}),
                         [](const ::testing::TestParamInfo<HeadOnCase>& i) { return std::string(i.param.name); });

// A barrel reaching through a thin enemy: the shell starts where it meets the enemy's
// face between the gun's pivot and the muzzle and hits at once, rather than starting at
// the muzzle beyond it and flying on.
TEST_F(HeadOn, AShellWhoseBarrelReachesThroughAnEnemyHitsIt) {
  Load(GameMode::Adventure, true);
  game.RunSeconds(1);
  TankContainer* player = Player();
  ASSERT_NE(player, nullptr);
  tankGame->nextBossKillCount = 0;
  engine::Transform* muzzle = player->turretMarker.Get();
  ASSERT_TRUE(muzzle && muzzle->parent());
  const engine::Vec3 tip = muzzle->position();
  const engine::Vec3 pivot = muzzle->parent()->position();
  ASSERT_GT(tip.x - pivot.x, 0.3f);
  // A plate 0.06 wide just behind the muzzle, clear of the player's own hull.
  auto* g = engine::GameObject::Create("Plate");
  g->SetLayer(engine::Layers::NameToLayer("EnemyTankMain"));
  const float plateX = tip.x - 0.12f;
  g->transform().SetPosition({plateX, tip.y, 0});
  auto* body = g->AddComponent<engine::Rigidbody2D>();
  body->SetGravityScale(0);
  auto* plate = g->AddComponent<engine::BoxCollider2D>();
  plate->SetSize({0.06f, 0.6f});
  auto* v = g->AddComponent<Vehicle>();
  v->collider2Ds.emplace_back(plate);
  TankProgression::Stats stats;
  stats.health = 500;
  v->SetStats(stats);
  v->CurrentHealth = 500;
  auto record = std::make_shared<::Enemy>();
  record->vehicleContainer = v;
  v->Enemy = record;
  tankGame->enemies.push_back(record);
  game.RunFrames(1);
  ASSERT_FALSE(plate->IsTouching(*player->GetComponent<engine::Collider2D>())) << "the plate is clear of the hull";

  player->SetMovement(0);
  engine::GameObject* shell = player->Shoot(true);
  ASSERT_NE(shell, nullptr);
  float farthest = shell->transform().position().x;
  for (int frame = 0; frame < 20 && shell->activeInHierarchy(); ++frame) {
    game.RunFrames(1);
    if (shell->activeInHierarchy()) farthest = std::max(farthest, shell->transform().position().x);
  }
  EXPECT_LT(v->CurrentHealth, 500) << "the plate in the barrel's way is hit";
  EXPECT_LT(farthest, plateX) << "the shell never got past the plate";
}

}  // namespace
