/*
 * Checks small scene behaviours: a spinner under a stopped clock, a body held within a rotation
 * limit, and a part that sounds when it hits the ground. The first two run through the game loop,
 * with frames or physics steps advancing the behaviour before its transform or body is read. The
 * sound tests call the collision handler directly and count the plays the audio module has
 * recorded, so the loop serves there only to let time pass.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_module.h"
#include "engine/core/layers.h"
#include "engine/core/time.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"
#include "tests/support/harness.h"
#include "vehicles/behaviours/contact_behaviours.h"
#include "vehicles/behaviours/decorations.h"

namespace {

TEST(ConstantRotation, UnscaledTurnsWhilePausedScaledStops) {
  struct Case {
    bool useUnscaled;
    bool turnsWhilePaused;
  };
  for (Case c : {Case{true, true}, Case{false, false}}) {
    testing_support::TestGame game;
    auto* spinner = engine::GameObject::Create("Spinner")->AddComponent<ConstantRotation>();
    spinner->rotation = {0, 0, 90};
    spinner->useUnscaled = c.useUnscaled;
    // The scale must be 0 before the second runs, and the angle is read before the scale returns
    // to 1, so no scaled time can add to the turn. The tolerance of 3 degrees equals 1/30 s of
    // spin.
    engine::Time::SetTimeScale(0);
    game.RunSeconds(1);
    float turned = spinner->transform().localEulerAngles().z;
    engine::Time::SetTimeScale(1);
    if (c.turnsWhilePaused) EXPECT_NEAR(turned, 90, 3) << "a second of real time at 90 degrees per second";
    else EXPECT_FLOAT_EQ(turned, 0);
  }
}

TEST(RigidbodyRotationConstraint, TankIsBackWithinItsAngleAfterEveryStep) {
  testing_support::TestGame game;
  auto* g = engine::GameObject::Create("Tank");
  auto* body = g->AddComponent<engine::Rigidbody2D>();
  g->AddComponent<engine::CircleCollider2D>();
  auto* limit = g->AddComponent<RigidbodyRotationConstraint>();
  for (float start : {80.0f, -130.0f, 30.0f}) {
    body->SetRotation(start);
    // The spin has the sign of the start angle, so it drives the body further from 0 and works
    // against the limit.
    body->SetAngularVelocity(start > 0 ? 400.0f : -400.0f);
    for (int step = 0; step < 5; ++step) {
      // A frame need not contain a physics step, so the test waits for the step counter to rise
      // and checks the angle after that step. The wait is bounded, and the assert ends the test if
      // no step comes.
      uint64_t before = engine::Time::fixedStepCount();
      ASSERT_TRUE(game.RunUntil([&] { return engine::Time::fixedStepCount() > before; }, 3));
      EXPECT_LE(std::abs(body->rotation()), limit->angle + 1e-3f) << start;
    }
  }
}

class PlayOnCollisionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    part = engine::GameObject::Create("Part")->AddComponent<PlayOnCollision>();
    part->audioName = "bodyThud";  // the clip "thud"
    ground = MakeCollider("Ground");
    scrap = MakeCollider("Scrap");
  }
  engine::Collider2D* MakeCollider(const char* layer) {
    auto* g = engine::GameObject::Create(layer);
    g->SetLayer(engine::Layers::NameToLayer(layer));
    return g->AddComponent<engine::BoxCollider2D>();
  }
  // Only the collider is filled in, which is enough for the handler to tell the ground from other
  // layers. No physics contact is involved, so the moment of each hit is exact.
  void Hit(engine::Collider2D* other) {
    engine::Collision2D c;
    c.collider = other;
    part->OnCollisionEnter2D(c);
  }
  size_t Thuds() { return engine::AudioModule::Current()->PlaysOf("thud").size(); }

  testing_support::TestGame game;
  PlayOnCollision* part = nullptr;
  engine::Collider2D* ground = nullptr;
  engine::Collider2D* scrap = nullptr;
};

// The last two hits come 0.3 + 0.25 = 0.55 s after the first sound, past the limit of 0.5 s. The
// hit at 0.3 s must not restart the wait, or only 0.25 s would have passed. The scrap hit must not
// use up the turn either, since the ground hit right after it sounds.
TEST_F(PlayOnCollisionTest, AtMostOncePerHalfSecondAndOnlyOnTheGround) {
  Hit(ground);
  EXPECT_EQ(Thuds(), 1u);
  game.RunSeconds(0.3);
  Hit(ground);
  EXPECT_EQ(Thuds(), 1u) << "within 0.5 s of the last sound";
  game.RunSeconds(0.25);
  Hit(scrap);
  EXPECT_EQ(Thuds(), 1u) << "never for anything but the ground";
  Hit(ground);
  EXPECT_EQ(Thuds(), 2u);
}

// Calling the handler directly bypasses the engine's dispatch, so the component itself has to
// check that it is enabled. The ignored hit starts no wait: the next one sounds with no time in
// between.
TEST_F(PlayOnCollisionTest, SilentWhileDisabled) {
  part->SetEnabled(false);
  Hit(ground);
  EXPECT_EQ(Thuds(), 0u);
  part->SetEnabled(true);
  Hit(ground);
  EXPECT_EQ(Thuds(), 1u);
}

}  // namespace
