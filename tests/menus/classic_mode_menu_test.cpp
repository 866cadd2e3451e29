// The classic-mode menu on a started game: each level's locked and open looks, the
// purchase from either of a locked level's buttons, too few coins, choosing a level, the
// boss rush's free and paid entries, and a paid entry that stays free until its battle
// begins.
#include <algorithm>

#include "battle/controller/tank_game.h"
#include "core/catalogue/variables.h"
#include "core/save/tank_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "menus/classic/classic_mode_menu.h"
#include "menus/garage/garage_menu.h"
#include "rewards/shop/out_of_currency_popup.h"
#include "services/backend/cloud_sync.h"
#include "services/sdk/pelmar_ad_client.h"
#include "tests/menus/loading_test_support.h"

namespace {

using namespace loading_test;
using PDM = PlayerDataManager;

constexpr const char* kMenu = "Menu/MenuCanvas/Container/ClassicModeMenu/Grid/";
// The position in this array is the level's index elsewhere in these tests: kLevels[i] goes with
// Variables::levels[i] and, from 1 on, with the save key "level<i>Unlocked". Reordering the names
// would check one level's button against another's price.
const char* const kLevels[] = {"MidsummerSiege", "WinterWar", "Desert", "Jungle", "Moon"};
// Without a node the path names the level's own button, so Level(2) ends in "Grid/Desert" and
// Level(2, "Unlock") in "Grid/Desert/Unlock".
std::string Level(int i, const std::string& node = "") {
  return std::string(kMenu) + kLevels[i] + (node.empty() ? "" : "/" + node);
}

void SetCoins(int coins) { TankPrefs::SetInt("coins", coins); }

// A menu that cannot be found counts as not shown, so a test may ask about a popup before it has
// ever been opened.
template <typename T>
bool IsShown() {
  T* t = MenuController::GetMenu<T>();
  return t && t->isActiveAndEnabled();
}

class ClassicTest : public LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function. Without this check the
    // presses below would go to a game that may not have started.
    if (HasFatalFailure()) return;
    // SelectedGameMode is static and outlives the test, so it is kept here and put back in
    // TearDown.
    mode_ = PDM::SelectedGameMode;
    // Levels 1 to 4 are locked before the menu opens, so that it draws them locked. Level 0 is
    // left alone, because the tests treat it as open.
    for (int i = 1; i < 5; ++i) TankPrefs::SetInt("level" + std::to_string(i) + "Unlocked", 0);
    ASSERT_TRUE(ui.Press("Menu/MenuCanvas/Container/MainMenu/Grid/PlayClassic/Button"));
    ASSERT_TRUE(IsShown<ClassicModeMenu>());
    game.RunFrames(2);
  }
  void TearDown() override { PDM::SelectedGameMode = mode_; }
  static int Price(int i) { return Variables::instance().levels[static_cast<size_t>(i)].price; }
  ClassicModeButton& Button(int i) { return *ui.Find(Level(i))->GetComponent<ClassicModeButton>(); }
  // The key's value in the newer of the two main save files.
  static int SavedOnDisk(const std::string& key) {
    // Taking the larger value finds an unlock flag that went from 0 to 1 in whichever file
    // received the write. A file without the key counts as 0.
    int best = 0;
    for (const std::string& file : {TankPrefs::SavePath, TankPrefs::SavePathAlt})
      best = std::max(best, TankPrefs::SaveData::FromFile(file).dataDictionary.GetInt(key, 0));
    return best;
  }
  GameMode mode_ = GameMode::Adventure;
};

TEST_F(ClassicTest, EachLevelShowsItsPriceWhileLockedAndItsBestScoreAndMultiplierOnceOpen) {
  PDM::SetLeaderboardScore(LeaderboardID::MidsummerSiege, 4321);
  // SetUp has already opened the menu, so the button must be refreshed to pick up the score set
  // after that.
  Button(0).Refresh();
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(kLevels[i]);
    bool locked = i > 0;
    EXPECT_EQ(ui.IsActive(Level(i, "Unlock")), locked);
    EXPECT_EQ(ui.IsActive(Level(i, "Score")), !locked);
    if (locked) { EXPECT_EQ(ui.Text(Level(i, "Unlock/Price")), std::to_string(Price(i))); }
    std::string multiplier = std::to_string(Variables::instance().levels[static_cast<size_t>(i)].coinsPerScore) + "X";
    // The label is searched for the multiplier rather than compared whole, so other text around it
    // does not matter.
    EXPECT_NE(ui.Text(Level(i, "Multiplier")).find(multiplier), std::string::npos) << ui.Text(Level(i, "Multiplier"));
  }
  EXPECT_EQ(ui.Text(Level(0, "Score")), "4321");
}

TEST_F(ClassicTest, ALockedLevelIsBoughtFromEitherButtonTakingThePriceSavingPostingAndShowingTheScore) {
  struct Case {
    int level;
    bool fromLevelButton;
  };
  const Case cases[] = {{1, false}, {2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // The 7 coins above the price make the remainder exact: a price taken twice, or not at all,
    // could not leave 7.
    SetCoins(Price(c.level) + 7);
    if (c.fromLevelButton) ASSERT_TRUE(ui.Press(Level(c.level)));
    else ASSERT_TRUE(ui.Press(Level(c.level, "Unlock")));
    EXPECT_EQ(PDM::GetCoins(), 7) << "the price is taken";
    EXPECT_FALSE(PDM::LevelLocked(c.level));
    EXPECT_EQ(SavedOnDisk("level" + std::to_string(c.level) + "Unlocked"), 1) << "saved at once";
    // The send may already have finished by the time of this check, so either state passes.
    EXPECT_TRUE(CloudSync::cloudSendPending || CloudSync::CloudSyncComplete) << "the cloud copy is sent";
    EXPECT_TRUE(IsShown<ClassicModeMenu>()) << "the purchase does not choose the level";
    game.RunSeconds(1.0);  // the unlock animation
    EXPECT_FALSE(ui.IsActive(Level(c.level, "Unlock")));
    EXPECT_TRUE(ui.IsActive(Level(c.level, "Score")));
    // The score must have faded in completely, not merely be active at a low alpha.
    EXPECT_FLOAT_EQ(ui.Find(Level(c.level, "Score"))->GetComponent<engine::CanvasGroup>()->alpha, 1);
  }
  // The bought level can be chosen.
  ASSERT_TRUE(ui.Press(Level(2)));
  // The same button that bought level 2 in the second case now selects it, because the level is no
  // longer locked.
  EXPECT_EQ(PDM::SelectedGameMode, GameMode::Classic);
  EXPECT_EQ(PDM::GetSelectedLevel(GameMode::Classic), 2);
  EXPECT_TRUE(IsShown<GarageMenu>());
  EXPECT_FALSE(IsShown<ClassicModeMenu>());
}

TEST_F(ClassicTest, TooFewCoinsShowTheOutOfCoinsPopupAndLeaveTheBalanceAndTheButtonUsable) {
  // One coin short is the edge of the price check: a balance equal to the price would be enough.
  SetCoins(Price(3) - 1);
  ASSERT_TRUE(ui.Press(Level(3, "Unlock")));
  EXPECT_TRUE(IsShown<OutOfCurrencyPopup>());
  EXPECT_EQ(PDM::GetCoins(), Price(3) - 1);
  EXPECT_TRUE(PDM::LevelLocked(3));
  EXPECT_TRUE(Button(3).unlockButton->interactable);
  MenuController::HideMenu<OutOfCurrencyPopup>();
  game.RunFrames(2);
  EXPECT_TRUE(IsShown<ClassicModeMenu>());
}

TEST_F(ClassicTest, AnOpenLevelIsChosenForAClassicBattle) {
  ASSERT_TRUE(ui.Press(Level(0)));
  EXPECT_EQ(PDM::SelectedGameMode, GameMode::Classic);
  EXPECT_EQ(PDM::GetSelectedLevel(GameMode::Classic), 0);
  EXPECT_TRUE(IsShown<GarageMenu>());
}

TEST_F(ClassicTest, APaidBossRushStaysFreeUntilItsBattleBeginsItsFirstWave) {
  const std::string entry = std::string(kMenu) + "BossRush/";
  const TransactionCost cost = Variables::instance().bossRushCost;
  TankPrefs::SetInt("isNextBossRushFree", 0);
  // The entry was drawn when SetUp opened the menu, so the cleared flag shows only after this
  // refresh.
  ClassicModeMenu::instance->RefreshBossRush();
  EXPECT_TRUE(ui.IsActive(entry + "Pay"));
  EXPECT_FALSE(ui.IsActive(entry + "Free"));

  // Too few gems: the popup, nothing else.
  TankPrefs::SetInt("gems", cost.amount - 1);
  ASSERT_TRUE(ui.Press(entry + "Pay/Buy"));
  EXPECT_TRUE(IsShown<OutOfCurrencyPopup>());
  EXPECT_EQ(PDM::GetGems(), cost.amount - 1);
  EXPECT_FALSE(PDM::IsNextBossRushFree());
  MenuController::HideMenu<OutOfCurrencyPopup>();
  game.RunFrames(2);

  // Paid: the gems go, the entry turns free, the garage opens.
  TankPrefs::SetInt("gems", cost.amount + 3);
  ASSERT_TRUE(ui.Press(entry + "Pay/Buy"));
  EXPECT_EQ(PDM::GetGems(), 3);
  EXPECT_TRUE(PDM::IsNextBossRushFree());
  EXPECT_EQ(PDM::SelectedGameMode, GameMode::BossRush);
  EXPECT_TRUE(IsShown<GarageMenu>());
  ASSERT_FALSE(PelmarAdClient::Instance()->recent.empty());

  // Backing out of the garage keeps it free: the next press costs nothing.
  MenuController::HideMenu<GarageMenu>();
  MenuController::ShowMenu<ClassicModeMenu>();
  game.RunFrames(2);
  EXPECT_TRUE(ui.IsActive(entry + "Free"));
  ASSERT_TRUE(ui.Press(entry + "Free/Button"));
  EXPECT_EQ(PDM::GetGems(), 3);
  ASSERT_TRUE(IsShown<GarageMenu>());

  // Playing it: the battle's first wave makes the next one paid again.
  ASSERT_TRUE(ui.Press(kGaragePlay));
  // Both conditions are polled together, and reaching the limit of 1800 without them fails the
  // test.
  ASSERT_TRUE(game.RunUntil([] { return BattleStarted() && !PDM::IsNextBossRushFree(); }, 1800));
}

}  // namespace
