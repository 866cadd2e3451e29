/*
 * Feeds hand-made frame times into MeasureFrameRate and checks the sample history, the low-end
 * flag with its logged warning, and the particle budgets of the background layers. A sample closes
 * with the thirtieth frame, the history keeps five, and the verdict comes with the sixth. That is
 * why the threshold and budget tests feed six samples before they look at the results.
 */
#include "battle/level/theme.h"
#include "engine/core/log.h"
#include "engine/render/particles.h"
#include "tests/battle/battle_test_support.h"

namespace {

class FrameRateVerdict : public battle_test::BattleTest {
 protected:
  // One sample of exactly `fps`: 29 frames of no time and one that brings 30 frames to
  // 30 / fps seconds.
  void Sample(float fps) {
    for (int i = 0; i < 29; ++i) tankGame->MeasureFrameRate(0);
    tankGame->MeasureFrameRate(30 / fps);
  }
};

TEST_F(FrameRateVerdict, NoVerdictBeforeSixSamples) {
  for (int i = 0; i < 29; ++i) tankGame->MeasureFrameRate(1);  // 1 fps, but not 30 frames yet
  EXPECT_TRUE(tankGame->frameTimeHistory.empty());
  tankGame->MeasureFrameRate(1);
  EXPECT_EQ(tankGame->frameTimeHistory.size(), 1u);
  for (int i = 0; i < 4; ++i) Sample(2);
  EXPECT_EQ(tankGame->frameTimeHistory.size(), 5u);
  EXPECT_FALSE(tankGame->IsLowEndDevice) << "five samples are not yet a verdict";
  // The history holds 1, 2, 2, 2, 2; the sixth sample drops the 1.
  Sample(2);
  EXPECT_EQ(tankGame->frameTimeHistory.size(), 5u) << "the oldest is dropped";
  EXPECT_TRUE(tankGame->IsLowEndDevice);
}

TEST_F(FrameRateVerdict, LowEndThresholds) {
  struct Case {
    const char* name;
    std::vector<float> samples;  // the last five count
    bool lowEnd;
  };
  // The leading 60 must fall out of the history: the third row averages (4 x 24 + 23.9) / 5 =
  // 23.98 without it, but 29.98 with it.
  const Case cases[] = {
      {"average 30 with one at 9", {60, 35.25f, 35.25f, 35.25f, 35.25f, 9}, true},
      {"exactly 24", {60, 24, 24, 24, 24, 24}, false},
      {"average just below 24", {60, 24, 24, 24, 24, 23.9f}, true},
      {"minimum exactly 10", {60, 35, 35, 35, 35, 10}, false},
      {"smooth 60", {60, 60, 60, 60, 60, 60}, false},
  };
  for (const Case& c : cases) {
    tankGame->frameTimeHistory.clear();
    // Starts from the opposite flag, so the verdict has to write the value in both directions.
    tankGame->IsLowEndDevice = !c.lowEnd;
    engine::LogCapture log;
    for (float fps : c.samples) Sample(fps);
    EXPECT_EQ(tankGame->IsLowEndDevice, c.lowEnd) << c.name;
    EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "LOW END DEVICE!"), c.lowEnd) << c.name;
  }
}

TEST_F(FrameRateVerdict, SetsTheBackgroundParticleBudgets) {
  engine::GameObject* level = engine::GameObject::Create("Level");
  tankGame->theme = level->AddComponent<Theme>();
  struct Layer {
    MinMaxInt limits;
    int expected;  // at an average of 15 fps: halfway
  };
  // Halfway through 10 to 40 is 25, and through 4 to 8 is 6; limits of 0, 0 must give 1000, not 0.
  const Layer layers[] = {{{10, 40}, 25}, {{0, 0}, 1000}, {{4, 8}, 6}};
  std::vector<engine::ParticleSystem*> systems;
  tankGame->backgrounds.clear();
  for (const Layer& l : layers) {
    engine::GameObject* copy = engine::GameObject::Create("Layer");
    copy->AddComponent<ParallaxLayer>()->particleCountLimits = l.limits;
    // The particle system sits on a child, so the budget must reach below the object that carries
    // the layer.
    systems.push_back(engine::GameObject::Create("Particles", &copy->transform())->AddComponent<engine::ParticleSystem>());
    tankGame->backgrounds.push_back({copy});
  }
  for (int i = 0; i < 6; ++i) Sample(15);
  for (size_t i = 0; i < systems.size(); ++i) EXPECT_EQ(systems[i]->maxParticles(), layers[i].expected) << i;
}

}  // namespace
