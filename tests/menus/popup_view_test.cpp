// The pause menu and the small popups as a player sees them, at 1280x720, 960x540 and
// 960x720, in English and German: every title and button label is its language's term
// and fits its box on one line, every body fits its box, and every button is at least
// 44 px high on the screen. With TREADFIRE_SHOT_DIR set, every view is saved as a PNG.
#include <cmath>

#include "engine/i18n/localization.h"
#include "engine/ui/button.h"
#include "engine/ui/localize.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "core/catalogue/variables.h"
#include "core/save/tank_prefs.h"
#include "menus/main/chest_buttons.h"
#include "menus/pause/pause_menu.h"
#include "menus/popups/connection_error_popup.h"
#include "menus/popups/disk_full_popup.h"
#include "menus/popups/easter_egg.h"
#include "menus/popups/need_to_be_online_popup.h"
#include "menus/popups/small_popups.h"
#include "menus/popups/version_update_popup.h"
#include "menus/popups/whats_new_popup.h"
#include "services/sdk/pelmar_ad_manager.h"
#include "tests/menus/loading_test_support.h"
#include "tests/support/screen_views.h"

namespace {

using namespace loading_test;

using Size = testing_support::ScreenSize;

// Shows one screen at a time on a running game and measures its laid-out nodes, so a label that
// has outgrown its box fails without anyone looking at a picture. A test picks size and language
// with Use, opens a screen, runs a few frames, checks and shoots it, and hides it before the next.
// ExpectReadable checks a whole screen by walking its tree, while the chest test measures its
// captions and buttons itself. The language is static state, so each test ends by setting English
// again.
class PopupView : public LoadingTest {
 protected:
  void Use(Size size, const std::string& language) { view.Use(size, language); }
  void Shot(const std::string& name) { view.Shot(name); }
  // Every text below the screen shows its term and fits; every button is tall enough.
  void ExpectReadable(const std::string& screen) {
    SCOPED_TRACE(screen);
    engine::GameObject* root = ui.Find("Menu/MenuCanvas/Container/" + screen);
    ASSERT_NE(root, nullptr);
    // Node sizes are in units of a 720-high canvas, and this factor turns them into screen pixels.
    // At 960x540 it is 0.75, so a button needs about 58.7 units to reach 44 px.
    float scale = static_cast<float>(view.offscreen()->height()) / 720.0f;
    int texts = 0;
    Walk(root->transform(), [&](engine::GameObject& g) {
      // Only this node is left out here. Walk still goes on to its children, which are inactive in
      // the hierarchy too and drop out by the same test.
      if (!g.activeInHierarchy()) return;
      if (g.GetComponent<engine::Button>()) {
        EXPECT_GE(g.GetComponent<engine::RectTransform>()->size().y * scale, 44.0f) << g.name();
      }
      auto* text = g.GetComponent<engine::Text>();
      if (!text) return;
      ++texts;
      auto* localize = g.GetComponent<engine::Localize>();
      // A fatal assertion inside the lambda leaves the lambda only, so the walk goes on with the
      // next node.
      ASSERT_NE(localize, nullptr) << g.name() << ": every text is a term";
      EXPECT_TRUE(engine::Localization::HasTranslation(localize->term(), engine::Localization::CurrentLanguageCode()))
          << localize->term();
      engine::Vec2 box = g.GetComponent<engine::RectTransform>()->size();
      engine::Vec2 need = engine::Fonts::Measure(text->font, text->bold, text->fontSize(), text->text());
      float line = static_cast<float>(engine::Fonts::LineHeight(text->font, text->bold, text->fontSize()));
      // A text 2.5 boxes wide gives ceil(2.65) = 3 lines, one 2.9 boxes wide gives ceil(3.05) = 4.
      float lines = std::ceil(need.x / box.x + 0.15f);  // words do not break at the exact edge
      // Only a node named Body may wrap, so it is held to its box's height. Other texts are held
      // to the width of one line.
      if (g.name() == "Body") EXPECT_LE(lines * line, box.y) << g.name() << ": " << text->text();
      else EXPECT_LE(need.x, box.x) << g.name() << ": " << text->text();
    });
    // Keeps a screen with few or no active texts from passing merely because the walk found
    // nothing to check.
    EXPECT_GT(texts, 2);
  }
  static void Walk(engine::Transform& t, const std::function<void(engine::GameObject&)>& f) {
    f(t.gameObject());
    for (int i = 0; i < t.childCount(); ++i) Walk(*t.GetChild(i), f);
  }
  // Calls ShowMenu without arguments, so it suits popups that need no data to open. The type and
  // the node name are not tied together: the string must name the node that T lives on.
  template <typename T>
  void Look(const std::string& screen, const std::string& shot) {
    MenuController::ShowMenu<T>();
    game.RunFrames(2);
    ExpectReadable(screen);
    Shot(shot);
    MenuController::HideMenu<T>();
  }
  testing_support::ScreenViews view{game};
};

TEST_F(PopupView, ThePauseMenuAndEveryPopupReadInBothLanguagesAtEverySize) {
  for (Size size : {Size{1280, 720}, Size{960, 540}, Size{960, 720}}) {
    for (const char* language : {"en", "de"}) {
      Use(size, language);
      SCOPED_TRACE(view.tag());
      Look<NeedToBeOnlinePopup>("NeedToBeOnlinePopup", "need_to_be_online");
      Look<ConnectionErrorPopup>("ConnectionErrorPopup", "connection_error");
      Look<DiskFullPopup>("DiskFullPopup", "disk_full");
      // Look cannot open this one, because the version goes in through the popup's own Show. The
      // steps after it are the same as in Look.
      VersionUpdatePopup::Show("1.4.0");
      game.RunFrames(2);
      ExpectReadable("VersionUpdatePopup");
      Shot("version_update");
      MenuController::HideMenu<VersionUpdatePopup>();
      Look<WhatsNewPopup>("WhatsNewPopup", "whats_new");
      Look<FacebookPopup>("FacebookPopup", "facebook");
      Look<InfoPopup>("InfoPopup", "info");
      Look<EasterEggPopup>("EasterEggPopup", "easter_egg");
      Look<QuitDialogPopup>("QuitDialogPopup", "quit_dialog");
      Look<NotificationPopup>("NotificationPopup", "notification");
      Look<GenericPopup>("GenericPopup", "generic");
      Look<GameCenterPopup>("GameCenterPopup", "game_center");
    }
  }
  engine::Localization::SetLanguage("en");
}

TEST_F(PopupView, ThePauseMenuOverABattleReadsInBothLanguages) {
  // A fatal failure in a called function ends only that function. The wrapper stops this test as
  // well, so the pause menu is not checked without a battle behind it.
  ASSERT_NO_FATAL_FAILURE(PlayAdventureFromTheMenu());
  for (Size size : {Size{1280, 720}, Size{960, 540}, Size{960, 720}}) {
    for (const char* language : {"en", "de"}) {
      Use(size, language);
      SCOPED_TRACE(view.tag());
      MenuController::ShowMenu<PauseMenu>();
      game.RunFrames(2);
      ExpectReadable("PauseMenu");
      Shot("pause_menu");
      MenuController::HideMenu<PauseMenu>();
    }
  }
  engine::Localization::SetLanguage("en");
}

}  // namespace

namespace {

TEST_F(PopupView, TheMainMenusChestButtonsReadInBothLanguages) {
  // Twice the points needed for one chest makes two ready, which the Ready/Count check below reads
  // as "2".
  TankPrefs::SetInt("chestProgressPvp", 2 * Variables::instance().GetChestPointsNeeded(ChestProgressionType::Pvp));
  TankPrefs::SetInt("chestProgressAdventure", 3);
  MainMenu* menu = MenuController::GetMenu<MainMenu>();
  menu->UpdatePlayMenu(true);
  menu->videoChest->gameObject().SetActive(true);
  for (Size size : {Size{1280, 720}, Size{960, 540}, Size{960, 720}}) {
    for (const char* language : {"en", "de"}) {
      Use(size, language);
      SCOPED_TRACE(view.tag());
      // Set again in each pass, because the countdown is expected to read 29:59 three frames
      // later. Set once before the loops, it would be older with each pass.
      PelmarAdManager::Instance()->SetVideoChestNextOpenTime();
      game.RunFrames(3);
      for (const char* chest : {"PvpChest", "AdventureChest", "VideoChest"}) {
        std::string at = std::string("Menu/MenuCanvas/Container/MainMenu/Chests/") + chest;
        engine::GameObject* caption = ui.Find(at + "/Caption");
        ASSERT_NE(caption, nullptr);
        auto* text = caption->GetComponent<engine::Text>();
        engine::Vec2 need = engine::Fonts::Measure(text->font, text->bold, text->fontSize(), text->text());
        EXPECT_LE(need.x, caption->GetComponent<engine::RectTransform>()->size().x) << text->text();
        // The same 44 px rule as in ExpectReadable, with the scale taken from the requested
        // height.
        EXPECT_GE(ui.Find(at + "/Button")->GetComponent<engine::RectTransform>()->size().y *
                      static_cast<float>(size.height) / 720.0f,
                  44.0f);
      }
      EXPECT_EQ(ui.Text("Menu/MenuCanvas/Container/MainMenu/Chests/PvpChest/Ready/Count"), "2");
      EXPECT_EQ(ui.Text("Menu/MenuCanvas/Container/MainMenu/Chests/VideoChest/Time"), "29:59");
      Shot("main_menu_chests");
    }
  }
  engine::Localization::SetLanguage("en");
}

}  // namespace
