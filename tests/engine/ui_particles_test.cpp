// Canvas particle bursts: a played burst flies its life and ends, giving its storage
// back and drawing nothing; it runs on the scaled or the unscaled clock as asked; its
// randomness never moves the gameplay stream.
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "engine/ui/ui_particles.h"
#include "tests/engine/ui_test_util.h"
#include "tests/support/harness.h"

using namespace engine;
using namespace ui_test;

namespace {

// Plays particle bursts on a UI element over a 400 by 300 offscreen backend and checks what they
// hold, draw and consume. SetUp narrows every range to a single value, so ten particles of size 8
// fly at speed 100 for 0.5 s and the expected numbers can be worked out by hand. The tests start
// bursts with Play, move time through the game harness, then read the particle list or the
// captured pixels. The backend must be the offscreen one, because the pixel count reads its
// capture.
class UiParticlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RenderModule::Current()->SetBackend(std::make_unique<OffscreenBackend>(400, 300));
    auto* rt = MakeElement(MakeCanvas(), "Sparks", Centered({20, 20}));
    fx = rt->gameObject().AddComponent<UiParticles>();
    fx->count = 10;
    fx->lifetime = {0.5f, 0.5f};
    fx->speed = {100, 100};
    fx->size = {8, 8};
    fx->fadeOut = 0;
  }
  // Pixels the next frame lights.
  int LitPixels() {
    game.RunFrames(1);
    return ui_test::LitPixels();
  }
  testing_support::TestGame game;
  UiParticles* fx = nullptr;
};

TEST_F(UiParticlesTest, ABurstFliesItsLifeThenEndsGivesItsStorageBackAndDrawsNothing) {
  EXPECT_EQ(LitPixels(), 0) << "nothing before it is played";
  fx->Play();
  EXPECT_EQ(fx->particleCount(), 10);
  game.RunSeconds(0.25);
  ASSERT_TRUE(fx->isAlive());
  // Speed 100 over 0.25 s puts each particle 25 from the origin; the slack of 2 leaves room for
  // whole frame steps.
  for (const UiParticles::Particle& p : fx->particles())
    EXPECT_NEAR(std::hypot(p.position.x, p.position.y), 25, 2) << "each flies outward at its speed";
  // Ten sparks of size 8 come to 640 pixels if none overlap, so asking for more than 320 allows
  // for overlap.
  EXPECT_GT(LitPixels(), 10 * 8 * 8 / 2) << "the sparks are drawn while they fly";
  game.RunSeconds(0.3);
  EXPECT_FALSE(fx->isAlive());
  EXPECT_EQ(fx->particleCount(), 0);
  EXPECT_EQ(fx->capacity(), 0u) << "an ended burst keeps no storage";
  EXPECT_EQ(LitPixels(), 0) << "nothing is drawn once it is over";
  fx->Play();
  EXPECT_EQ(fx->particleCount(), 10) << "it plays again after it ended";
}

TEST_F(UiParticlesTest, AScaledBurstHoldsWhileGameTimeIsPausedAndAnUnscaledOneRunsOn) {
  struct Case {
    bool unscaled;
    bool endsWhilePaused;
  };
  for (const Case& c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.unscaled ? "unscaled" : "scaled");
    fx->useUnscaledTime = c.unscaled;
    fx->Play();
    Time::SetTimeScale(0);
    game.RunSeconds(1);
    EXPECT_EQ(fx->isAlive(), !c.endsWhilePaused);
    // At normal speed one second outlasts the 0.5 s life, so the next case starts with no burst
    // alive.
    Time::SetTimeScale(1);
    game.RunSeconds(1);
    EXPECT_FALSE(fx->isAlive());
  }
}

TEST_F(UiParticlesTest, PlayingDrawsOnlyFromThePresentationStream) {
  // This copy keeps the stream's state from before the bursts; one draw from the gameplay stream
  // would make the two next seeds differ.
  RandomStream gameplay = Random::Gameplay();
  fx->Play();
  std::vector<UiParticles::Particle> first = fx->particles();
  fx->Stop();
  fx->Play();
  EXPECT_NE(first.front().velocity.x, fx->particles().front().velocity.x) << "each burst is thrown anew";
  EXPECT_EQ(Random::Gameplay().NextSeed(), gameplay.NextSeed()) << "the gameplay sequence did not move";
}

}  // namespace
