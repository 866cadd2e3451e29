// A tank added to the data alone: a catalogue entry that copies a shipped tank under an id
// of its own, in a content folder laid over the shipped one. The catalogue lists it, the
// garage order places it, and selected it drives forward in a headless battle.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/battle_harness.h"
#include "battle/controller/tank_game.h"
#include "core/catalogue/variables.h"
#include "core/player/player_data_manager.h"
#include "engine/content/content_folder.h"
#include "tests/support/harness.h"
#include "tests/support/returning_player.h"
#include "vehicles/tank_container.h"

namespace {

struct Copy {
  int source;      // index of the shipped tank that is copied
  const char* id;  // the copy's own id
  const char* name;
  Locomotion locomotion;  // how the copied template goes
};

// The shipped catalogue with the copy appended to the tanks and to the garage order.
std::string CatalogueWith(const Copy& c) {
  nlohmann::json vars;
  engine::ContentProblem problem;
  EXPECT_TRUE(engine::ContentFolder::Find().ReadJson("variables.json", vars, problem)) << problem.ToString();
  nlohmann::json tank = vars["tanks"][c.source];
  tank["id"] = c.id;
  tank["name"] = c.name;
  vars["tanks"].push_back(tank);
  vars["tankOrder"].push_back(vars["tanks"].size() - 1);
  return vars.dump(1);
}

class DataOnlyTank : public ::testing::TestWithParam<Copy> {};

TEST_P(DataOnlyTank, IsListedAndDrivesForwardInABattle) {
  const Copy& c = GetParam();
  testing_support::TempDir overlay;
  overlay.Write("variables.json", CatalogueWith(c));
  testing_support::TestGameOptions options;
  options.contentOverlay = overlay.path();
  testing_support::TestGame game(options);

  // A returning player who has won a card of the copy selects it in the garage and drives
  // right in an adventure.
  ASSERT_TRUE(testing_support::StartAsReturningPlayer(game));
  const Variables& vars = Variables::instance();
  const Tank* tank = vars.GetTank(c.id);
  ASSERT_NE(tank, nullptr) << "the catalogue lists " << c.id;
  const int position = static_cast<int>(vars.tankOrder.size()) - 1;
  ASSERT_EQ(vars.GetTank(position), tank) << "the garage places it last";
  EXPECT_EQ(tank->name, c.name);
  PlayerDataManager::SetTankCardCount(*tank, 1);
  PlayerDataManager::SetSelectedTank(position);
  BattleHarness::Script drive;
  std::string error;
  ASSERT_TRUE(BattleHarness::ParseScript(R"({"events": [{"t": 1.0, "press": "right"}, {"t": 5.0, "release": "right"}]})",
                                         "drive.json", drive, error))
      << error;
  BattleHarness::Start(game.engine(), GameMode::Adventure, drive);
  ASSERT_TRUE(game.RunUntil([] { return TankGame::instance && TankGame::instance->playerTankContainer; }, 1200));
  EXPECT_EQ(TankGame::instance->playerTank, tank) << "the battle fields the copy";
  TankContainer* body = TankGame::instance->playerTankContainer.Get();
  EXPECT_EQ(body->locomotion, c.locomotion);
  const float x0 = body->transform().position().x;
  game.RunSeconds(6);
  ASSERT_TRUE(TankGame::instance && TankGame::instance->playerTankContainer.Get() == body);
  EXPECT_GT(body->transform().position().x - x0, 2) << c.id << " drove forward";
}

INSTANTIATE_TEST_SUITE_P(Copies, DataOnlyTank,
                         ::testing::Values(Copy{0, "tank10", "Viper", Locomotion::Rolling},
                                           Copy{8, "tank11", "Tarantula", Locomotion::Walking}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
