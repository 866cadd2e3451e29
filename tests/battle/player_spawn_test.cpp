/*
 * Checks the state of the player's tank right after a battle scene has loaded, and how input
 * sources are bound to it. The spawn test loads one mode after another and compares the tank's
 * stats with its progression data. The controller tests create a source by hand, register it with
 * TankGame and read the number of OnMove listeners to see whether it is bound. Load has to come
 * first, since it brings the player that the sources bind to.
 */
#include "battle/input/base_controller.h"
#include "engine/render/renderer.h"
#include "tests/battle/battle_test_support.h"

namespace {

class PlayerSpawn : public battle_test::BattleSceneTest {};

TEST_F(PlayerSpawn, PvpTanksStartWithAQuarterOfTheirHealthFull) {
  struct Case {
    GameMode mode;
    float factor;
  };
  for (Case c : {Case{GameMode::Adventure, 1}, Case{GameMode::Arena, 0.25f}, Case{GameMode::Event, 0.25f}}) {
    // An arena match plays against its fetched opponent.
    Challenge opponent;
    opponent.tankId = "tank1";
    // Set before Load and for every mode, so the opponent is already there when the arena battle
    // starts.
    PlayerDataManager::ArenaMatchData = std::make_shared<ArenaMatchData>(ArenaMatchData{opponent});
    Load(c.mode, true);
    const Tank& tank = *tankGame->playerTank;
    float stepped = tank.progression.GetStep(PlayerDataManager::GetTankUpgradeLevel(tank), 14).health;
    EXPECT_FLOAT_EQ(Player()->Stats().health, stepped * c.factor) << static_cast<int>(c.mode);
    // The factor lowers the maximum itself, so the tank starts full at that maximum: a stepped
    // health of 400 would give 100 of 100 in the arena.
    EXPECT_FLOAT_EQ(Player()->CurrentHealth, Player()->Stats().health);
    EXPECT_EQ(Player()->BulletTypeIndex, TankGame::variables().GetTankIndex(tank.id));
    EXPECT_TRUE(Player()->BlinkHealth);
    auto* group = Player()->GetComponent<engine::SortingGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->sortingOrder, 100) << "the player draws in front of the other vehicles";
    EXPECT_EQ(tankGame->cameraFollowTransform.Get(),
              Player()->cameraFollowTransform ? Player()->cameraFollowTransform.Get() : &Player()->transform());
    // The loop loads the same scene again, so the old one is unloaded and given two frames to go
    // first.
    engine::SceneManager::Current().UnloadSceneAsync("Game");
    game.RunFrames(2);
  }
  // The match data is static and would otherwise outlive this test.
  PlayerDataManager::ArenaMatchData.reset();
}

TEST_F(PlayerSpawn, ControllersRegisterOnceAndAgainAfterRemoval) {
  Load(GameMode::Adventure, true);
  auto* source = engine::GameObject::Create("Source")->AddComponent<BaseController>();
  TankGame::AddPlayerController(source);
  TankGame::AddPlayerController(source);
  EXPECT_EQ(tankGame->playerControllers.size(), 1u);
  EXPECT_EQ(source->OnMove.Count(), 1u) << "one binding however often it is registered";
  tankGame->RemovePlayerControllers();
  EXPECT_EQ(source->OnMove.Count(), 0u);
  // Being listed and being bound are separate: removal only unbinds, so adding the source again
  // must bind it without listing it twice.
  EXPECT_EQ(tankGame->playerControllers.size(), 1u) << "the source stays listed";
  TankGame::AddPlayerController(source);
  EXPECT_EQ(source->OnMove.Count(), 1u) << "the same vehicle binds again after a removal";
  // The source drives the tank: -1 speeds it toward +x.
  for (int i = 0; i < 30; ++i) {
    source->DoMove(-1);
    game.RunFrames(1);
  }
  EXPECT_LT(Player()->Speed, 0);
}

TEST_F(PlayerSpawn, ADeadPlayerLosesItsControls) {
  Load(GameMode::Adventure, true);
  auto* source = engine::GameObject::Create("Source")->AddComponent<BaseController>();
  TankGame::AddPlayerController(source);
  ASSERT_EQ(source->OnMove.Count(), 1u);
  // Health is written directly, so the battle notices the death in its next update, within the one
  // frame that follows.
  Player()->CurrentHealth = 0;
  game.RunFrames(1);
  EXPECT_EQ(source->OnMove.Count(), 0u);
}

}  // namespace
