// Vehicle weapons without a battle: the cannon's cadence with the trigger held, the
// missile burst and its heat lock with the cadence carried over, the battery rack, the
// shoot-point index and the barrel kick.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "tests/support/harness.h"
#include "vehicles/tank_container.h"

namespace {

using testing_support::TestGame;

// A tank body with a gun barrel, a shoot point and (for racks) n shoot points with sprites.
TankContainer* Armed(BulletType type, float reloadTime, int rackSlots = 0) {
  // Builds the smallest body that can fire: one barrel to kick, a marker under the gun as the
  // turret marker, and optional rack slots that each have a sprite to hide. All of it hangs under
  // the tank, so switching the tank off and on at the end reaches every part.
  auto* g = engine::GameObject::Create("Tank");
  auto* gun = engine::GameObject::Create("Gun", &g->transform());
  gun->transform().SetLocalPosition({1, 0.5f, 0});
  auto* barrel = gun->AddComponent<engine::SpriteRenderer>();
  auto* marker = engine::GameObject::Create("Marker", &gun->transform());
  auto* body = g->AddComponent<TankContainer>();
  body->cannons = {barrel};
  body->cannonOffset = -0.2f;
  body->turretMarker = &marker->transform();
  for (int i = 0; i < rackSlots; ++i) {
    auto* slot = engine::GameObject::Create("Slot", &g->transform());
    slot->AddComponent<engine::SpriteRenderer>();
    body->bulletShootTransforms.push_back(&slot->transform());
  }
  body->BulletDef.type = type;
  TankProgression::Stats stats;
  stats.health = 100;
  stats.reloadTime = reloadTime;
  body->SetStats(stats);
  g->SetActive(false);
  g->SetActive(true);  // the enable step takes the barrels' rest positions
  return body;
}

TEST(CannonCadence, OneShotPerReloadTimePlusAFifteenthOfASecondWithTheTriggerHeld) {
  TestGame game({.frameStep = 0.01});
  TankContainer* v = Armed(BulletType::Cannon, 0.5f);
  std::vector<double> shots;
  for (int frame = 0; frame < 300; ++frame) {
    // ReloadTime only falls between shots, so a rise across Shoot marks a shot. The cannon sets it
    // inside the call, so no frame has to run before the comparison.
    float before = v->ReloadTime;
    v->Shoot(true);
    if (v->ReloadTime > before) shots.push_back(engine::Time::time());
    EXPECT_FALSE(v->WantingToShoot) << "a cannon shot releases the trigger";
    game.RunFrames(1);
  }
  ASSERT_GE(shots.size(), 4u);
  // The interval is the reload time plus 0.15 s: 0.5 + 0.15 = 0.65. The tolerance is just over one
  // 0.01 s frame, because a shot can only fall on a frame.
  for (size_t i = 1; i < shots.size(); ++i) EXPECT_NEAR(shots[i] - shots[i - 1], 0.65, 0.011);
}

TEST(CannonCadence, ReloadKeepsFallingBelowZeroAndTheLightsFillBatchByBatch) {
  TestGame game({.frameStep = 0.05});
  TankContainer* v = Armed(BulletType::Grenade, 1.0f);
  std::vector<engine::SpriteRenderer*> lights;
  for (int i = 0; i < 6; ++i) {
    lights.push_back(engine::GameObject::Create("Light", &v->transform())->AddComponent<engine::SpriteRenderer>());
    v->reloadLights.push_back(lights.back());
  }
  // reloadLights is one flat list cut up by these counts: lights 0 to 2 form the first batch and 3
  // to 5 the second.
  v->lightsPerBatch = {3, 3};  // two batches showing the same progress
  v->Shoot(true);
  EXPECT_FLOAT_EQ(v->ReloadTime, 1.15f);
  game.RunFrames(1);
  EXPECT_FALSE(lights[0]->enabled()) << "all off for the first 0.15 s";
  // 0.55 s have passed, and less the dark 0.15 s that is 0.4 of the 1 s reload. In a batch of
  // three the lights stand at 0, 0.33 and 0.67, so the third is still off.
  game.RunSeconds(0.5);  // progress about 0.4: lights 0 and 1 of each batch (j/n <= 0.4)
  EXPECT_TRUE(lights[0]->enabled());
  EXPECT_TRUE(lights[1]->enabled());
  EXPECT_FALSE(lights[2]->enabled());
  EXPECT_TRUE(lights[3]->enabled());
  EXPECT_TRUE(lights[4]->enabled());
  EXPECT_FALSE(lights[5]->enabled());
  game.RunSeconds(2);
  // 1.15 - 2.55 = -1.4: the counter is not held at 0.
  EXPECT_LT(v->ReloadTime, -1.3f);
  for (auto* l : lights) EXPECT_TRUE(l->enabled());
}

TEST(MissileBurst, TwelveShotsThenTheHeatLockThenFourMoreWithTheCadenceCarriedOver) {
  // The fixed step is as long as the frame, so the two advance together and a shot can be placed
  // to within one 0.02 s step.
  TestGame game({.frameStep = 0.02, .fixedDeltaTime = 0.02f});
  TankContainer* v = Armed(BulletType::Missile, 0.4f);
  // For this weapon ReloadTime is heat: each shot adds 0.25, and 3 / 0.25 = 12 shots reach the
  // limit.
  v->BulletDef.perMissileTime = 0.25f;
  v->BulletDef.maxTime = 3;
  std::vector<double> shots;
  bool sawRoutine = false;
  for (int frame = 0; frame < 250; ++frame) {
    float before = v->ReloadTime;
    v->Shoot(true);
    game.RunFrames(1);
    sawRoutine = sawRoutine || v->BulletRoutine.IsRunning();
    // Compared only after the frame, since the shots come from a routine. The margin of 0.1 lies
    // well below the 0.25 that one shot adds.
    if (v->ReloadTime > before + 0.1f) shots.push_back(engine::Time::time());
  }
  ASSERT_TRUE(sawRoutine);
  ASSERT_GE(shots.size(), 16u);
  for (size_t i = 1; i < 12; ++i) EXPECT_NEAR(shots[i] - shots[i - 1], 0.25, 0.021) << i;
  // Locked until the heat has fallen below 0.7 x 3 = 2.1: 0.9 s of cooling, and the
  // cadence counter still owes the rest of its last interval.
  EXPECT_GT(shots[12] - shots[11], 0.9);
  for (size_t i = 13; i < 16; ++i) EXPECT_NEAR(shots[i] - shots[i - 1], 0.25, 0.021) << i;
  // From 2.1 three shots reach 2.85, and the fourth passes 3 and locks again. The 5 s run normally
  // ends before a seventeenth shot, hence the condition.
  if (shots.size() > 16) { EXPECT_GT(shots[16] - shots[15], 0.9) << "four shots before the lock returns"; }
}

TEST(MissileBurst, TappingFiresNoFasterThanOneShotPerInterval) {
  TestGame game({.frameStep = 0.02, .fixedDeltaTime = 0.02f});
  TankContainer* v = Armed(BulletType::Laser, 0.4f);
  v->BulletDef.perMissileTime = 0.25f;
  v->BulletDef.maxTime = 3;
  int shots = 0;
  for (int frame = 0; frame < 100; ++frame) {  // 2 s of tapping: one frame down, one up
    float before = v->ReloadTime;
    v->Shoot(frame % 2 == 0);
    game.RunFrames(1);
    if (v->ReloadTime > before + 0.1f) ++shots;
  }
  // 2 s at one shot per 0.25 s makes 8, with one either way for where the run starts and ends. The
  // trigger goes down 50 times, so a shot for each press would far exceed this.
  EXPECT_LE(shots, 9);
  EXPECT_GE(shots, 7);
}

TEST(Battery, EachRackSlotFiresFromItsOwnShootPointAndHidesItsMissile) {
  TestGame game({.frameStep = 0.02, .fixedDeltaTime = 0.02f});
  TankContainer* v = Armed(BulletType::Battery, 0.1f, 4);
  v->BulletDef.perMissileTime = 0.5f;
  v->BulletDef.maxTime = 2;  // a rack of 4
  std::vector<int> fired;
  for (int frame = 0; frame < 60; ++frame) {
    // Read before Shoot, because the heat added by the shot moves the index on to the next slot.
    int index = v->GetCurrentShootTransformIndex(true);
    float before = v->ReloadTime;
    v->Shoot(true);
    game.RunFrames(1);
    if (v->ReloadTime > before + 0.2f) fired.push_back(index);
  }
  // Each slot once and in order, with no fifth shot. All four fit into 1.2 s, so the rack fires
  // faster than one missile per 0.5 s of perMissileTime.
  EXPECT_EQ(fired, (std::vector<int>{0, 1, 2, 3}));
  for (auto& slot : v->bulletShootTransforms)
    EXPECT_FALSE(slot->gameObject().GetComponent<engine::SpriteRenderer>()->enabled());
}

struct IndexCase {
  float reload;
  // The unclamped index may be 4, one past the last slot; the clamped one stays within 0 to 3.
  // Heat above maxTime goes no further: 5 gives 4, not 10.
  int expected, expectedClamped;
};
void PrintTo(const IndexCase& c, std::ostream* os) { *os << "heat " << c.reload; }
class ShootPointIndex : public ::testing::TestWithParam<IndexCase> {};

// Four shoot points over maxTime 2: the index is round(heat x 2), halves to even.
TEST_P(ShootPointIndex, RoundsHalvesToEven) {
  TestGame game;
  TankContainer* v = Armed(BulletType::Battery, 0.1f, 4);
  v->BulletDef.maxTime = 2;
  v->ReloadTime = GetParam().reload;
  EXPECT_EQ(v->GetCurrentShootTransformIndex(false), GetParam().expected);
  EXPECT_EQ(v->GetCurrentShootTransformIndex(true), GetParam().expectedClamped);
}

INSTANTIATE_TEST_SUITE_P(Heat, ShootPointIndex,
                         ::testing::Values(IndexCase{0, 0, 0}, IndexCase{0.25f, 0, 0}, IndexCase{0.75f, 2, 2},
                                           IndexCase{1.25f, 2, 2}, IndexCase{1.75f, 4, 3}, IndexCase{0.8f, 2, 2},
                                           IndexCase{2, 4, 3}, IndexCase{5, 4, 3}));

TEST(BarrelKick, ASecondCallDuringAKickIsIgnoredAndResetPutsTheBarrelBack) {
  TestGame game({.frameStep = 0.02});
  TankContainer* v = Armed(BulletType::Cannon, 1.0f);
  engine::Transform& barrel = v->cannons[0]->transform();
  // A copy, while `barrel` is a reference that follows the moving transform.
  const engine::Vec3 rest = barrel.localPosition();
  v->DoCannonMove(1.0f);
  game.RunFrames(10);  // out in 0.05 s, then on its way back over 0.95 s
  float pulled = barrel.localPosition().x;
  EXPECT_LT(pulled, rest.x - 0.1f);
  v->DoCannonMove(1.0f);  // ignored: a restart would kick out again from here
  game.RunFrames(3);
  EXPECT_GT(barrel.localPosition().x, pulled) << "still on its way back";
  v->ResetCannon();
  EXPECT_EQ(barrel.localPosition(), rest);
  EXPECT_FALSE(v->cannonRoutine.IsRunning());
  v->DoCannonMove(1.0f);
  // 0.06 s is just past the 0.05 s outward stroke, so the barrel is near its furthest point.
  game.RunFrames(3);
  EXPECT_LT(barrel.localPosition().x, rest.x - 0.1f) << "the next shot kicks again";
  // Longer than the whole 1 s kick, so the barrel has to be back at its rest position exactly, not
  // nearly.
  game.RunSeconds(1.2);
  EXPECT_EQ(barrel.localPosition(), rest);
}

TEST(WeaponRoutines, ADisabledVehicleCanFireAgainWhenEnabled) {
  TestGame game({.frameStep = 0.02, .fixedDeltaTime = 0.02f});
  TankContainer* v = Armed(BulletType::Missile, 0.4f);
  v->Shoot(true);
  game.RunFrames(2);
  ASSERT_TRUE(v->BulletRoutine.IsRunning());
  v->gameObject().SetActive(false);
  v->gameObject().SetActive(true);
  // Taken after the restart, so the later rise can come only from a shot fired by the new routine,
  // not from the one that was cut short by disabling.
  float heat = v->ReloadTime;
  v->Shoot(true);
  game.RunFrames(30);
  EXPECT_TRUE(v->BulletRoutine.IsRunning());
  EXPECT_GT(v->ReloadTime, heat);
}

TEST(WeaponRoutines, ADeadVehicleNeverFiresAgain) {
  TestGame game;
  TankContainer* v = Armed(BulletType::Cannon, 0.2f);
  v->DisableAliveStuff();
  v->Shoot(true);
  // A cannon shot would set ReloadTime to 0.2 + 0.15 = 0.35 within the call, so a value of 0 or
  // less shows that none was fired.
  EXPECT_LE(v->ReloadTime, 0);
}

}  // namespace
