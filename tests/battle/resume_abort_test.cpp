/*
 * Checks that returning from the background ends a running battle and leads back to the main menu,
 * whatever the mode. Each mode gets its own started game, which is paused and resumed through the
 * engine like an app that is switched away and back. The battle stops during the resume call
 * itself, while the scene disappears only some frames later, so the checks come in that order.
 */
#include "app/battle_harness.h"
#include "app/game_setup.h"
#include "battle/hud/game_menu.h"
#include "core/menu/menu_controller.h"
#include "menus/main/main_menu.h"
#include "tests/battle/battle_test_support.h"

namespace {

// The scene's presence, not the Running flag, tells when the battle is really gone.
bool GameLoaded() { return engine::SceneManager::Current().GetSceneByName("Game") != nullptr; }

TEST(ResumeAbort, ComingBackFromTheBackgroundEndsTheBattleInEveryMode) {
  for (GameMode mode : {GameMode::Adventure, GameMode::Arena, GameMode::Arena2v2, GameMode::BossRush,
                        GameMode::Classic, GameMode::Event}) {
    testing_support::TestGame game;
    app::StartGame(game.engine());
    BattleHarness::Start(game.engine(), mode, {});
    // Waits for the player's tank, so that the pause meets a battle that has begun and not one
    // still loading.
    ASSERT_TRUE(game.RunUntil([] { return TankGame::instance && TankGame::instance->playerTankContainer; }, 900))
        << static_cast<int>(mode);
    ASSERT_TRUE(MenuController::GetMenu<GameMenu>()->gameObject().activeInHierarchy());
    game.engine().SetApplicationPaused(true);
    game.RunFrames(2);
    EXPECT_TRUE(TankGame::Running) << "going into the background changes nothing";
    game.engine().SetApplicationPaused(false);
    // No frame runs between the resume and this check, so the battle must have been stopped within
    // the call.
    EXPECT_FALSE(TankGame::Running);
    EXPECT_EQ(PlayerDataManager::SelectedGameMode, GameMode::Adventure) << static_cast<int>(mode);
    // The reload waits for the battle's own load to end (its second on screen).
    ASSERT_TRUE(game.RunUntil([] { return !GameLoaded(); }, 120));
    game.RunFrames(2);
    EXPECT_FALSE(MenuController::GetMenu<GameMenu>()->gameObject().activeInHierarchy());
    EXPECT_TRUE(MenuController::GetMenu<MainMenu>()->gameObject().activeInHierarchy());
    // A resume with no battle running does nothing more.
    game.engine().SetApplicationPaused(true);
    game.engine().SetApplicationPaused(false);
    game.RunFrames(2);
    EXPECT_FALSE(GameLoaded());
  }
}

}  // namespace
