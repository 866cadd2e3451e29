// A shot with no battle loaded (the garage's preview): the authored cannon tank builds
// its own projectile and effects, launches the shell along its gun toward +x (a PvE
// enemy's toward -x, on the enemy projectiles' layer), and the shell is gone 1.2 s later.
#include <gtest/gtest.h>

#include <memory>

#include "battle/controller/tank_game.h"
#include "battle/waves/enemy.h"
#include "engine/physics/rigidbody2d.h"
#include "tests/support/harness.h"
#include "tests/vehicles/vehicle_test_support.h"

namespace {

TEST(GarageShot, BuildsItsOwnShellFliesAlongTheGunAndIsGoneAfterItsLife) {
  testing_support::TestGame game;
  ASSERT_FALSE(TankGame::instance) << "no battle";
  const Variables& vars = Variables::instance();
  vehicle_test::FlatGround();
  struct Case {
    bool enemy;
    float sign;
    const char* layer;
  };
  for (Case c : {Case{false, 1, "Bullet"}, Case{true, -1, "EnemyBullet"}}) {
    TankContainer* tank = vehicle_test::SpawnTank(vars.tanks.at(0), {0, 1.2f});
    ASSERT_NE(tank, nullptr);
    tank->BulletLayer = engine::Layers::NameToLayer("Bullet");
    if (c.enemy) tank->Enemy = std::make_shared<Enemy>();
    game.RunFrames(2);
    engine::Handle<engine::GameObject> shell = tank->Shoot(true);
    ASSERT_TRUE(shell) << "enemy " << c.enemy;
    EXPECT_TRUE(shell->activeSelf());
    EXPECT_EQ(shell->layer(), engine::Layers::NameToLayer(c.layer));
    auto* body = shell->GetComponent<engine::Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    EXPECT_GT(body->velocity().x * c.sign, vars.tanks[0].bullet.speed * 0.5f) << "enemy " << c.enemy;
    game.RunSeconds(1.1);
    EXPECT_TRUE(shell) << "lives its preview time";
    game.RunSeconds(0.2);
    EXPECT_FALSE(shell) << "and is removed";
    engine::Destroy(&tank->gameObject());
    game.RunFrames(1);
  }
}

}  // namespace
