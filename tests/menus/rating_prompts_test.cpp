// The rating and privacy prompts on the started game: the garage's chain shows the
// rating prompt once per profile and never at two openings in a row, each answer leads
// to its follow-up (the store page, a mail to customer service) through the URL opener,
// the device counts the prompts it saw, and the privacy popup holds the game frozen with
// the back key swallowed until OK. Each popup as a player sees it at 1280x720, 960x540 and
// 4:3 in English and German; with TREADFIRE_SHOT_DIR set every view is saved there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "core/startup/globals.h"
#include "engine/core/time.h"
#include "engine/i18n/localization.h"
#include "engine/input/input.h"
#include "engine/render/backend.h"
#include "engine/render/render_module.h"
#include "engine/storage/preferences.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "menus/garage/garage_menu.h"
#include "menus/main/main_menu.h"
#include "menus/popups/rating_popups.h"
#include "menus/popups/small_popups.h"
#include "services/analytics/analytics_services.h"
#include "services/notifications/notification_manager.h"
#include "services/sdk/pelmar_analytics.h"
#include "services/sdk/pelmar_utils.h"
#include "tests/support/recording_url_opener.h"
#include "tests/support/returning_player.h"
#include "tests/support/ui_driver.h"

namespace {

// Starts the game as a returning player, waits for the main menu and then drives the prompts by
// button path, by key or through the garage's prompt chain. The checks look at what a prompt
// leaves behind: which popup is up, what was stored, what the URL opener got, which events were
// recorded and how the time scale stands. Much of that is static and outlives a test, so the tests
// first set or clear the values they depend on, and TearDown puts language and time scale back.
// The last test measures the texts and buttons of four popups.
const std::string kContainer = "Menu/MenuCanvas/Container/";

class RatingPrompts : public testing::Test {
 protected:
  // A failed ASSERT in here keeps the test body from running, so no test starts on a game that did
  // not reach the main menu.
  void SetUp() override {
    ASSERT_TRUE(testing_support::StartAsReturningPlayer(game));
    ASSERT_TRUE(game.RunUntil([] { return MenuController::TopMenu() == MenuController::GetMenu<MainMenu>(); }, 300));
    game.RunSeconds(1.5);  // the loading screen has faded out
  }
  // Runs after a failed test too. The privacy test, for example, may stop at an ASSERT while the
  // popup still holds the time scale at 0, and the next test would begin frozen.
  void TearDown() override {
    engine::Localization::SetLanguage("en");
    engine::Time::SetTimeScale(1);
  }
  // The null check covers a menu that GetMenu cannot supply. Asking for the hierarchy also reports
  // a popup as down when one of its parents is switched off.
  template <typename T>
  static bool Up() {
    T* s = MenuController::GetMenu<T>();
    return s && s->gameObject().activeInHierarchy();
  }
  // Up comes first for a reason: if there were neither a top menu nor a T, the two null pointers
  // would compare equal and count as on top.
  template <typename T>
  static bool OnTop() {
    return Up<T>() && MenuController::TopMenu() == MenuController::GetMenu<T>();
  }
  // Opens the garage, lets its prompt chain run, and says whether the rating prompt came.
  bool VisitGarage() {
    MenuController::ShowMenu<GarageMenu>();
    // Runs 0.1 s past the chain's delay, so a prompt that is due has come up by the time it is
    // looked for.
    game.RunSeconds(GaragePrompts::kDelay + 0.1);
    // Read before the menus are hidden, since hiding takes away what is being asked.
    bool prompted = OnTop<RatingPopup>();
    // Hidden whether it came or not, and the garage after it, so that the next visit is a real
    // opening again.
    MenuController::HideMenu<RatingPopup>();
    MenuController::HideMenu<GarageMenu>();
    game.RunFrames(1);
    return prompted;
  }
  // Press and release get a frame each, so the game sees the key go down and come up, and the next
  // call starts with the key released.
  void Key(engine::Key key) {
    auto* input = game.engine().GetModule<engine::InputModule>();
    input->QueueKey(key, true);
    game.RunFrames(1);
    input->QueueKey(key, false);
    game.RunFrames(1);
  }
  // Counts how often the name stands in the static list of unrouted events. A name that is not
  // there gives 0.
  static int Unrouted(const std::string& name) {
    return static_cast<int>(std::count(PelmarAnalyticsManager::unrouted.begin(),
                                       PelmarAnalyticsManager::unrouted.end(), name));
  }

  // Members are built in this order and destroyed in reverse. The driver is built on the game, so
  // the game has to stand before it.
  testing_support::TestGame game;
  testing_support::UiDriver ui{game};
  testing_support::RecordingUrlOpener opener;
};

TEST_F(RatingPrompts, TheGarageAsksOncePerProfileAfterTwoDaysOfPlay) {
  struct Case {
    const char* name;
    int playedDays;
    int ratingAsked;
    bool visits[3];  // the rating prompt at the first, second and third garage opening
  };
  // The first two cases lie on either side of the limit: two played days are too few, three are
  // enough.
  const Case cases[] = {
      {"two days played: never", 2, 0, {false, false, false}},
      {"three days played: the first opening only", 3, 0, {true, false, false}},
      {"already asked: never", 9, 1, {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both values are written for each case, because a prompt in one case changes the profile that
    // the next would start from.
    TankPrefs::SetInt("playedDays", c.playedDays);
    TankPrefs::SetInt("ratingAsked", c.ratingAsked);
    // The chain stays silent at the opening after a prompt, and this flag is its memory. Cleared,
    // a case starts as if no prompt had just been shown.
    MenuController::GetMenu<GarageMenu>()->popupShownOnPreviousOpen = false;
    // With three days played the first opening prompts, the second is the skipped one, and the
    // third stays silent because the profile is marked as asked by then.
    for (int visit = 0; visit < 3; ++visit) EXPECT_EQ(VisitGarage(), c.visits[visit]) << "opening " << visit + 1;
    EXPECT_EQ(PlayerDataManager::AskRating(), false);
  }
  EXPECT_EQ(TankPrefs::GetInt("ratingAsked", 0), 1) << "the mark was saved with the prompt";
}

TEST_F(RatingPrompts, TheChainSkipsTheOpeningAfterAPrompt) {
  TankPrefs::SetInt("playedDays", 5);
  // Run takes the flag by reference and writes it: true after a prompt, false after a skipped
  // opening. With a local flag the chain can be called directly, without opening the garage or
  // waiting for the delay.
  bool shownOnPrevious = false;
  EXPECT_TRUE(GaragePrompts::Run(shownOnPrevious));
  EXPECT_TRUE(shownOnPrevious);
  MenuController::HideMenu<RatingPopup>();
  // With the mark cleared the profile no longer gives a reason for silence, so the false result
  // below can only come from the flag.
  TankPrefs::SetInt("ratingAsked", 0);  // a profile that would be asked again
  EXPECT_FALSE(GaragePrompts::Run(shownOnPrevious)) << "nothing at the next opening";
  EXPECT_FALSE(shownOnPrevious);
  EXPECT_TRUE(GaragePrompts::Run(shownOnPrevious)) << "the one after may prompt";
  MenuController::HideMenu<RatingPopup>();
}

TEST_F(RatingPrompts, TheDeviceCountsItsPromptsAndMakesTheFirstRatingEventOnce) {
  // The count and the event list outlive a test, so both are emptied before anything is counted.
  engine::Prefs::DeleteKey(PelmarUtils::kReviewedKey);
  PelmarAnalyticsManager::unrouted.clear();
  TankPrefs::SetInt("playedDays", 5);
  const int expectedCount[] = {1, 2, 3};
  for (int prompt = 0; prompt < 3; ++prompt) {
    TankPrefs::SetInt("ratingAsked", 0);  // each prompt on another profile of this device
    // A new flag for each round keeps the skipped opening out of play, so each of the three calls
    // can prompt.
    bool shownOnPrevious = false;
    ASSERT_TRUE(GaragePrompts::Run(shownOnPrevious));
    MenuController::HideMenu<RatingPopup>();
    // The count is kept in the engine's prefs and not in the profile, so resetting ratingAsked
    // above does not set it back.
    EXPECT_EQ(engine::Prefs::GetInt(PelmarUtils::kReviewedKey, 0), expectedCount[prompt]);
    // The count goes 1, 2, 3 while this stays at 1: the event is made at the first prompt and not
    // again.
    EXPECT_EQ(Unrouted("event_3"), 1) << "after prompt " << prompt + 1;
  }
}

TEST_F(RatingPrompts, EachAnswerLeadsToItsFollowUp) {
  struct Case {
    const char* name;
    const char* first;       // the rating prompt's button
    const char* second;      // the follow-up's button ("" for none)
    std::string opened;      // what the URL opener got ("" for nothing)
    bool cancelUp;           // the mail popup is still up afterwards
  };
  const Case cases[] = {
      {"likes it and rates", "RatingPopup/Panel/Yes", "AndroidRatingPopup/Panel/Yes", Globals::StoreLink, false},
      {"likes it, not now", "RatingPopup/Panel/Yes", "AndroidRatingPopup/Panel/No", "", false},
      {"dislikes it and writes", "RatingPopup/Panel/No", "CancelRatingPopup/Panel/Email",
       "mailto:" + Globals::SupportEmail, true},
      {"dislikes it, no mail", "RatingPopup/Panel/No", "CancelRatingPopup/Panel/Cancel", "", false},
  };
  // rfind from position 0 can match only at the start, so this is a prefix test. It also guards
  // the table: with an empty store link the first case would expect that nothing is opened.
  ASSERT_EQ(Globals::StoreLink.rfind("https://", 0), 0u) << "the settings name the store page";
  ASSERT_FALSE(Globals::SupportEmail.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
        // The opener goes on collecting from case to case, so the case owns only what is added
        // after this point.
        const size_t before = opener.opened().size();
    MenuController::ShowMenu<RatingPopup>();
    game.RunFrames(1);
    ASSERT_TRUE(ui.Press(kContainer + c.first));
    // The first answer must close the rating prompt itself, before the follow-up is pressed.
    EXPECT_FALSE(Up<RatingPopup>());
    ASSERT_TRUE(ui.Press(kContainer + c.second));
    std::vector<std::string> opened(opener.opened().begin() + static_cast<long>(before), opener.opened().end());
    // Comparing whole lists also catches an address opened twice, or one opened when the answer
    // should open nothing.
    EXPECT_EQ(opened, c.opened.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.opened});
    EXPECT_FALSE(Up<AndroidRatingPopup>());
    EXPECT_EQ(Up<CancelRatingPopup>(), c.cancelUp);
    // Takes down the mail popup, which the writing case leaves up, so that the next case starts
    // without it.
    MenuController::HideMenu<CancelRatingPopup>();
    game.RunFrames(1);
  }
}

TEST_F(RatingPrompts, EnterPressesTheDefaultAndEscapeLeavesWithoutAnAnswer) {
  MenuController::ShowMenu<RatingPopup>();
  game.RunFrames(1);
  Key(engine::Key::Return);
  EXPECT_TRUE(OnTop<AndroidRatingPopup>()) << "Enter is yes";
  // Goes to the follow-up, which is on top by now, and leaves it by a way that is neither of its
  // two buttons.
  Key(engine::Key::Escape);
  EXPECT_FALSE(Up<AndroidRatingPopup>());
  EXPECT_TRUE(opener.opened().empty()) << "leaving opens nothing";
}

TEST_F(RatingPrompts, ThePrivacyPopupHoldsTheGameUntilOk) {
  AnalyticsServices::recorded.clear();
  // Starts from not agreed, so the 1 read at the end must have been written by OK.
  TankPrefs::SetInt(PrivacyPolicyPopup::kAgreedKey, 0);
  MenuController::ShowMenu<PrivacyPolicyPopup>();
  game.RunFrames(1);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  struct Step {
    const char* name;
    bool escape;
    bool otherSetsTimeOn;  // something else sets the time scale back to 1 this frame
  };
  // The last step shows that the freeze is held and not just set at the opening: a time scale put
  // to 1 must be 0 again after one frame.
  const Step steps[] = {
      {"the back key", true, false},
      {"the back key again", true, false},
      {"the time scale set to 1 by another part", false, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    if (s.otherSetsTimeOn) engine::Time::SetTimeScale(1);
    // Key runs two frames of its own, so only a step without a key needs one here.
    if (s.escape) Key(engine::Key::Escape);
    else game.RunFrames(1);
    EXPECT_TRUE(OnTop<PrivacyPolicyPopup>());
    EXPECT_EQ(engine::Time::timeScale(), 0);
  }
  // The buttons have to work while the time scale is 0, or the popup could not be left.
  ASSERT_TRUE(ui.Press(kContainer + "PrivacyPolicyPopup/Panel/Link"));
  EXPECT_EQ(opener.opened(), std::vector<std::string>{Globals::PrivacyPolicyLink});
  EXPECT_TRUE(OnTop<PrivacyPolicyPopup>()) << "the page opens beside the popup";
  ASSERT_TRUE(ui.Press(kContainer + "PrivacyPolicyPopup/Panel/Ok"));
  EXPECT_FALSE(Up<PrivacyPolicyPopup>());
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(TankPrefs::GetInt(PrivacyPolicyPopup::kAgreedKey, 0), 1);
  // While this action is set it takes the back key. Left behind, it would go on swallowing the key
  // in the menus that follow.
  EXPECT_FALSE(MenuController::backButtonOverrideAction) << "the back key works again";
  std::vector<std::string> progress;
  for (const AnalyticsRecord& r : AnalyticsServices::recorded)
    if (r.name == "FirstTime") progress.push_back(r.Get("Progress"));
  // The comparison holds the order as well as the number: seen comes before accepted, and neither
  // is recorded twice.
  EXPECT_EQ(progress, (std::vector<std::string>{"PrivacyPolicySeen", "PrivacyPolicyAccepted"}));
}

TEST_F(RatingPrompts, EitherAnswerToTheNotificationQuestionCountsAsAsked) {
  for (const char* button : {"Allow", "NoThanks"}) {
    SCOPED_TRACE(button);
    // Without this the answer from the first pass would still be stored, and the second button
    // would pass without doing anything.
    engine::Prefs::DeleteKey(NotificationManager::kAskedKey);
    EXPECT_FALSE(NotificationManager::NotificationRegistrationAsked());
    MenuController::ShowMenu<NotificationPopup>();
    game.RunFrames(1);
    ASSERT_TRUE(ui.Press(kContainer + "NotificationPopup/Panel/" + button));
    EXPECT_TRUE(NotificationManager::NotificationRegistrationAsked());
    EXPECT_FALSE(Up<NotificationPopup>());
  }
}

TEST_F(RatingPrompts, ReadInBothLanguagesAtEverySize) {
  struct Size {
    int width, height;
  };
  struct Popup {
    const char* file;
    std::vector<std::pair<std::string, std::string>> texts;  // node under the panel, term
    std::function<void()> show, hide;
  };
  // The order within a popup's texts matters: the entries at index 2 and 3 are its two buttons,
  // and the height check below picks them by that index.
  const Popup popups[] = {
      {"rating_popup",
       {{"Title", "RatingTitle"}, {"Body", "RatingBody"}, {"Yes/Label", "RatingYes"}, {"No/Label", "RatingNo"}},
       [] { MenuController::ShowMenu<RatingPopup>(); }, [] { MenuController::HideMenu<RatingPopup>(); }},
      {"android_rating_popup",
       {{"Title", "AndroidRatingTitle"}, {"Body", "AndroidRatingBody"}, {"Yes/Label", "AndroidRatingYes"},
        {"No/Label", "AndroidRatingNo"}},
       [] { MenuController::ShowMenu<AndroidRatingPopup>(); }, [] { MenuController::HideMenu<AndroidRatingPopup>(); }},
      {"cancel_rating_popup",
       {{"Title", "CancelRatingTitle"}, {"Body", "CancelRatingBody"}, {"Email/Label", "CancelRatingEmail"},
        {"Cancel/Label", "CancelRatingCancel"}},
       [] { MenuController::ShowMenu<CancelRatingPopup>(); }, [] { MenuController::HideMenu<CancelRatingPopup>(); }},
      {"privacy_policy_popup",
       {{"Title", "PrivacyPolicyTitle"}, {"Body", "PrivacyPolicyBody"}, {"Link/Label", "PrivacyPolicyLink"},
        {"Ok/Label", "PrivacyPolicyOk"}},
       [] { MenuController::ShowMenu<PrivacyPolicyPopup>(); }, [] { MenuController::HideMenu<PrivacyPolicyPopup>(); }},
  };
  // Runs parallel to popups: screen[i] is the node name of popups[i]. A new popup needs an entry
  // in both, at the same place.
  const std::string screen[] = {"RatingPopup", "AndroidRatingPopup", "CancelRatingPopup", "PrivacyPolicyPopup"};
  for (Size size : {Size{1280, 720}, Size{960, 540}, Size{1024, 768}}) {
    for (const char* language : {"en", "de"}) {
      auto backend = std::make_unique<engine::OffscreenBackend>(size.width, size.height);
      // The render module takes ownership in the next statement. The plain pointer is kept for
      // SavePng and is good only until the next pass sets another backend.
      engine::OffscreenBackend* offscreen = backend.get();
      engine::RenderModule::Current()->SetBackend(std::move(backend));
      ASSERT_TRUE(engine::Localization::SetLanguage(language));
      // The tighter side decides. 1024x768 gives min(0.8, 1.067) = 0.8, so a button 50 units high
      // would be 40 px there and fail.
      float scale = std::min(size.width / 1280.0f, size.height / 720.0f);
      for (size_t i = 0; i < std::size(popups); ++i) {
        const Popup& p = popups[i];
        std::string tag = std::string(p.file) + "_" + language + "_" + std::to_string(size.width);
        SCOPED_TRACE(tag);
        p.show();
        game.RunFrames(2);
        std::string panel = kContainer + screen[i] + "/Panel/";
        for (const auto& [node, term] : p.texts) {
          SCOPED_TRACE(node);
          engine::GameObject* g = ui.Find(panel + node);
          ASSERT_NE(g, nullptr);
          auto* text = g->GetComponent<engine::Text>();
          ASSERT_NE(text, nullptr);
          // Get answers in the language set above, so one table of terms serves both languages.
          EXPECT_EQ(text->text(), engine::Localization::Get(term));
          engine::Vec2 box = g->GetComponent<engine::RectTransform>()->size();
          int font = text->ResolvedFontSize();
          engine::Vec2 line = engine::Fonts::Measure(text->font, text->bold, font, text->text());
          // Wrapped lines, with a word's slack on each.
          int lines = static_cast<int>(std::ceil(line.x * 1.15f / box.x));
          // A body 2 boxes wide counts as ceil(2.3) = 3 lines. A label may not wrap, so it is
          // checked without the slack and needs the height of one line.
          if (node.find("/Label") != std::string::npos) {
            EXPECT_LE(line.x, box.x) << "a button's label keeps to one line";
            lines = 1;
          }
          EXPECT_LE(lines * engine::Fonts::LineHeight(text->font, text->bold, font) * text->lineSpacing, box.y);
        }
        // The table names the labels, but the tap area is the node above: "Yes/Label" is cut at
        // the slash to "Yes" and that box is measured.
        for (const std::string& button : {p.texts[2].first, p.texts[3].first}) {
          std::string b = button.substr(0, button.find('/'));
          engine::Vec2 at = ui.Find(panel + b)->GetComponent<engine::RectTransform>()->size();
          EXPECT_GE(at.y * scale, 44) << b;
        }
        if (const char* dir = std::getenv("TREADFIRE_SHOT_DIR")) {
          EXPECT_TRUE(offscreen->SavePng(std::string(dir) + "/" + tag + ".png"));
        }
        // Taken down before the next one is shown, so that each popup is measured and shot without
        // the one before it.
        p.hide();
        game.RunFrames(1);
      }
    }
  }
}

}  // namespace
