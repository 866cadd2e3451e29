// The chest opening as a player sees it, at 1280x720 and 960x540, in English and German:
// the chest rocking, the tiles with their counts, the doubled-reward banner and the
// new-tank reveal. With TREADFIRE_SHOT_DIR set, every view is saved there as a PNG.
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/i18n/localization.h"
#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/rewards/reward_test_support.h"

namespace {

using namespace reward_test;

struct Size {
  int width, height;
};

class ChestView : public RewardTest {
 protected:
  void Use(Size size, const std::string& language) {
    auto backend = std::make_unique<engine::OffscreenBackend>(size.width, size.height);
    offscreen = backend.get();
    engine::RenderModule::Current()->SetBackend(std::move(backend));
    ASSERT_TRUE(engine::Localization::SetLanguage(language));
    tag = language + "_" + std::to_string(size.width);
  }
  void Shot(const std::string& name) {
    game.RunFrames(1);
    if (const char* dir = std::getenv("TREADFIRE_SHOT_DIR"))
      EXPECT_TRUE(offscreen->SavePng(std::string(dir) + "/" + name + "_" + tag + ".png"));
  }
  engine::OffscreenBackend* offscreen = nullptr;
  std::string tag;
};

TEST_F(ChestView, AChestOpensToItsTilesAndANewTankInBothLanguagesAtBothSizes) {
  for (Size size : {Size{1280, 720}, Size{960, 540}}) {
    for (const char* language : {"en", "de"}) {
      SCOPED_TRACE(std::string(language) + std::to_string(size.width));
      Use(size, language);
      // A player without the epic tanks: the epic chest very likely brings one.
      Open(Rarity::Epic);
      game.RunSeconds(1.0);
      Shot("chest_windup");
      ASSERT_TRUE(game.RunUntil([] { return Popup()->chestExploded; }, 600));
      game.RunSeconds(0.8);
      Shot("chest_tiles_coming");
      RunShowToTheEnd();
      game.RunSeconds(0.6);
      Shot("chest_tiles");
      if (!Popup()->newCards.empty()) {
        Tap();
        ASSERT_TRUE(RevealUp());
        game.RunSeconds(1.0);
        Shot("new_tank");
        ASSERT_TRUE(ui.Press(Reveal("Background")));
        ASSERT_FALSE(RevealUp());
      }
      while (!Popup()->newCards.empty()) {
        Tap();
        ASSERT_TRUE(ui.Press(Reveal("Background")));  // finishes
        ASSERT_TRUE(ui.Press(Reveal("Background")));  // closes
      }
      Tap();
      ASSERT_FALSE(PopupUp());
    }
  }
}

}  // namespace
