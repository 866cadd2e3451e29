// The main menu's chest buttons on a started game: the progress chests' bar, ready mark
// and count, their attention loops started once and again on every enabling, the shake's
// range, the video chest's countdown and its "Free", and the presses that open chests.
#include <algorithm>

#include "core/catalogue/variables.h"
#include "core/currency/animated_currency_controller.h"
#include "core/helpers/date_time.h"
#include "core/save/tank_prefs.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "menus/main/chest_buttons.h"
#include "rewards/chests/chest_popup.h"
#include "services/sdk/pelmar_ad_manager.h"
#include "tests/menus/loading_test_support.h"

namespace {

using namespace loading_test;

// Checks the main menu's chest buttons on the live menu. For the progress chests a test writes
// points to the stored prefs, has the menu update itself, then reads the buttons' nodes and
// counters; the screen is not expected to follow the points before that update. The video chest
// goes by the game's clock instead, which the test sets by hand. The shake angle and the waiting
// text come from static functions, so they are also checked on their own.
constexpr const char* kChests = "Menu/MenuCanvas/Container/MainMenu/Chests/";

class ChestButtonTest : public LoadingTest {
 protected:
  MainMenu& Menu() { return *MenuController::GetMenu<MainMenu>(); }
  ProgressChestButton& Chest(ChestProgressionType type) {
    return type == ChestProgressionType::Pvp ? *Menu().pvpChest : *Menu().adventureChest;
  }
  static int Needed(ChestProgressionType type) { return Variables::instance().GetChestPointsNeeded(type); }
  static void SetPoints(ChestProgressionType type, int points) {
    // The key has to be the one the game reads progress from, such as chestProgressPvp. Any type
    // other than Pvp is written as Adventure.
    TankPrefs::SetInt(std::string("chestProgress") + (type == ChestProgressionType::Pvp ? "Pvp" : "Adventure"), points);
  }
};

TEST_F(ChestButtonTest, AProgressChestShowsItsBarUntilFullThenTheReadyLookAndHowManyAreReady) {
  for (ChestProgressionType type : {ChestProgressionType::Pvp, ChestProgressionType::Adventure}) {
    SCOPED_TRACE(static_cast<int>(type));
    ProgressChestButton& chest = Chest(type);
    const int need = Needed(type);
    // If one point were enough, need - 1 would be the empty chest and need + 1 would already be
    // two chests, so the rows below would no longer be separate cases.
    ASSERT_GT(need, 1);
    struct Case {
      int points;
      bool bar, ready;
      const char* readyCount;
      int loopStarts;  // in all, since the first case
    };
    // The rows build on each other and must stay in this order. The loops start only on the change
    // from not full to full, so going from one ready chest to two adds no start, while dropping to
    // need - 1 and filling up again adds one.
    const Case cases[] = {
        {0, true, false, "0", 0},
        {need - 1, true, false, "0", 0},  // 0.9..: the bar, no ready mark
        {need, false, true, "1", 1},      // full: the loops start once
        {need + 1, false, true, "1", 1},  // still full: not started again
        {2 * need, false, true, "2", 1},  // points for two chests
        {need - 1, true, false, "0", 1},
        {need, false, true, "1", 2},      // full again: started again
    };
    // The button may have started its loops before this point, so only the starts from here on are
    // counted.
    int startsBefore = chest.loopStarts();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.points);
      SetPoints(type, c.points);
      Menu().UpdatePlayMenu(true);
      EXPECT_EQ(chest.progressImage->gameObject().activeSelf(), c.bar);
      EXPECT_FLOAT_EQ(chest.progressImage->fillAmount(), std::min(1.0f, static_cast<float>(c.points) / need));
      EXPECT_EQ(chest.progressFull->activeSelf(), c.ready);
      EXPECT_EQ(chest.openableIcon->activeSelf(), c.ready);
      EXPECT_EQ(chest.openableText->text(), c.readyCount);
      EXPECT_EQ(chest.progressText->Shown(), std::to_string(c.points) + "/" + std::to_string(need));
      EXPECT_EQ(chest.loopStarts() - startsBefore, c.loopStarts);
    }
    // Disabled and enabled again while openable: both loops start again.
    chest.gameObject().SetActive(false);
    chest.gameObject().SetActive(true);
    // Two starts come from the table and the third from enabling, as the last row left the chest
    // full.
    EXPECT_EQ(chest.loopStarts() - startsBefore, 3);
  }
}

TEST_F(ChestButtonTest, TheShakeSwingsBetweenMinusSevenAndThreeAndAHalfDegrees) {
  float low = 0, high = 0;
  // Steps of a thousandth of the shake come close enough to both extremes for the tolerance of
  // 0.05.
  for (int i = 0; i <= 1000; ++i) {
    float a = ChestButtonLoops::ShakeAngle(i / 1000.0f);
    low = std::min(low, a);
    high = std::max(high, a);
  }
  EXPECT_NEAR(low, -7, 0.05f);
  EXPECT_NEAR(high, 3.5f, 0.05f);
  EXPECT_FLOAT_EQ(ChestButtonLoops::ShakeAngle(0), -7);

  // The live button: it turns while full, rests between shakes, and stays within range.
  SetPoints(ChestProgressionType::Pvp, Needed(ChestProgressionType::Pvp));
  Menu().UpdatePlayMenu(true);
  engine::Transform& button = Chest(ChestProgressionType::Pvp).button->transform();
  float seenLow = 0, seenHigh = 0;
  int resting = 0;
  // Seven seconds at 60 frames each hold more than one full round of a 1 s shake and a 5 s rest.
  // The rest alone gives about 300 still frames, well above the 240 asked for below.
  for (int frame = 0; frame < 60 * 7; ++frame) {
    game.RunFrames(1);
    // The rotation is read as a signed angle, so that 353 degrees counts as -7 and can be compared
    // with the range.
    float a = engine::Mathf::DeltaAngle(0, button.localRotation());
    seenLow = std::min(seenLow, a);
    seenHigh = std::max(seenHigh, a);
    if (a == 0) ++resting;
  }
  EXPECT_GE(seenLow, -7.01f);
  EXPECT_LE(seenHigh, 3.51f);
  // Single frames can step over the exact peaks, so the live button only has to come near them.
  EXPECT_LT(seenLow, -5);
  EXPECT_GT(seenHigh, 2.5f);
  EXPECT_GT(resting, 60 * 4) << "5 s of rest after each 1 s shake";
}

TEST(VideoChestWait, ReadsMinutesAndSecondsAndHoursFromAnHourOn) {
  struct Case {
    double seconds;
    const char* shown;
  };
  // Fractions of a second are cut off, so 59.9 reads 00:59. From 3600 on the hours appear without
  // a leading zero, and 36061 s is 10 hours, 1 minute and 1 second.
  for (const Case& c : {Case{65, "01:05"}, Case{60, "01:00"}, Case{59.9, "00:59"}, Case{1800, "30:00"},
                        Case{3599, "59:59"}, Case{3600, "1:00:00"}, Case{3900, "1:05:00"}, Case{36000 + 61, "10:01:01"}})
    EXPECT_EQ(VideoChestButton::FormatWait(TimeSpan::FromSeconds(c.seconds)), c.shown) << c.seconds;
}

TEST_F(ChestButtonTest, TheVideoChestCountsDownToItsNextOpenTimeThenReadsFree) {
  VideoChestButton& video = *Menu().videoChest;
  video.gameObject().SetActive(true);
  PelmarAdManager* ads = PelmarAdManager::Instance();
  ASSERT_NE(ads, nullptr);
  game.RunFrames(2);
  EXPECT_EQ(video.timeText->text(), "Free") << "no video watched yet";
  EXPECT_TRUE(video.openable);

  ads->SetVideoChestNextOpenTime();  // a video was just watched: the cool-down starts
  const int64_t now = game.clock().UtcNowMs();
  struct Case {
    int64_t secondsLater;
    const char* shown;
    bool openable;
  };
  const int64_t coolDown = ads->video_chest_inter_time;
  // The times are seconds since the video was watched: 65 s before the end of the cool-down reads
  // 01:05, and the chest can be opened at the very moment the wait reaches zero.
  for (const Case& c : {Case{0, "30:00", false}, Case{coolDown - 65, "01:05", false}, Case{coolDown - 60, "01:00", false},
                        Case{coolDown, "Free", true}}) {
    SCOPED_TRACE(c.shown);
    game.RunFrames(2);  // its physics steps read the clock too
    // Each time is set from the same start and not added to the last one, so the cases do not
    // build up.
    game.clock().SetUtcMs(now + c.secondsLater * 1000);
    video.UpdateTimer();  // the next physics step's reading, at exactly that time
    EXPECT_EQ(video.timeText->text(), c.shown);
    EXPECT_EQ(video.openable, c.openable);
  }
}

TEST_F(ChestButtonTest, PressingAFullChestOpensItsChestAndAnEmptyOneDoesNothing) {
  auto popup = [] { return MenuController::GetMenu<ChestPopup>(); };
  const ChestProgressionType type = ChestProgressionType::Adventure;
  SetPoints(type, Needed(type) - 1);
  Menu().UpdatePlayMenu(true);
  ASSERT_TRUE(ui.Press(std::string(kChests) + "AdventureChest/Button"));
  EXPECT_FALSE(popup()->isActiveAndEnabled()) << "not full: nothing opens";
  EXPECT_EQ(PlayerDataManager::GetChestProgress(type), Needed(type) - 1);

  // Two points beyond a full chest tell the outcomes apart: 2 are left when one chest's worth is
  // taken, while clearing the progress would leave 0.
  SetPoints(type, Needed(type) + 2);
  Menu().UpdatePlayMenu(true);
  // Asked before the press, because the press opens this chest and the one after it may have
  // another rarity.
  Rarity next = PlayerDataManager::GetNextChestRarity(type);
  ASSERT_TRUE(ui.Press(std::string(kChests) + "AdventureChest/Button"));
  ASSERT_TRUE(popup()->isActiveAndEnabled());
  EXPECT_EQ(popup()->currentRarity, next);
  EXPECT_TRUE(popup()->ShowOpenAnother);
  EXPECT_EQ(PlayerDataManager::GetChestProgress(type), 2) << "one chest's points are taken";
  EXPECT_TRUE(Chest(type).progressImage->gameObject().activeSelf()) << "the hub is refreshed";
  MenuController::HideMenu<ChestPopup>();
}

}  // namespace
