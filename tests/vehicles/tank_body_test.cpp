// The tank body's driving feedback and dress: wheel motors and suspension, dust only
// on the ground and while pulling away, fumes with the throttle, an engine pitch that
// rises and falls twice as fast, recoil, skins that skip unset sprites and uniforms.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/physics/physics2d.h"
#include "engine/render/sprites.h"
#include "engine/scene/game_object.h"
#include "tests/support/harness.h"
#include "tests/vehicles/vehicle_test_support.h"
#include "vehicles/chain.h"
#include "vehicles/driver.h"

namespace {

using testing_support::TestGame;

// Plain pointers into the scene; the game objects own the components, so a Body is valid only
// while its tank exists.
struct Body {
  TankContainer* tank;
  engine::ParticleSystem *dust, *fume;
};

// Builds a bare tank by hand, with no wheels, rigidbody or collider. It therefore stays exactly
// where it is put, and the feedback under test depends only on the arguments of SetSpeed and the
// fields set here. The multiplier of 2 makes a fume rate that ignores it show up as half the
// expected value.
Body MakeBody(engine::Vec2 at) {
  auto* root = engine::GameObject::Create("Tank");
  root->transform().SetPosition({at.x, at.y, 0});
  Body b{};
  b.dust = engine::GameObject::Create("Dust", &root->transform())->AddComponent<engine::ParticleSystem>();
  b.fume = engine::GameObject::Create("Fume", &root->transform())->AddComponent<engine::ParticleSystem>();
  b.tank = root->AddComponent<TankContainer>();
  b.tank->dustParticles = {b.dust};
  b.tank->fumes = {b.fume};
  b.tank->fumeMultiplier = 2;
  b.tank->dustRaycastDistance = 1;
  return b;
}

// With a ray of length 1, the body at height 0.5 finds the ground and the one at height 5 does
// not. Both get the same calls, so the ground alone explains the difference.
TEST(TankDust, MostWhenPullingAwayNoneAtSpeedWithoutThrottleOrInTheAir) {
  TestGame game;
  const Variables& vars = Variables::instance();
  vehicle_test::FlatGround();
  Body onGround = MakeBody({0, 0.5f});
  Body inAir = MakeBody({10, 5});
  game.RunFrames(2);  // the physics step places the ground
  const float most = static_cast<float>(vars.maxDustPartices);
  struct Case {
    // Under throttle the rate falls in a straight line from the maximum at rest to 0 at
    // maxDustParticleSpeed: half that speed gives half the dust. Twice that speed would give minus
    // the maximum without a clamp, so that row checks that the rate stops at 0. The last two rows
    // show that without throttle there is no dust, even at rest.
    float speed, movement, expected;
  } cases[] = {{0, -1, most},
               {-vars.maxDustParticleSpeed / 2, -1, most / 2},
               {-vars.maxDustParticleSpeed, -1, 0},
               {-vars.maxDustParticleSpeed * 2, -1, 0},
               {0, 0, 0},
               {-300, 0, 0}};
  for (const Case& c : cases) {
    onGround.tank->SetSpeed(c.speed, c.movement);
    EXPECT_NEAR(onGround.dust->rateOverTime, c.expected, 1e-3f) << c.speed << " " << c.movement;
    // The sideways drift follows the throttle's sign, -1 giving -10, and is set even in the cases
    // where the rate is 0.
    EXPECT_FLOAT_EQ(onGround.dust->velocityOverLifetimeX, c.movement * 10);
    inAir.tank->SetSpeed(c.speed, c.movement);
    EXPECT_EQ(inAir.dust->rateOverTime, 0) << "no ground within reach";
  }
}

TEST(TankFumes, FollowTheThrottleTimesTheMultiplier) {
  TestGame game;
  const Variables& vars = Variables::instance();
  Body b = MakeBody({0, 10});
  b.tank->SetSpeed(0, 0);
  EXPECT_FLOAT_EQ(b.fume->rateOverTime, 2 * vars.defaultFumes);
  b.tank->SetSpeed(-100, -0.5f);
  // The size of the throttle counts, not its sign: -0.5 adds half of speedFumes to the idle rate.
  // The wheel speed of -100 does not enter the sum.
  EXPECT_FLOAT_EQ(b.fume->rateOverTime, 2 * (vars.defaultFumes + 0.5f * vars.speedFumes));
  b.tank->DisableAliveStuff();
  EXPECT_EQ(b.fume->rateOverTime, 0);
  EXPECT_EQ(b.dust->rateOverTime, 0);
}

// Each SetSpeed call moves the pitch by one step of engineSoundAlteringSpeed times the frame time.
// No frames run between the calls, so a loop of 200 calls stands for 200 x 0.02 = 4 s of driving,
// enough to reach either limit.
TEST(TankEngineSound, PitchNeverBelowOneAndFallsTwiceAsFastAsItRises) {
  TestGame game({.frameStep = 0.02});
  const Variables& vars = Variables::instance();
  Body b = MakeBody({0, 10});
  auto* sound = b.tank->gameObject().AddComponent<engine::AudioSource>();
  b.tank->audioSourceEngine = sound;
  // One frame has to pass first so that the frame time is the 0.02 s from which the expected step
  // is worked out.
  game.RunFrames(1);
  const float step = vars.engineSoundAlteringSpeed * 0.02f;
  b.tank->SetSpeed(0, 0);
  EXPECT_FLOAT_EQ(sound->pitch(), 1) << "never below 1";
  b.tank->SetSpeed(0, 1);
  EXPECT_NEAR(sound->pitch(), 1 + step, 1e-5f);
  for (int i = 0; i < 200; ++i) b.tank->SetSpeed(0, 1);
  EXPECT_NEAR(sound->pitch(), vars.engineMaxPitch, 1e-5f);
  EXPECT_NEAR(sound->volume(), vars.engineMaxVolume, 1e-5f);
  // A single call without throttle from the top takes off two steps, where a call with throttle
  // added one.
  b.tank->SetSpeed(0, 0);
  EXPECT_NEAR(sound->pitch(), vars.engineMaxPitch - 2 * step, 1e-5f);
  for (int i = 0; i < 200; ++i) b.tank->SetSpeed(0, 0);
  EXPECT_FLOAT_EQ(sound->pitch(), 1);
  EXPECT_NEAR(sound->volume(), vars.engineMinVolume, 1e-5f);
}

// A walking body's engine fades to silence at rest; a rolling one idles at the minimum.
TEST(TankEngineSound, AWalkingBodyFallsSilentAtRest) {
  testing_support::TestGameOptions options;
  options.frameStep = 0.02;
  TestGame game(options);
  const Variables& vars = Variables::instance();
  // With a minimum volume of 0 both kinds of body would end at the same value and the comparison
  // below would prove nothing.
  ASSERT_GT(vars.engineMinVolume, 0);
  for (Locomotion locomotion : {Locomotion::Rolling, Locomotion::Walking}) {
    Body b = MakeBody({0, 10});
    b.tank->locomotion = locomotion;
    auto* sound = b.tank->gameObject().AddComponent<engine::AudioSource>();
    b.tank->audioSourceEngine = sound;
    game.RunFrames(1);
    // The volume is first driven up at full throttle, so the second loop tests a real fade and not
    // a sound that was quiet from the start.
    for (int i = 0; i < 200; ++i) b.tank->SetSpeed(0, 1);
    for (int i = 0; i < 200; ++i) b.tank->SetSpeed(0, 0);
    EXPECT_NEAR(sound->volume(), locomotion == Locomotion::Walking ? 0 : vars.engineMinVolume, 1e-5f)
        << EnumName(locomotion);
  }
}

// The wheel speed goes to the motors unchanged, whatever the throttle. Without the check that
// joints exist, the loop over them could pass by running zero times.
TEST(TankWheels, MotorsTakeTheSpeedAndSuspensionTheCatalogueTuning) {
  TestGame game;
  const Variables& vars = Variables::instance();
  TankContainer* tank = vehicle_test::SpawnTank(*vars.GetTank(PlayerTankType::Titan), {0, 3});
  ASSERT_NE(tank, nullptr);
  ASSERT_FALSE(tank->wheelJoints.empty());
  tank->SetSpeed(-321, -1);
  for (auto& j : tank->wheelJoints) {
    EXPECT_FLOAT_EQ(j->motor().motorSpeed, -321);
    EXPECT_FLOAT_EQ(j->suspension().frequency, vars.wheelSuspensionFrequency);
    EXPECT_FLOAT_EQ(j->suspension().dampingRatio, vars.wheelSuspensionDampening);
    EXPECT_GT(j->motor().maxMotorTorque, 0) << "the template's torque is kept";
  }
  // The chains take the same speed as the wheel motors, and Chain::Rebuild scrolls its texture by
  // it, so the track band keeps pace with the wheels.
  for (auto& c : tank->chains) EXPECT_FLOAT_EQ(c->wheelSpeed, -321);
}

// Gravity is off, so the recoil alone can change the velocity. Frame and physics step are equal,
// so one frame applies the force for one step: 100 / 2 x 0.02 = 1 unit per second. An impulse of
// the same size would give 50.
TEST(TankRecoil, PushesTheRecoilBodyOnlyWhenThereIsOne) {
  TestGame game({.frameStep = 0.02, .fixedDeltaTime = 0.02f});
  engine::Physics2D::SetGravity({0, 0});
  Body b = MakeBody({0, 0});
  b.tank->AddRecoil({100, 0});  // no recoil body: nothing to push, nothing fails
  auto* rb = b.tank->gameObject().AddComponent<engine::Rigidbody2D>();
  rb->SetMass(2);
  b.tank->recoilRigidbody = rb;
  b.tank->AddRecoil({100, 0});
  game.RunFrames(1);
  EXPECT_NEAR(rb->velocity().x, 100 / 2.0f * 0.02f, 1e-3f) << "a force over one step";
}

TEST(TankSkin, PaintsEveryPartAndLeavesPartsWhoseSpriteIsUnset) {
  TestGame game;
  const Variables& vars = Variables::instance();
  const Tank& cobra = *vars.GetTank(PlayerTankType::Cobra);
  TankContainer* tank = vehicle_test::SpawnTank(cobra, {0, 3}, 0);
  ASSERT_NE(tank, nullptr);
  // This is a copy, so clearing its turret leaves the shared catalogue untouched. The tank is
  // expected to wear skin 0 beforehand, which is why the turret is compared with tankSkins[0] at
  // the end.
  TankSkin gold = cobra.tankSkins.at(2);
  gold.turret.clear();
  tank->SetSkin(gold);
  EXPECT_EQ(tank->gunSprite[0]->sprite()->name, gold.gun);
  EXPECT_EQ(tank->chassisLowerSprite[0]->sprite()->name, gold.chassisLower);
  for (auto& w : tank->wheelSprite) EXPECT_EQ(w->sprite()->name, gold.wheel);
  EXPECT_EQ(tank->turretSprite[0]->sprite()->name, cobra.tankSkins[0].turret) << "unset: the old sprite stays";
}

TEST(DriverUniform, DressesTheSeatedDriverAndTheRagdollSkippingUnsetSprites) {
  TestGame game;
  const Variables& vars = Variables::instance();
  TankContainer* tank = vehicle_test::SpawnTank(*vars.GetTank(PlayerTankType::Joker), {0, 3});
  ASSERT_NE(tank, nullptr);
  Driver* driver = tank->GetComponentInChildren<Driver>(true);
  ASSERT_NE(driver, nullptr);
  // Again a copy, so the checks below can still compare with the full uniform in vars while the
  // leg of this one is unset.
  DriverUniform vip = vars.vipUniform;
  vip.leg.clear();
  // The name is stored by value before the uniform changes; read afterwards, it could not show
  // whether the leg was repainted.
  std::string legBefore = driver->ragdollLegRenderer->sprite()->name;
  driver->SetUniform(vip);
  EXPECT_EQ(driver->hatRenderer->sprite()->name, vars.vipUniform.hat);
  EXPECT_EQ(driver->ragdollHatRenderer->sprite()->name, vars.vipUniform.hat);
  EXPECT_EQ(driver->torsoRenderer->sprite()->name, vars.vipUniform.torso);
  EXPECT_EQ(driver->ragdollArmRenderer->sprite()->name, vars.vipUniform.arm);
  EXPECT_EQ(driver->ragdollFootRenderer->sprite()->name, vars.vipUniform.foot);
  EXPECT_EQ(driver->ragdollLegRenderer->sprite()->name, legBefore);
  // Checks the catalogue itself: each sprite name in the three uniforms must exist, or dressing a
  // driver would ask for a sprite that cannot be found.
  for (const DriverUniform* u : {&vars.allyUniform, &vars.enemyUniform, &vars.vipUniform})
    for (const std::string* s : {&u->hat, &u->torso, &u->arm, &u->leg, &u->foot})
      EXPECT_TRUE(engine::Sprites::Exists(*s)) << *s;
}

// Choosing a hat does two things: it shows one hat object and hides the other, and it points hat
// and ragdollHat at the bodies that belong to the choice. HatType::Space selects index 1 in both
// lists, so the seated driver and the ragdoll wear the same one.
TEST(TankHats, ShowOneHatAndKeepTheLastWhenTheTypeHasNone) {
  TestGame game;
  const Variables& vars = Variables::instance();
  TankContainer* tank = vehicle_test::SpawnTank(*vars.GetTank(PlayerTankType::Cobra), {0, 3});
  ASSERT_NE(tank, nullptr);
  tank->SetHat(HatType::Space);
  EXPECT_FALSE(tank->hats[0]->gameObject().activeSelf());
  EXPECT_TRUE(tank->hats[1]->gameObject().activeSelf());
  EXPECT_EQ(tank->hat.Get(), tank->hats[1]->gameObject().GetComponent<engine::Rigidbody2D>());
  EXPECT_EQ(tank->ragdollHat.Get(), tank->ragdollHats[1].Get());
  engine::Rigidbody2D* space = tank->hat.Get();
  // The value 5 has no hat on this tank. Both hat objects are hidden, yet the hat handle still
  // refers to the Space body, so a set handle does not mean that a hat is visible.
  tank->SetHat(static_cast<HatType>(5));
  EXPECT_FALSE(tank->hats[0]->gameObject().activeSelf());
  EXPECT_FALSE(tank->hats[1]->gameObject().activeSelf());
  EXPECT_EQ(tank->hat.Get(), space);
}

}  // namespace
