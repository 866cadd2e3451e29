// The desktop host's rewarded video: the game's own sponsor screen over the main menu.
// Staying to the end grants the reward; closing early (its button or the back key)
// forfeits it with the failure toast; a second request waits for the first. The screen
// as a player sees it at 1280x720, 960x540 and 4:3 in English and German: each text is the
// language's own and fits its box; with TREADFIRE_SHOT_DIR set every view is saved there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "core/menu/menu_controller.h"
#include "engine/i18n/localization.h"
#include "engine/input/input.h"
#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "menus/main/main_menu.h"
#include "menus/sponsor/desktop_channel_host.h"
#include "menus/sponsor/sponsor_screen.h"
#include "services/sdk/sdk.h"
#include "tests/support/returning_player.h"
#include "tests/support/ui_driver.h"

namespace {

// Drives rewarded videos through the SDK front and the desktop host, with the main menu on top at
// the start. Ask queues a video and hands back a record that its callback fills in; the tests then
// advance game time, leave the screen in different ways, and compare the record, the texts and the
// toast. Game time decides when a video ends, so the durations below are measured against
// SponsorScreen::kSeconds. This path leads to the screen's panel, and node names are appended to
// it.
constexpr const char* kPanel = "Menu/MenuCanvas/Container/SponsorScreen/Panel/";

// Counting the calls as well as keeping the last result shows a callback that runs twice.
struct Outcome {
  int calls = 0;
  std::optional<bool> success;
};

class DesktopSponsor : public testing::Test {
 protected:
  void SetUp() override {
    // The host is in place before the game starts and asks for any video.
    SDK::SetHost(std::make_shared<DesktopChannelHost>());
    ASSERT_TRUE(testing_support::StartAsReturningPlayer(game));
    ASSERT_TRUE(game.RunUntil([] { return MenuController::TopMenu() == MenuController::GetMenu<MainMenu>(); }, 300));
  }
  void TearDown() override {
    // The host and the language are static and would otherwise reach the next test.
    SDK::SetHost(nullptr);
    engine::Localization::SetLanguage("en");
  }
  // The record is shared with the callback, which runs long after this method has returned; a
  // captured reference to a local would dangle by then.
  std::shared_ptr<Outcome> Ask() {
    auto out = std::make_shared<Outcome>();
    EXPECT_TRUE(SDK::Instance()->Video(AReward::ADStructure(
        [out](bool success, int) {
          ++out->calls;
          out->success = success;
        },
        AReward::ADtype::Vides, 0)));
    return out;
  }
  // The screen may exist while hidden or covered, so it also has to be active and the top menu.
  static bool SponsorUp() {
    SponsorScreen* s = MenuController::GetMenu<SponsorScreen>();
    return s && s->gameObject().activeInHierarchy() && MenuController::TopMenu() == s;
  }
  // Press and release are queued a frame apart, so one frame sees the key down and the next sees
  // it up.
  void PressBack() {
    auto* input = game.engine().GetModule<engine::InputModule>();
    input->QueueKey(engine::Key::Escape, true);
    game.RunFrames(1);
    input->QueueKey(engine::Key::Escape, false);
    game.RunFrames(1);
  }

  testing_support::TestGame game;
  // Built from game, so it must stay declared after it.
  testing_support::UiDriver ui{game};
};

TEST_F(DesktopSponsor, FinishingGrantsAndClosingEarlyForfeits) {
  enum class Leave { Stay, CloseButton, BackKey };
  struct Case {
    const char* name;
    Leave leave;
    bool granted;
  };
  const Case cases[] = {
      {"stays to the end", Leave::Stay, true},
      {"closes with its button", Leave::CloseButton, false},
      {"leaves with the back key", Leave::BackKey, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto out = Ask();
    // The screen opens on the frame after the request, not within it.
    game.RunFrames(1);
    ASSERT_TRUE(SponsorUp());
    EXPECT_EQ(ui.Text(std::string(kPanel) + "Countdown"), engine::Localization::Get("SponsorCountdown", {{"SECONDS", "5"}}));
    // With 1.5 seconds left the countdown rounds up and shows 2.
    game.RunSeconds(SponsorScreen::kSeconds - 1.5);
    EXPECT_EQ(out->calls, 0) << "nothing before the end";
    EXPECT_EQ(ui.Text(std::string(kPanel) + "Countdown"), engine::Localization::Get("SponsorCountdown", {{"SECONDS", "2"}}));
    switch (c.leave) {
      // The extra 1.6 seconds pass the remaining 1.5 by a small margin.
      case Leave::Stay: game.RunSeconds(1.6); break;
      case Leave::CloseButton: ASSERT_TRUE(ui.Press(std::string(kPanel) + "Close")); break;
      case Leave::BackKey: PressBack(); break;
    }
    EXPECT_EQ(out->calls, 1);
    // An optional that was never filled equals neither true nor false, so a missing callback fails
    // here too.
    EXPECT_EQ(out->success, c.granted);
    EXPECT_FALSE(SponsorUp());
    EXPECT_EQ(SDK::Instance()->ToastText(),
              c.granted ? "" : engine::Localization::Get(SDK::kVideoLeftEarlyTerm));
    EXPECT_EQ(SDK::Instance()->PendingVideos(), 0u);
    // The toast has to expire first: one left over from this case would satisfy the next case's
    // text check.
    game.RunSeconds(SDK::kToastSeconds + 0.1);
  }
}

TEST_F(DesktopSponsor, ASecondRequestPlaysAfterTheFirst) {
  // Both videos are requested before a frame runs, the first one first.
  auto first = Ask(), second = Ask();
  game.RunSeconds(SponsorScreen::kSeconds + 0.1);
  EXPECT_EQ(first->success, true);
  EXPECT_EQ(second->calls, 0);
  EXPECT_TRUE(SponsorUp()) << "the second video plays on";
  // The second video started within the 0.1 seconds left over from the first run, so another full
  // length and margin carries it past its end.
  game.RunSeconds(SponsorScreen::kSeconds + 0.1);
  EXPECT_EQ(second->success, true);
  EXPECT_FALSE(SponsorUp());
}

TEST_F(DesktopSponsor, ReadsInBothLanguagesAtBothSizes) {
  struct Size {
    int width, height;
  };
  for (Size size : {Size{1280, 720}, Size{960, 540}, Size{1024, 768}}) {
    for (const char* language : {"en", "de"}) {
      // The width alone tells the three sizes apart, so each picture gets its own file name.
      std::string tag = std::string(language) + "_" + std::to_string(size.width);
      SCOPED_TRACE(tag);
      auto backend = std::make_unique<engine::OffscreenBackend>(size.width, size.height);
      // Kept for saving pictures, since the render module takes ownership on the next line.
      engine::OffscreenBackend* offscreen = backend.get();
      engine::RenderModule::Current()->SetBackend(std::move(backend));
      ASSERT_TRUE(engine::Localization::SetLanguage(language));
      auto out = Ask();
      // After 1.2 of 5 seconds, 3.8 remain, which rounds up to the 4 expected in the countdown
      // below.
      game.RunSeconds(1.2);
      ASSERT_TRUE(SponsorUp());
      for (const auto& [node, term] : {std::pair{"Title", "SponsorTitle"}, std::pair{"Message", "SponsorMessage"},
                                       std::pair{"Countdown", "SponsorCountdown"}, std::pair{"Close/Label", "SponsorClose"}}) {
        SCOPED_TRACE(node);
        engine::GameObject* g = ui.Find(std::string(kPanel) + node);
        ASSERT_NE(g, nullptr);
        auto* text = g->GetComponent<engine::Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), engine::Localization::Get(term, {{"SECONDS", "4"}}));
        engine::Vec2 box = g->GetComponent<engine::RectTransform>()->size();
        // Measured with the node's own font, weight and size, so a translation that outgrows its
        // box fails for that node and language.
        engine::Vec2 need = engine::Fonts::Measure(text->font, text->bold, text->fontSize(), text->text());
        EXPECT_LE(need.x, box.x);
        EXPECT_LE(need.y, box.y);
      }
      // The close button is big enough to hit at the smaller size.
      engine::Vec2 close = ui.Find(std::string(kPanel) + "Close")->GetComponent<engine::RectTransform>()->size();
      // The smaller of the two ratios is the scale. At 960x540 it is 0.75, so the button needs
      // about 58.7 units to reach 44 pixels; at 1024x768 it is 0.8, which needs 55.
      EXPECT_GE(close.y * std::min(size.width / 1280.0f, size.height / 720.0f), 44);
      if (const char* dir = std::getenv("TREADFIRE_SHOT_DIR")) {
        EXPECT_TRUE(offscreen->SavePng(std::string(dir) + "/sponsor_screen_" + tag + ".png"));
      }
      SponsorScreen::instance->Close();
      // Closing reports the forfeit at once, before another frame runs.
      EXPECT_EQ(out->success, false);
      game.RunFrames(1);  // the failure toast over the main menu
      if (const char* dir = std::getenv("TREADFIRE_SHOT_DIR")) {
        EXPECT_TRUE(offscreen->SavePng(std::string(dir) + "/sdk_toast_" + tag + ".png"));
      }
      // Lets the toast expire so that it does not show in the next view's pictures.
      game.RunSeconds(SDK::kToastSeconds + 0.1);
    }
  }
}

}  // namespace
