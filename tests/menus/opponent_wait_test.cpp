// The loading screen's wait for an arena opponent against a server that fails, answers
// late, or answers after the player cancelled.
#include <vector>

#include "core/startup/globals.h"
#include "engine/core/time.h"
#include "menus/garage/garage_menu.h"
#include "services/backend/backend_manager.h"
#include "tests/menus/loading_test_support.h"
#include "tests/support/fake_game_server.h"

namespace {

using namespace loading_test;
using testing_support::FakeReply;

nlohmann::json OpponentJson() {
  return {{"error", 0},
          {"payload", {{"name", "Rivet"}, {"tankId", "tank1"}, {"tankLevel", 0}, {"rating", 100}}}};
}

class OpponentWaitTest : public LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    if (HasFatalFailure()) return;
    server.Attach();
  }
  void TearDown() override { Globals::SetServerHost(""); }
  // As the one-against-one button: the mode and the garage; then the garage's Play.
  void PlayArena() {
    PlayerDataManager::SelectedGameMode = GameMode::Arena;
    PlayerDataManager::ArenaMultiplayerAICount = 1;
    MenuController::HideMenu<MainMenu>();
    MenuController::ShowMenu<GarageMenu>();
    game.RunFrames(1);
    ASSERT_TRUE(ui.Press(kGaragePlay));
    ASSERT_TRUE(LoadingScreen::IsLoading);
  }
  void PumpSeconds(double seconds) { testing_support::PumpSeconds(game, server, seconds); }
  testing_support::FakeGameServer server;
};

TEST_F(OpponentWaitTest, AFailingServerIsAskedAgainAfterOneSecondDoublingToTen) {
  std::vector<double> asked;
  server.On("challenge", [&](const nlohmann::json&) {
    asked.push_back(engine::Time::unscaledTime());
    return FakeReply::Json({{"error", 7}});
  });
  PlayArena();
  // Replies travel in real time while the clock moves a frame at a time, so on a busy
  // machine each gap may grow by the reply's travel; a gap never shrinks below its wait,
  // and a wait that kept doubling past 10 s would leave the last gap at 16 s.
  ASSERT_TRUE(testing_support::Pump(game, server, [&] { return asked.size() >= 6; }, 60))
      << "asked " << asked.size() << " times, at about 0, 1, 3, 7, 15 and 25 s";
  const double gaps[] = {1, 2, 4, 8, 10};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_GE(asked[i + 1] - asked[i], gaps[i] - 0.05) << i;
    EXPECT_LE(asked[i + 1] - asked[i], gaps[i] + 1.0) << i;
  }
  EXPECT_TRUE(LoadingScreen::IsLoading) << "no time limit";
  EXPECT_TRUE(ui.IsActive(At("CancelButton")));
  EXPECT_TRUE(ui.IsActive(At("Status/WaitingForOpponentText")));
  EXPECT_NEAR(Fill(), 0.1f, 1e-4f);
}

TEST_F(OpponentWaitTest, ALateAnswerIsWaitedForWithoutAskingAgain) {
  server.On("challenge", [](const nlohmann::json&) { return FakeReply::Json(OpponentJson()); });
  server.Hold("challenge", true);
  PlayArena();
  PumpSeconds(2);
  EXPECT_EQ(server.Count("challenge"), 1) << "one request while it is on its way";
  EXPECT_FALSE(PlayerDataManager::ArenaMatchData);
  server.Release("challenge", 1);
  ASSERT_TRUE(testing_support::Pump(game, server, [] { return !LoadingScreen::IsLoading; }));
  ASSERT_TRUE(PlayerDataManager::ArenaMatchData);
  EXPECT_EQ(PlayerDataManager::ArenaMatchData->arenaPayload.name, "Rivet");
  EXPECT_EQ(server.Count("challenge"), 1);
  EXPECT_NE(engine::SceneManager::Current().GetSceneByName("Game"), nullptr) << "the match loads";
  EXPECT_FALSE(MenuController::GetMenu<GarageMenu>()->gameObject().activeInHierarchy());
}

TEST_F(OpponentWaitTest, CancelReturnsToTheMainMenuAndDropsTheAnswerThatComesAfter) {
  server.On("challenge", [](const nlohmann::json&) { return FakeReply::Json(OpponentJson()); });
  server.Hold("challenge", true);
  PlayArena();
  PumpSeconds(0.5);
  ASSERT_EQ(server.Count("challenge"), 1);
  ASSERT_TRUE(ui.Press(At("CancelButton")));
  EXPECT_FALSE(TankGame::Running);
  ASSERT_TRUE(testing_support::Pump(game, server, InMainMenu));
  EXPECT_FALSE(MenuController::GetMenu<GarageMenu>()->gameObject().activeInHierarchy());
  EXPECT_EQ(PlayerDataManager::SelectedGameMode, GameMode::Arena) << "the PvP mode stays selected";
  EXPECT_FALSE(TankGame::Running);
  EXPECT_EQ(engine::SceneManager::Current().GetSceneByName("Game"), nullptr);

  server.Release("challenge", 1);  // the opponent of the cancelled load arrives
  PumpSeconds(1);
  EXPECT_FALSE(PlayerDataManager::ArenaMatchData) << "it must not start the next match";
  EXPECT_FALSE(BackendManager::IsRequestingChallenge);
  EXPECT_EQ(server.Count("challenge"), 1);
}

}  // namespace
