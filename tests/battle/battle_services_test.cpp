/*
 * Tests how many kills bring on the boss by mode and stage, and that the stage progress is the
 * kills made divided by that number.
 */
#include <cmath>

#include "tests/battle/battle_test_support.h"

namespace {

class StageProgress : public battle_test::BattleTest {};

TEST_F(StageProgress, KillsToTheBossByModeAndStage) {
  struct Case {
    GameMode mode;
    int stage;
    int kills;
  };
  // Adventure asks for 5 + 2 * stage kills up to 35, reached at stage 15, so stage 40 still gives
  // 35. A negative stage gives 0 in both modes.
  const Case cases[] = {{GameMode::Classic, 0, 10},    {GameMode::Classic, 1, 25},    {GameMode::Classic, 3, 85},
                        {GameMode::Adventure, 0, 5},   {GameMode::Adventure, 1, 7},   {GameMode::Adventure, 15, 35},
                        {GameMode::Adventure, 40, 35}, {GameMode::Adventure, -1, 0},  {GameMode::Classic, -2, 0}};
  for (const Case& c : cases) {
    PlayerDataManager::SelectedGameMode = c.mode;
    EXPECT_EQ(tankGame->GetBossKillCount(c.stage), c.kills) << static_cast<int>(c.mode) << " stage " << c.stage;
  }
}

TEST_F(StageProgress, IsKillsOverTheTargetAndZeroWithoutOne) {
  tankGame->enemiesKilled = 3;
  tankGame->stagesCleared = 1;  // adventure: 7 kills
  EXPECT_FLOAT_EQ(tankGame->StageProgress(), 3.0f / 7.0f);
  tankGame->stagesCleared = -1;  // no kills needed: never a division by zero
  float p = tankGame->StageProgress();
  EXPECT_TRUE(std::isfinite(p));
  EXPECT_EQ(p, 0);
}

}  // namespace
