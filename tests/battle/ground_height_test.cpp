/*
 * Checks GetGroundHeight in its two forms: the exact sum of the level's hills, and the approximate
 * read from a cache of cells 0.1 units wide. An exact read, with false as second argument, also
 * fills its cell, which is how the tests prepare the cache for approximate reads. A cell's index
 * is floor(10 x) minus the cache offset, and UpdateGroundHeightCache moves that offset forward as
 * the player advances. The remaining tests cover the arena plateau and terms that are not finite.
 */
#include <cmath>

#include "battle/controller/tank_game.h"
#include "engine/core/log.h"
#include "engine/core/noise.h"
#include "tests/battle/battle_test_support.h"
#include "tests/support/logged_errors.h"

namespace {

using battle_test::BattleTest;
using Hill = Variables::Hill;

// With a power of 1 the sine keeps its sign, so the term can lower the ground as well as raise it.
Hill Sine(float amplitude, float frequency = 0.1f) {
  Hill h;
  h.mode = Hill::Mode::Sin;
  h.frequency = frequency;
  h.amplitude = amplitude;
  h.pow = 1;
  return h;
}

class GroundHeight : public BattleTest {};

TEST_F(GroundHeight, TermsAddUpByModeSignAndSwitch) {
  const float W = 90;
  Hill perlin;
  perlin.mode = Hill::Mode::PerlinNoise;
  perlin.frequency = 0.05f;
  perlin.amplitude = 4;
  perlin.pow = 2;
  perlin.offset = 1.5f;
  Hill subtractive = Sine(3);
  subtractive.subtractive = true;
  Hill disabled = Sine(100);
  disabled.disabled = true;
  tankGame->groundGenerationSettings.groundWidth = W;
  tankGame->themeOffset = 0.25f;
  struct Case {
    const char* name;
    std::vector<Hill> hills;
    std::function<float(float)> expected;
  };
  // The expected phase, written out independently of the game code. The maximum holds it constant
  // until x passes 0.5 / frequency: at 0.1 and a width of 90 it is max(5, 0.1 x (45 + x)), which
  // starts to grow at x 5. For x 12.3 the sine's phase is 0.25 + 5.73 = 5.98.
  auto u = [&](const Hill& h, float x) {
    return 0.25f + std::max(h.frequency * W / 2 + 0.5f, h.frequency * (W / 2 + x)) + h.offset;
  };
  // The power applies to the noise before the amplitude does, and the subtractive switch turns the
  // sign of the finished term.
  const Case cases[] = {
      {"perlin to a power", {perlin}, [&](float x) { return std::pow(engine::PerlinNoise(u(perlin, x), 0), 2.0f) * 4; }},
      {"subtractive sine lowers", {subtractive}, [&](float x) { return -3 * std::sin(u(subtractive, x) * 3.1415927f); }},
      {"disabled adds nothing", {disabled}, [](float) { return 0.0f; }},
      {"all three", {perlin, subtractive, disabled}, [&](float x) {
         return std::pow(engine::PerlinNoise(u(perlin, x), 0), 2.0f) * 4 - 3 * std::sin(u(subtractive, x) * 3.1415927f);
       }},
  };
  for (const Case& c : cases) {
    catalogue->levels[0].hills = c.hills;
    Install();
    // The three places lie beyond both flat starts, x 5 for the sine and x 10 for the noise.
    for (float x : {12.3f, 40.0f, 77.7f}) EXPECT_NEAR(tankGame->GetGroundHeight(x, false), c.expected(x), 1e-4f) << c.name;
  }
}

TEST_F(GroundHeight, FlatBeforeHalfOverFrequency) {
  OnlyHill(Sine(5, 0.1f));  // flat below x = 0.5 / 0.1 = 5
  float start = tankGame->GetGroundHeight(-30, false);
  for (float x : {-10.0f, 0.0f, 2.5f, 4.99f}) EXPECT_FLOAT_EQ(tankGame->GetGroundHeight(x, false), start) << x;
  EXPECT_NE(tankGame->GetGroundHeight(7, false), start);
}

TEST_F(GroundHeight, ApproximateReadsInterpolateCachedCells) {
  OnlyHill(Sine(5));
  AddPlayer(0, 20);
  // Fill cell 125 (x 12.5 .. 12.6) and cell 126; a read inside cell 125 blends them by
  // its place in the cell.
  float a = tankGame->GetGroundHeight(12.5f, false);
  float b = tankGame->GetGroundHeight(12.625f, false);
  // The weight is the place within the cell, 125.625 - 125 = 0.625, not the place between the two
  // x values that filled the cells, which would be 0.5.
  EXPECT_NEAR(tankGame->GetGroundHeight(12.5625f, true), a + (b - a) * 0.625f, 1e-4f);
  // With only its own cell filled the cell answers alone.
  float c = tankGame->GetGroundHeight(30.05f, false);
  // Both x values fall into cell 300, and cell 301 is empty, so the stored height comes back
  // unblended.
  EXPECT_FLOAT_EQ(tankGame->GetGroundHeight(30.09f, true), c);
  // Without a player an approximate read is exact (and stored).
  tankGame->playerTankContainer.Reset();
  EXPECT_FLOAT_EQ(tankGame->GetGroundHeight(12.5625f, true), tankGame->GetGroundHeight(12.5625f, false));
}

TEST_F(GroundHeight, CellsOutsideTheWindowAreNeverStored) {
  OnlyHill(Sine(5));
  AddPlayer(0, 20);
  // Window: cells -100 .. 899 (x -10 .. 90); index 0 (x -10) is never used.
  for (float x : {-10.0f, 90.0f, 150.0f}) {
    tankGame->GetGroundHeight(x, false);
    int index = static_cast<int>(std::floor(10 * x)) - tankGame->groundHeightCacheOffset;
    // Only x -10 gets past this check, with index 0. For 90 and 150 the indices are 1000 and 1600,
    // beyond the array, and the reads above must simply leave the cache alone.
    if (index >= 0 && index < TankGame::kGroundHeightCacheSize) {
      EXPECT_FALSE(tankGame->groundHeightCache[static_cast<size_t>(index)].has_value()) << x;
    }
  }
  tankGame->GetGroundHeight(-9.85f, false);  // cell -99: index 1
  EXPECT_TRUE(tankGame->groundHeightCache[1].has_value());
}

TEST_F(GroundHeight, ArenaPlateauBeforeTheFrontBlocker) {
  OnlyHill(Sine(5, 0.05f));
  PlayerDataManager::SelectedGameMode = GameMode::Arena;
  engine::GameObject* front = engine::GameObject::Create("Front", &object->transform());
  front->transform().SetLocalPosition({60, 0, 0});
  tankGame->frontBlockerContainer = &front->transform();
  float plateau = tankGame->GetGroundHeight(40, false);
  struct Case {
    float x;
    bool level;
  };
  // With the blocker at 60 the level stretch runs from 40 to just before 110, which is 20 units
  // before it to 50 behind it. The rows probe both ends: 39.9 and 110 already follow the hill.
  const Case cases[] = {{40.01f, true}, {60, true}, {109.99f, true}, {110, false}, {125, false}, {39.9f, false}};
  for (const Case& c : cases) {
    float h = tankGame->GetGroundHeight(c.x, false);
    if (c.level) {
      EXPECT_FLOAT_EQ(h, plateau) << c.x;
    } else {
      EXPECT_NE(h, plateau) << c.x;
    }
  }
  PlayerDataManager::SelectedGameMode = GameMode::Classic;  // PvE: no plateau
  EXPECT_NE(tankGame->GetGroundHeight(60, false), plateau);
}

TEST_F(GroundHeight, WindowMovesOncePerFrameAsThePlayerPasses) {
  OnlyHill(Sine(5));
  TankContainer* player = AddPlayer(19.9f, 20);
  ASSERT_NE(player, nullptr);
  tankGame->GetGroundHeight(30.05f, false);  // cell 300 -> index 400
  // At 19.9 the player is just short of the first move at x 20, so the offset must stay.
  tankGame->UpdateGroundHeightCache();
  EXPECT_EQ(tankGame->groundHeightCacheOffset, -100);
  player->transform().SetPosition({20, 20, 0});
  tankGame->UpdateGroundHeightCache();
  // A move shifts the window by 200 cells, or 20 units, and sets the next one 20 units further on.
  // Cell 300 therefore goes from index 400 to 200.
  EXPECT_EQ(tankGame->groundHeightCacheOffset, 100);
  EXPECT_EQ(tankGame->nextGroundHeightCacheShiftX, 40);
  EXPECT_TRUE(tankGame->groundHeightCache[200].has_value()) << "the cell moved down by 200";
  EXPECT_FALSE(tankGame->groundHeightCache[400].has_value());
  // A jump of 100 units catches up one move per frame: five frames.
  player->transform().SetPosition({120, 20, 0});
  int moves = 0;
  // The thresholds 40, 60, 80, 100 and 120 are all reached, which makes five moves; the three
  // extra frames show that the window then rests.
  for (int frame = 0; frame < 8; ++frame) {
    int before = tankGame->groundHeightCacheOffset;
    tankGame->UpdateGroundHeightCache();
    if (tankGame->groundHeightCacheOffset != before) ++moves;
    EXPECT_LE(tankGame->groundHeightCacheOffset - before, 200);
  }
  EXPECT_EQ(moves, 5);
  EXPECT_EQ(tankGame->nextGroundHeightCacheShiftX, 140);
}

TEST_F(GroundHeight, NonFiniteTermIsLoggedOnceAndReadAsZero) {
  Hill bad = Sine(2);
  // A negative sine to the power 0.5 is not a number, so the wave's lower half produces the bad
  // terms.
  bad.pow = 0.5f;  // the loader refuses this; a hand-made catalogue can still hold it
  OnlyHill(bad);
  testing_support::ExpectLoggedError("non-finite ground height");
  engine::LogCapture log;
  bool sawNegative = false;
  // The range covers a whole stretch of the lower half, so many reads meet a bad term, yet the log
  // may hold just one error.
  for (float x = 5; x < 25; x += 0.7f) {
    float h = tankGame->GetGroundHeight(x, false);
    EXPECT_TRUE(std::isfinite(h)) << x;
    sawNegative |= h == 0;
  }
  EXPECT_TRUE(sawNegative);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "non-finite ground height"));
}

}  // namespace
