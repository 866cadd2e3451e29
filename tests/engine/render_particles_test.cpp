// Particle systems: the maximum, bursts, emission at a point, stop and the life span.
#include <gtest/gtest.h>

#include "engine/render/particles.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::TestGame;

namespace {

// Runs particle systems in a headless game and checks counts, bounds and positions. Make gives a
// system whose particles live one second; each test then sets its emission before any time passes.
// Time advances through game frames or, in the gravity test, through Simulate on the system alone.
class ParticlesTest : public ::testing::Test {
 protected:
  ParticleSystem* Make() {
    auto* p = GameObject::Create("fx")->AddComponent<ParticleSystem>();
    p->startLifetime = FloatRange(1);
    return p;
  }
  TestGame game;
};

TEST_F(ParticlesTest, SystemWithAMaximumNeverExceedsIt) {
  ParticleSystem* p = Make();
  p->SetMaxParticles(50);
  // The rate, the bursts and 200 particles emitted by hand in each frame all push against the
  // limit of 50.
  p->rateOverTime = 5000;
  p->bursts = {{0.1f, 300, 300, 0, 0.05f}};
  int most = 0;
  for (int i = 0; i < 60; ++i) {
    game.RunFrames(1);
    p->Emit(100);
    p->Emit(100, {3, 3, 0});
    most = std::max(most, p->particleCount());
    ASSERT_LE(p->particleCount(), 50) << "frame " << i;
  }
  // Shows that the limit was really reached; a system that emitted too little would pass the loop
  // above.
  EXPECT_EQ(most, 50);
  p->SetMaxParticles(10);
  EXPECT_EQ(p->particleCount(), 10) << "lowering the maximum removes the extra ones";
}

TEST_F(ParticlesTest, BurstsFireOncePerCycleAndStopEndsEmission) {
  ParticleSystem* p = Make();
  p->rateOverTime = 0;
  p->duration = 1;
  p->loop = false;
  p->bursts = {{0.5f, 7, 7, 1, 0.1f}};
  // The clock stops at 0.45, just before the burst at 0.5, then at 0.55 just after it, at 1.15
  // past the duration of 1, and at 2.15, well after the particles' end at about 1.5.
  game.RunSeconds(0.45);
  EXPECT_EQ(p->particleCount(), 0);
  game.RunSeconds(0.1);
  EXPECT_EQ(p->particleCount(), 7);
  game.RunSeconds(0.6);
  EXPECT_FALSE(p->isEmitting()) << "a system without loop ends after its duration";
  game.RunSeconds(1.0);
  EXPECT_EQ(p->particleCount(), 0) << "each particle lives its lifetime";
}

TEST_F(ParticlesTest, EmitAtAPointPlacesParticlesThereInWorldSpace) {
  ParticleSystem* p = Make();
  p->rateOverTime = 0;
  p->startSpeed = FloatRange(0);
  // The system stands away from the origin: if the point were taken relative to it, the centre
  // would be at x 22 and not 12.
  p->transform().SetPosition({10, 0, 0});
  p->Emit(3, {12, 5, 0});
  ASSERT_EQ(p->particleCount(), 3);
  Bounds b = p->bounds();
  EXPECT_NEAR(b.center.x, 12, 1e-4f);
  EXPECT_NEAR(b.center.y, 5, 1e-4f);
  p->Stop(true);
  EXPECT_EQ(p->particleCount(), 0);
  EXPECT_FALSE(p->isPlaying());
}

TEST_F(ParticlesTest, GravityPullsParticlesDown) {
  ParticleSystem* p = Make();
  p->rateOverTime = 0;
  p->startSpeed = FloatRange(0);
  p->gravityModifier = 1;
  p->simulationSpace = ParticleSystem::Space::World;
  p->Emit(1);
  // From rest, a fall lasting half a second covers g / 8, about 1.2 units for g near 9.8, which is
  // past the -1 asked for.
  p->Simulate(0.5f);
  EXPECT_LT(p->particles()[0].position.y, -1.0f);
}

}  // namespace
