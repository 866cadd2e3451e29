// At start-up the profile's view of the catalogue is in place before the save loads.
#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "core/catalogue/variables.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "core/types/tank_leaderboard.h"
#include "tests/support/harness.h"

namespace {

TEST(PlayerStartup, TheSaveSummariesAndTankStatsReadTheCatalogueAndTheProfile) {
  testing_support::TestGame game;
  app::StartGame(game.engine());
  game.RunFrames(2);
  ASSERT_TRUE(TankPrefs::IsInitialized);
  const Variables& v = Variables::instance();
  ProfileDictionary d;
  d.Set("tank3Cards", ProfileValue::Int(4));
  d.Set(TankLeaderboard::GetLeaderboard(LeaderboardID::BossRush), ProfileValue::Int(77));
  TankPrefs::SaveData s = TankPrefs::SaveData::FromDictionary(d);
  ASSERT_EQ(s.TankCards.size(), v.tanks.size());
  EXPECT_EQ(s.TankCards[3], 4);
  EXPECT_EQ(s.Levels.size(), v.levels.size());
  // The two ratings, the adventure score, one per level, then the boss rush.
  ASSERT_EQ(s.Scores.size(), 2 + 1 + v.levels.size() + 1);
  EXPECT_EQ(s.Scores.back(), 77);

  const Tank& tank = v.tanks.at(0);
  TankPrefs::SetInt(tank.id + "Level", 14);
  EXPECT_FLOAT_EQ(tank.GetMaxProgression().damage, tank.progression.maxStep.damage);
  TankPrefs::SetCatalogueSource(nullptr);
}

}  // namespace
