// The authored walking tanks (Arachno, Mech Atlas) on the first level's ground: at rest
// their legs' animator idles and they stand still; on the right button the animator
// walks, each footfall reaches the walker (its step dust puffs), and the tank walks at
// its stats' speed scaled to a walking pace; let go, the legs stop with the tank.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/controller/tank_game.h"
#include "battle/level/theme.h"
#include "core/player/player_data_manager.h"
#include "engine/render/particles.h"
#include "engine/scene/scene.h"
#include "tests/support/harness.h"
#include "vehicles/mech.h"
#include "vehicles/walker.h"

namespace {

using testing_support::TestGame;

class WalkerOnLevelGround : public ::testing::TestWithParam<PlayerTankType> {
 protected:
  // These are statics that outlive the scene, so they are put back even when an ASSERT has left
  // the test early.
  void TearDown() override {
    TankGame::Running = false;
    PlayerDataManager::SelectedGameMode = GameMode::Adventure;
  }
};

TEST_P(WalkerOnLevelGround, LegsIdleWalkWithFootfallsAndStop) {
  TestGame game;
  const Variables& vars = Variables::instance();
  const Tank& tank = *vars.GetTank(GetParam());
  // Mode and level are chosen before the load starts, so that the battle scene comes up with them.
  PlayerDataManager::SelectedGameMode = GameMode::Adventure;
  TankGame::SelectedLevel = 0;
  TankGame::Running = false;
  engine::SceneManager::Current().LoadSceneAsync("Game");
  // Loading is asynchronous: frames are run until the battle exists and has its theme, since the
  // ground height is asked for right afterwards.
  ASSERT_TRUE(game.RunUntil([] { return TankGame::instance && TankGame::instance->theme; }, 30));
  TankGame* battle = TankGame::instance.Get();
  // Spawned 2 units above the ground; the 30 idle frames below give the tank time to drop and
  // settle before its position is taken.
  TankContainer* body = battle->SpawnPlayer({0, battle->GetGroundHeight(0, false) + 2, -0.5f}, tank, 0, 0,
                                            &vars.vipUniform);
  auto* walker = dynamic_cast<Walker*>(body);
  ASSERT_NE(walker, nullptr) << tank.prefab << " is a walker";
  EXPECT_EQ(dynamic_cast<Mech*>(body) != nullptr, GetParam() == PlayerTankType::Atlas) << "the Atlas is the mech";
  battle->playerTankContainer = body;
  engine::Animator* animator = walker->animator.Get();
  ASSERT_NE(animator, nullptr);
  ASSERT_FALSE(walker->walkParticles.empty());
  engine::ParticleSystem* dust = walker->walkParticles[0].Get();
  ASSERT_NE(dust, nullptr);
  int footfalls = 0;
  // Only events with this function name count; the comparison adds 1 or 0.
  animator->onEvent.Add([&footfalls](const engine::AnimationEvent& e) { footfalls += e.function == "OnAnimationStep"; });

  for (int i = 0; i < 30; ++i) {
    body->SetMovement(0);
    game.RunFrames(1);
  }
  EXPECT_EQ(animator->currentState(), "Idle");
  EXPECT_EQ(footfalls, 0);
  const float x0 = body->transform().position().x;

  bool dustPuffed = false;
  const int frames = 120;
  for (int i = 0; i < frames; ++i) {
    body->SetMovement(-1);  // the right button: toward +x
    game.RunFrames(1);
    // Looked at in every frame because puffs may have faded by the end of the loop, and only after
    // a footfall, so that earlier dust does not count.
    dustPuffed = dustPuffed || (footfalls > 0 && dust->particleCount() > 0);
  }
  EXPECT_EQ(animator->currentState(), "Walk");
  EXPECT_GT(animator->GetFloat("Speed"), 0) << "walking forward plays the walk forward";
  EXPECT_GE(footfalls, 4) << "two seconds of walking take several steps";
  EXPECT_TRUE(dustPuffed) << "a footfall puffs the step dust";
  ASSERT_TRUE(walker->frontStepParticlePosition);
  EXPECT_LT(engine::Vec2::Distance(dust->transform().localPosition(),
                                   walker->frontStepParticlePosition->localPosition()), 1e-3)
      << "walking forward, the walker moved its step dust to the front foot";
  const float pace = body->Stats().maxSpeed * walker->walkSpeedScale;
  EXPECT_GT(pace, 2) << "a walking pace in units per second";
  EXPECT_LT(pace, 10);
  // 120 frames at 60 per second are 2 s, so a pace of 4 should cover 8 units. The allowance of a
  // quarter of the pace, here 1 unit, leaves room for speeding up and uneven ground.
  EXPECT_NEAR(body->transform().position().x - x0, pace * frames / 60.0f, pace * 0.25f);

  // Half a second of zero throttle lets the tank brake and the animator return to Idle before the
  // resting position is taken.
  for (int i = 0; i < 30; ++i) {
    body->SetMovement(0);
    game.RunFrames(1);
  }
  EXPECT_EQ(animator->currentState(), "Idle");
  const float stopped = body->transform().position().x;
  // SetMovement is not called in these frames, so any leftover motion would show as a shift.
  game.RunFrames(30);
  EXPECT_NEAR(body->transform().position().x, stopped, 1e-3) << "no throttle, no walking";
}

// Arachno is expected to be a Walker but no Mech, Atlas to be both, so the two cases cover both
// outcomes of the cast above.
INSTANTIATE_TEST_SUITE_P(Walkers, WalkerOnLevelGround,
                         ::testing::Values(PlayerTankType::Arachno, PlayerTankType::Atlas));

}  // namespace
