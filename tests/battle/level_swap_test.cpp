/*
 * Swaps the level scene under a running battle and checks which scenes are loaded, the selected
 * level, the theme and the background rows. A swap runs over several frames, so most tests start
 * one and wait for levelLoading to clear before looking. The last fixture covers a catalogue level
 * that has no scene.
 */
#include "battle/level/theme.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "tests/battle/battle_test_support.h"
#include "tests/support/logged_errors.h"

namespace {

class LevelSwap : public battle_test::BattleSceneTest {
 protected:
  void SetUp() override { Load(GameMode::Adventure, false); }
  bool Loaded(const std::string& name) const {
    engine::Scene* s = engine::SceneManager::Current().GetSceneByName(name);
    return s && s->isLoaded();
  }
  void Swap(int level, std::function<void()> callback = nullptr) {
    tankGame->SetLevel(level, false, std::move(callback));
  }
  // The limit turns a swap that never finishes into a failed assertion instead of an endless wait.
  bool Settled() { return game.RunUntil([this] { return !tankGame->levelLoading; }, 30); }
};

TEST_F(LevelSwap, StartsOnTheModesLevelScene) {
  EXPECT_EQ(TankGame::SelectedLevel, 0);
  EXPECT_TRUE(Loaded("Level 1"));
  ASSERT_TRUE(tankGame->theme);
  EXPECT_EQ(tankGame->groundVertices.size(), 2u * static_cast<size_t>(tankGame->groundGenerationSettings.groundPrecision));
  EXPECT_FALSE(tankGame->theme->groundMesh->sharedMesh->vertices().empty()) << "the band is built at once";
}

TEST_F(LevelSwap, SwapUnloadsTheOldSceneAndLoadsTheNew) {
  // Level indices count from 0 and scene names from 1, so index 2 loads "Level 3".
  Swap(2);
  ASSERT_TRUE(Settled());
  EXPECT_TRUE(Loaded("Level 3"));
  Swap(4);
  // Read before any frame runs: the flag is up and the theme gone as soon as the call returns, so
  // code running during a swap must expect no theme.
  EXPECT_TRUE(tankGame->levelLoading);
  EXPECT_FALSE(tankGame->theme) << "no theme while the swap runs";
  ASSERT_TRUE(Settled());
  EXPECT_FALSE(Loaded("Level 3"));
  EXPECT_TRUE(Loaded("Level 5"));
  EXPECT_EQ(TankGame::SelectedLevel, 4);
  ASSERT_TRUE(tankGame->theme);
  EXPECT_EQ(tankGame->theme->gameObject().scene()->name(), "Level 5");
}

TEST_F(LevelSwap, SwapDuringASwapIsDropped) {
  bool first = false, second = false;
  Swap(1, [&] { first = true; });
  // Starts the routine directly while the first swap is running. The request is dropped, not
  // queued, and its callback never runs.
  tankGame->StartRoutine(tankGame->SetLevelRoutine(3, false, [&] { second = true; }));
  ASSERT_TRUE(Settled());
  // Extra frames give a wrongly queued second swap time to show itself.
  game.RunFrames(5);
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  EXPECT_EQ(TankGame::SelectedLevel, 1);
  EXPECT_FALSE(Loaded("Level 4"));
}

TEST_F(LevelSwap, SameLevelRunsTheCallbackAtOnce) {
  bool called = false;
  // Level 0 is already selected, so the callback runs inside the call and no loading begins.
  Swap(0, [&] { called = true; });
  EXPECT_TRUE(called);
  EXPECT_FALSE(tankGame->levelLoading);
}

TEST_F(LevelSwap, LevelOutsideTheCatalogueIsLoggedAndClamped) {
  // Expected errors are declared before the swaps that log them. With five levels, 9 is clamped to
  // 4 and -3 to 0.
  testing_support::ExpectLoggedError("level 9 is not one of the 5 levels");
  testing_support::ExpectLoggedError("level -3 is not one of the 5 levels");
  engine::LogCapture log;
  Swap(9);
  ASSERT_TRUE(Settled());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "level 9 is not one of the 5 levels"));
  EXPECT_EQ(TankGame::SelectedLevel, 4);
  EXPECT_TRUE(Loaded("Level 5"));
  Swap(-3);
  ASSERT_TRUE(Settled());
  EXPECT_EQ(TankGame::SelectedLevel, 0);
}

TEST_F(LevelSwap, ParallaxRowsHoldThreeCopiesPerLayer) {
  Theme* theme = tankGame->theme.Get();
  ASSERT_GE(theme->layers.size(), 3u);
  ASSERT_EQ(tankGame->backgrounds.size(), theme->layers.size());
  for (size_t i = 0; i < theme->layers.size(); ++i) {
    const auto& row = tankGame->backgrounds[i];
    ASSERT_EQ(row.size(), 3u);
    // The middle copy is the current one, with a neighbour on either side. Copies lie one layer
    // width apart: a width of 20 puts them at x = 0, 20 and 40.
    EXPECT_EQ(tankGame->currentBackgroundIndex[i], 1);
    EXPECT_EQ(row[0].Get(), &theme->layers[i]->gameObject()) << "copy 0 is the layer itself";
    float width = theme->layers[i]->bounds.size.x;
    for (int j = 0; j < 3; ++j) {
      ASSERT_TRUE(row[static_cast<size_t>(j)]);
      EXPECT_EQ(row[static_cast<size_t>(j)]->transform().parent(), &tankGame->backgroundCamera->transform());
      EXPECT_NEAR(row[static_cast<size_t>(j)]->transform().position().x, width * static_cast<float>(j), 1e-3f);
    }
  }
  // A swap replaces them: the old copies are gone.
  engine::Handle<engine::GameObject> oldCopy = tankGame->backgrounds[0][1];
  Swap(3);
  ASSERT_TRUE(Settled());
  game.RunFrames(1);
  EXPECT_FALSE(oldCopy);
}

// Has no SetUp of its own because the altered catalogue must be in place before the battle loads.
class MissingLevel : public battle_test::BattleSceneTest {};

TEST_F(MissingLevel, LevelWithoutASceneGoesBackToTheMenu) {
  // Works on a copy, so the shared catalogue keeps its five levels.
  auto catalogue = std::make_shared<Variables>(Variables::instance());
  catalogue->levels.push_back(catalogue->levels.back());  // a sixth level: no "Level 6" scene
  Variables::SetInstance(catalogue);
  Load(GameMode::Adventure, true);
  testing_support::ExpectLoggedError("no scene named 'Level 6'");
  testing_support::ExpectLoggedError("'Level 6' did not load or holds no Theme");
  testing_support::ExpectLoggedError("no loading screen to swap the battle scene");  // no menus in this fixture
  engine::LogCapture log;
  // Index 5 is within the six-entry catalogue and is not clamped; the failure comes only when the
  // scene is looked up. The battle must then stop running and clear levelLoading.
  TankGame::instance->SetLevel(5, false, nullptr);
  game.RunFrames(10);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'Level 6' did not load or holds no Theme"));
  EXPECT_FALSE(TankGame::Running);
  EXPECT_FALSE(TankGame::instance->levelLoading);
  // Takes the six-level catalogue out of use so it does not carry over into later tests.
  Variables::SetInstance(nullptr);
}

}  // namespace
