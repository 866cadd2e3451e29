// The loading screen, the main menu's play button and the garage's Play as a player
// sees them, at 1280x720 and 960x540, in English and German: each text is the language's
// own and fits its box on one line. With TREADFIRE_SHOT_DIR set, every view is saved
// there as a PNG.
#include <string>

#include "engine/i18n/localization.h"
#include "battle/hud/game_menu.h"
#include "menus/garage/garage_menu.h"
#include "services/backend/backend_manager.h"
#include "tests/menus/loading_test_support.h"
#include "tests/support/screen_views.h"

namespace {

using namespace loading_test;

using Size = testing_support::ScreenSize;

class LoadingView : public LoadingTest {
 protected:
  void Use(Size size, const std::string& language) { views.Use(size, language); }
  void Shot(const std::string& name) { views.Shot(name); }
  void ExpectFits(const std::string& path, const std::string& term) {
    testing_support::ScreenViews::ExpectFits(ui, path, term);
  }
  testing_support::ScreenViews views{game};
  std::string tag;
};

TEST_F(LoadingView, EveryLoadAndPlayEntryReadsInBothLanguagesAtBothSizes) {
  for (Size size : {Size{1280, 720}, Size{960, 540}}) {
    for (const char* language : {"en", "de"}) {
      SCOPED_TRACE(tag = std::string(language) + std::to_string(size.width));
      Use(size, language);
      ExpectFits(std::string(kAdventureButton) + "/Label", "Play");
      ExpectFits("Menu/MenuCanvas/Container/MainMenu/Grid/PlayAdventure/Caption", "Adventure");
      Shot("main_menu");
      ASSERT_TRUE(ui.Press(kAdventureButton));
      ExpectFits(std::string(kGaragePlay) + "/Label", "Play");
      ExpectFits("Menu/MenuCanvas/Container/GarageMenu/Title", "Garage");
      Shot("garage");

      // An adventure load, then the waits of the two arena modes.
      ASSERT_TRUE(ui.Press(kGaragePlay));
      ASSERT_TRUE(LoadingScreen::IsLoading);
      ExpectFits(At("Status/LoadingText"), "Loading");
      Shot("loading_adventure");  // the battle hides the screen as soon as it begins
      ASSERT_TRUE(game.RunUntil([] { return BattleStarted() && !LoadingScreen::IsLoading; }, 600));
      TankGame::Running = false;  // back to the menu
      LoadingScreen::ReloadGame([] { MenuController::HideMenu<GameMenu>(); });
      ASSERT_TRUE(game.RunUntil(InMainMenu, 300));
      for (GameMode mode : {GameMode::Arena, GameMode::Arena2v2}) {
        PlayerDataManager::SelectedGameMode = mode;
        PlayerDataManager::ArenaMatchData.reset();
        PlayerDataManager::ArenaMultiMatchData.reset();
        BackendManager::IsRequestingChallenge = true;  // the button's request on its way
        TankGame::Running = true;
        LoadingScreen::ReloadGame([] { MenuController::HideMenu<GarageMenu>(); });
        game.RunFrames(3);
        bool two = mode == GameMode::Arena2v2;
        ExpectFits(At(two ? "Status/WaitingForPlayersText" : "Status/WaitingForOpponentText"),
                   two ? "WaitingForPlayers" : "WaitingForOpponent");
        ExpectFits(At("CancelButton/Label"), "Cancel");
        Shot(two ? "loading_2v2" : "loading_arena");
        ASSERT_TRUE(ui.Press(At("CancelButton")));
        ASSERT_TRUE(game.RunUntil(InMainMenu, 300));
        BackendManager::IsRequestingChallenge = false;
      }
      PlayerDataManager::SelectedGameMode = GameMode::Adventure;
    }
  }
}

}  // namespace
