// The chest opening as a player sees it, at 1280x720, 960x540 and 4:3, in English and German:
// the chest rocking, the tiles with their counts, the doubled-reward banner and the
// new-tank reveal. With TREADFIRE_SHOT_DIR set, every view is saved there as a PNG.
#include <string>

#include "engine/i18n/localization.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/rewards/reward_test_support.h"
#include "tests/support/screen_views.h"

namespace {

using namespace reward_test;

using Size = testing_support::ScreenSize;

class ChestView : public RewardTest {
 protected:
  testing_support::ScreenViews views{game};
};

TEST_F(ChestView, AChestOpensToItsTilesAndANewTankInBothLanguagesAtEachSize) {
  for (Size size : {Size{1280, 720}, Size{960, 540}, Size{1024, 768}}) {
    for (const char* language : {"en", "de"}) {
      SCOPED_TRACE(std::string(language) + std::to_string(size.width));
      views.Use(size, language);
      // A player without the epic tanks: the epic chest very likely brings one.
      Open(Rarity::Epic);
      game.RunSeconds(1.0);
      views.Shot("chest_windup");
      ASSERT_TRUE(game.RunUntil([] { return Popup()->chestExploded; }, 600));
      game.RunSeconds(0.8);
      views.Shot("chest_tiles_coming");
      RunShowToTheEnd();
      game.RunSeconds(0.6);
      views.Shot("chest_tiles");
      auto fits = [this](const std::string& path, const std::string& term) {
        testing_support::ScreenViews::ExpectFits(ui, Chest(path), term);
      };
      fits("DoubleRewards/Banner/Text", "DoubleRewards");
      fits("OpenAnother/Label", "OpenAnother");
      while (!Popup()->newCards.empty()) {
        Tap();
        ASSERT_TRUE(ui.Press(Reveal("Background")));  // finishes
        ASSERT_TRUE(ui.Press(Reveal("Background")));  // closes
      }
      Tap();
      ASSERT_FALSE(PopupUp());

      // The reveal of an epic tank, as the chest, the shop and the garage open it.
      MenuController::ShowMenu<NewCardPopup>()->Init(*Variables::instance().GetTank("tank8"));
      game.RunSeconds(0.2);
      views.Shot("new_tank_coming");
      game.RunSeconds(0.8);
      views.Shot("new_tank");
      testing_support::ScreenViews::ExpectFits(ui, Reveal("Footer"), "UnlockedNewTank");
      ASSERT_TRUE(ui.Press(Reveal("Background")));
      EXPECT_FALSE(RevealUp());
    }
  }
}

}  // namespace
