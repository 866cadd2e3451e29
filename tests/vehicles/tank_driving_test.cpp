// Every authored tank, driven headless on the first level's ground (the battle's own
// terrain) while firing: it moves forward, climbs the level's first hill, fires its
// weapon, never turns over and ends with its wheels (a walker: its feet) on the ground.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "battle/controller/tank_game.h"
#include "battle/level/theme.h"
#include "core/player/player_data_manager.h"
#include "engine/core/layers.h"
#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"
#include "engine/physics/physics2d.h"
#include "tests/support/harness.h"
#include "tests/vehicles/vehicle_test_support.h"
#include "vehicles/walker.h"

namespace {

using testing_support::TestGame;

class TankOnLevelGround : public ::testing::TestWithParam<int> {
 protected:
  void TearDown() override {
    TankGame::Running = false;
    PlayerDataManager::SelectedGameMode = GameMode::Adventure;
  }
};

// The battle scene of the first Adventure level, loaded on its own; the tank is spawned
// as the battle spawns its player and made the player's vehicle, so the battle builds
// its ground band and guards its wheels wherever it drives.
TEST_P(TankOnLevelGround, DrivesClimbsFiresAndStaysUpright) {
  TestGame game;
  const Variables& vars = Variables::instance();
  const Tank& tank = vars.tanks.at(static_cast<size_t>(GetParam()));
  // With TREADFIRE_SHOT_DIR set, the battle camera's view after 5 s is written there.
  const char* shots = std::getenv("TREADFIRE_SHOT_DIR");
  engine::OffscreenBackend* offscreen = nullptr;
  if (shots) {
    auto backend = std::make_unique<engine::OffscreenBackend>(1280, 720);
    offscreen = backend.get();
    engine::RenderModule::Current()->SetBackend(std::move(backend));
  }
  PlayerDataManager::SelectedGameMode = GameMode::Adventure;
  TankGame::SelectedLevel = 0;
  TankGame::Running = false;
  engine::SceneManager::Current().LoadSceneAsync("Game");
  ASSERT_TRUE(game.RunUntil([] { return TankGame::instance && TankGame::instance->theme; }, 30));
  TankGame* battle = TankGame::instance.Get();
  const engine::MeshFilter* mesh = battle->theme->groundMesh.Get();
  const float meshY = mesh ? mesh->transform().position().y : 0;
  auto surface = [battle, meshY](float x) { return battle->GetGroundHeight(x, false) + meshY; };

  // The first hill ahead: the highest point after the first dip, before x = 120.
  float dipX = 0, dipY = surface(0), topX = 0, topY = -1e9f;
  for (float x = 0; x < 120; x += 0.25f) {
    if (topY < -1e8f && surface(x) <= dipY) dipX = x, dipY = surface(x);
    if (x > dipX && surface(x) > topY) topX = x, topY = surface(x);
  }
  ASSERT_GT(topY - dipY, 2.0f) << "the level's ground has a hill to climb";

  TankContainer* body = battle->SpawnPlayer({0, surface(0) + 2, -0.5f}, tank, 0, 0, &vars.vipUniform);
  ASSERT_NE(body, nullptr) << tank.prefab;
  battle->playerTankContainer = body;
  battle->cameraFollowTransform = body->cameraFollowTransform.Get();
  const uint32_t ground = engine::Layers::GetMask({"Ground"});
  float maxTilt = 0;
  bool fired = false;
  int framesOffGround = 0;
  for (int frame = 0; frame < 60 * 24; ++frame) {
    body->SetMovement(-1);  // the right button: toward +x
    body->Shoot(true);
    game.RunFrames(1);
    maxTilt = std::max(maxTilt, std::fabs(engine::Mathf::DeltaAngle(0, body->transform().rotation())));
    fired = fired || body->ReloadTime > 0;
    bool touching = false;
    for (auto& w : body->wheelColliders) touching = touching || (w && w->IsTouchingLayers(ground));
    if (auto* walker = dynamic_cast<Walker*>(body)) {
      // A walker has no wheels: both foot pivots stay at the ground under them.
      auto near = [&](const engine::Handle<engine::Transform>& pivot) {
        return pivot && std::fabs(pivot->position().y - surface(pivot->position().x)) < 0.6f;
      };
      touching = near(walker->pivotBack) && near(walker->pivotFront);
    }
    framesOffGround = touching ? 0 : framesOffGround + 1;
    if (offscreen && frame == 60 * 5) offscreen->SavePng(std::string(shots) + "/tank_on_level_" + tank.name + ".png");
  }
  engine::Vec2 end = body->transform().position();
  EXPECT_GT(end.x, topX + 3) << tank.name << " did not get over the hill at x = " << topX;
  EXPECT_LT(maxTilt, 75) << tank.name << " tipped over";
  EXPECT_LT(framesOffGround, 60) << tank.name << " left the ground";
  const bool castWeapon = tank.bullet.type == BulletType::Flame || tank.bullet.type == BulletType::Small ||
                          tank.bullet.type == BulletType::Lightning;
  if (!castWeapon) { EXPECT_TRUE(fired) << tank.name << " never fired"; }
}

INSTANTIATE_TEST_SUITE_P(AllTanks, TankOnLevelGround, ::testing::Range(0, 10));

TEST(TankOnFlatGround, EveryTankStandsStillAndLevelWithoutThrottle) {
  TestGame game;
  const Variables& vars = Variables::instance();
  engine::Physics2D::SetGravity({0, vars.levels[0].gravity});
  vehicle_test::FlatGround(-40, 40);
  for (const Tank& tank : vars.tanks) {
    TankContainer* body = vehicle_test::SpawnTank(tank, {0, 1.5f});
    ASSERT_NE(body, nullptr);
    for (int i = 0; i < 120; ++i) {
      body->SetMovement(0);
      game.RunFrames(1);
    }
    EXPECT_NEAR(body->transform().position().x, 0, 0.3f) << tank.name;
    EXPECT_LT(std::fabs(engine::Mathf::DeltaAngle(0, body->transform().rotation())), 3) << tank.name;
    engine::Destroy(&body->gameObject());
    game.RunFrames(1);
  }
}

}  // namespace

namespace {

// An opponent is mirrored to face left; it drives toward -x on the same throttle sense
// and stays upright and whole. (Walkers walk only in a battle: their mirrored walk is
// checked with the walker's own step.)
TEST(TankOnFlatGround, AFlippedTankDrivesLeftOnAPositiveThrottle) {
  testing_support::TestGame game;
  const Variables& vars = Variables::instance();
  engine::Physics2D::SetGravity({0, vars.levels[0].gravity});
  vehicle_test::FlatGround(-80, 20);
  for (PlayerTankType type : {PlayerTankType::Cobra, PlayerTankType::Mammoth}) {
    TankContainer* body = vehicle_test::SpawnTank(*vars.GetTank(type), {0, 1.5f});
    ASSERT_NE(body, nullptr);
    body->Flip();
    for (int i = 0; i < 180; ++i) {
      body->SetMovement(1);
      game.RunFrames(1);
    }
    engine::Vec2 p = body->transform().position();
    EXPECT_LT(p.x, -8) << static_cast<int>(type);
    EXPECT_LT(std::fabs(engine::Mathf::DeltaAngle(0, body->transform().rotation())), 10);
    for (auto& w : body->wheelColliders)
      EXPECT_LT(engine::Vec2::Distance(w->transform().position(), p), 2.5f) << "every wheel still on its axle";
    engine::Destroy(&body->gameObject());
    game.RunFrames(1);
  }
}

}  // namespace
