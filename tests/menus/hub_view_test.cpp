// The main menu's hub and the classic-mode menu as a player sees them, at 4:3 (1024x768),
// 1280x720 and 960x540, in English and German: every term shows in the language and fits
// its box, every button is at least 44 px high, and the play grid, the event panel and
// the chests do not overlap. With TREADFIRE_SHOT_DIR set, every view is saved as a PNG.
#include <functional>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/localize.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "menus/classic/classic_mode_menu.h"
#include "tests/menus/loading_test_support.h"
#include "tests/support/screen_views.h"

namespace {

using namespace loading_test;
using Size = testing_support::ScreenSize;

// Visits a node before its children and goes on down whatever the visitor does, so an early return
// in the visitor skips one node and not its subtree. Inactive nodes are visited too; the visitor
// has to filter them.
void Walk(engine::Transform& t, const std::function<void(engine::GameObject&)>& visit) {
  visit(t.gameObject());
  for (int i = 0; i < t.childCount(); ++i) Walk(*t.GetChild(i), visit);
}

// The comparisons are strict, so rectangles that share just an edge do not overlap: one ending at
// x = 100 and one beginning at x = 100 give false.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

class HubView : public LoadingTest {
 protected:
  // Checks the whole subtree of one screen in a single walk: buttons for their height, and nodes
  // holding both a Text and a Localize for their translation and size. Plain texts such as
  // counters are left out because they have no term to look up.
  void ExpectReadable(const std::string& screen) {
    SCOPED_TRACE(screen);
    engine::GameObject* root = ui.Find("Menu/MenuCanvas/Container/" + screen);
    ASSERT_NE(root, nullptr);
    Walk(root->transform(), [&](engine::GameObject& g) {
      // Tested per node because the walk also enters hidden branches, where a child can be active
      // itself under an inactive parent.
      if (!g.activeInHierarchy()) return;
      auto* rect = g.GetComponent<engine::RectTransform>();
      if (g.GetComponent<engine::Button>()) { EXPECT_GE(rect->ScreenRect().height, 44.0f) << g.name(); }
      auto* text = g.GetComponent<engine::Text>();
      auto* localize = g.GetComponent<engine::Localize>();
      if (!text || !localize) return;
      EXPECT_TRUE(engine::Localization::HasTranslation(localize->term(), engine::Localization::CurrentLanguageCode()))
          << localize->term();
      // The text is measured on one line at the font size actually resolved, then compared with
      // the node's own box; the half unit absorbs rounding.
      engine::Vec2 box = rect->size();
      engine::Vec2 need = engine::Fonts::Measure(text->font, text->bold, text->ResolvedFontSize(), text->text());
      EXPECT_LE(need.x, box.x + 0.5f) << g.name() << ": " << text->text();
      EXPECT_LE(need.y, box.y + 0.5f) << g.name() << ": " << text->text();
    });
  }
  engine::Rect ScreenRectOf(const std::string& path) {
    engine::GameObject* node = ui.Find(path);
    return node ? node->GetComponent<engine::RectTransform>()->ScreenRect() : engine::Rect{};
  }
  // Built from the base class's game, which is constructed before this member.
  testing_support::ScreenViews views{game};
};

TEST_F(HubView, TheHubAndTheClassicMenuReadInBothLanguagesAtEverySize) {
  const std::string hub = "Menu/MenuCanvas/Container/MainMenu/";
  for (Size size : {Size{1024, 768}, Size{1280, 720}, Size{960, 540}}) {
    for (const char* language : {"en", "de"}) {
      SCOPED_TRACE(std::string(language) + std::to_string(size.width));
      views.Use(size, language);
      // The grid's layout depends on the screen's aspect, so the menu is refreshed after the size
      // changes and given two frames before anything is measured.
      MenuController::GetMenu<MainMenu>()->UpdatePlayMenu(true);
      game.RunFrames(2);
      ExpectReadable("MainMenu");
      engine::Rect grid = ScreenRectOf(hub + "Grid");
      engine::Rect event = ScreenRectOf(hub + "Event");
      EXPECT_FALSE(Overlap(grid, event));
      for (const char* chest : {"PvpChest", "AdventureChest", "VideoChest"}) {
        // Which chests show depends on the game's state, and a hidden one has no place on screen
        // to compare.
        if (!ui.IsActive(hub + "Chests/" + chest)) continue;
        EXPECT_FALSE(Overlap(grid, ScreenRectOf(hub + "Chests/" + chest))) << chest;
        EXPECT_FALSE(Overlap(event, ScreenRectOf(hub + "Chests/" + chest))) << chest;
      }
      EXPECT_GE(grid.yMin(), 0);
      EXPECT_LE(grid.xMax(), static_cast<float>(size.width));
      EXPECT_LE(event.xMax(), static_cast<float>(size.width));
      views.Shot("hub");

      ASSERT_TRUE(ui.Press(hub + "Grid/PlayClassic/Button"));
      game.RunFrames(2);
      ExpectReadable("ClassicModeMenu");
      views.Shot("classic");
      // The next size and language start from the hub again, so the classic menu has to be gone
      // first.
      MenuController::HideMenu<ClassicModeMenu>();
      ASSERT_TRUE(game.RunUntil(InMainMenu, 10));
    }
  }
  // The language is global and would otherwise carry over into later tests of the same run.
  engine::Localization::SetLanguage("en");
}

}  // namespace
