/*
 * Runs heals and timed effects on the player's tank in a loaded Adventure battle with its maximum
 * health fixed at 100. The coroutines are started on the battle object, then game time is run past
 * their end and the health, sparkle or flag is read back.
 */
#include "engine/core/time.h"
#include "tests/battle/battle_test_support.h"

namespace {

class Healing : public battle_test::BattleSceneTest {
 protected:
  void SetUp() override {
    Load(GameMode::Adventure, true);
    TankProgression::Stats stats = Player()->Stats();
    stats.health = 100;
    Player()->SetStats(stats);
  }
};

TEST_F(Healing, CapsAtTheMaximum) {
  Player()->CurrentHealth = 90;
  tankGame->StartRoutine(tankGame->GiveHealthToPlayer(Player(), 50));
  game.RunSeconds(1.5);
  EXPECT_FLOAT_EQ(Player()->CurrentHealth, 100);
}

TEST_F(Healing, LastsExactlyOneSecondOfPhysicsSteps) {
  struct Case {
    float step;
  };
  // The amount is paid per physics step, so the total depends on how many steps fill one second.
  // At 0.03 s that is 34 steps, 1.02 s in all, and a heal of 10 gives 10.2.
  for (Case c : {Case{0.02f}, Case{0.03f}, Case{1.0f / 60.0f}}) {
    engine::Time::SetFixedDeltaTime(c.step);
    game.RunFrames(1);
    Player()->CurrentHealth = 50;
    tankGame->StartRoutine(tankGame->GiveHealthToPlayer(Player(), 10));
    game.RunSeconds(1.5);
    // The small subtraction keeps a quotient a hair above a whole number, such as 50.00001, from
    // rounding up to an extra step.
    int steps = static_cast<int>(std::ceil(1.0f / c.step - 1e-4f));
    // 50 steps of 0.02 s (a float sum of the steps would stay below 1 s and heal a 51st).
    EXPECT_NEAR(Player()->CurrentHealth, 50 + 10 * c.step * static_cast<float>(steps), 1e-3f) << c.step;
  }
}

TEST_F(Healing, PercentageOfTheMaximumWithSparkle) {
  Player()->CurrentHealth = 10;
  // 0.3 of the maximum of 100 is 30 points, so 10 becomes 40.
  TankGame::GivePlayerHealth(Player(), 0.3f);
  EXPECT_NE(Player()->transform().Find("healSparkle"), nullptr);
  game.RunSeconds(1.5);
  EXPECT_NEAR(Player()->CurrentHealth, 40, 1e-3f);
  game.RunSeconds(1.5);
  EXPECT_EQ(Player()->transform().Find("healSparkle"), nullptr) << "the sparkle goes after its duration";
  TankGame::GivePlayerHealth(nullptr, 0.5f);  // no vehicle: nothing
}

TEST_F(Healing, InvincibilityAndDelaysRunOnGameTime) {
  tankGame->StartRoutine(tankGame->PlayerInvincible(0.5f));
  EXPECT_TRUE(tankGame->playerInvincible);
  int ran = 0;
  tankGame->Delay(0.3f, [&] { ++ran; });
  game.RunSeconds(0.2);
  EXPECT_EQ(ran, 0);
  game.RunSeconds(0.2);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(tankGame->playerInvincible);
  game.RunSeconds(0.2);
  EXPECT_FALSE(tankGame->playerInvincible);
  EXPECT_EQ(ran, 1);
}

}  // namespace
