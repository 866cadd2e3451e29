// The revive offer at the player's death on the started game: the countdown at a fixed
// 60 frames a second, its hold while the shop or the out-of-currency popup is open, the
// gem path with enough and too few gems, and the video path through a channel host that
// answers ready and then success, failure, late or never.
#include <set>

#include "battle/gameover/game_end_menu.h"
#include "battle/hud/revive_popup.h"
#include "core/player/player_data_manager.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "rewards/shop/out_of_currency_popup.h"
#include "services/analytics/tank_analytics.h"
#include "services/sdk/scripted_channel_host.h"
#include "services/sdk/sdk.h"
#include "tests/battle/hud_test_support.h"

namespace {

using hud_test::StartedBattle;

class ReviveOffer : public StartedBattle {
 protected:
  void TearDown() override {
    // The host is global, so it is taken away even when a test stopped early, before the battle
    // itself is torn down.
    SDK::SetHost(nullptr);
    StartedBattle::TearDown();
  }
  // The player's tank is destroyed; true once the offer is up.
  void Die() {
    // Remembers the tank that dies, which Revived later compares with the current one. Begin must
    // have run, since there is no tank before it.
    first = tankGame->playerTankContainer.Get();
    first->CurrentHealth = 0;
    ASSERT_TRUE(game.RunUntil([] { return OfferOpen(); }, 30));
  }
  static bool OfferOpen() { return RevivePopup::instance && RevivePopup::instance->isActiveAndEnabled(); }
  static std::string Seconds() { return RevivePopup::instance->reviveSecondsText->text(); }
  // A different handle is not enough: it is also different when empty, between the wreck and the
  // new tank.
  bool Revived() const { return tankGame->playerTankContainer.Get() != first && tankGame->playerTankContainer; }
  static bool GameOverShown() { return GameEndMenu::instance && GameEndMenu::instance->isActiveAndEnabled(); }
  // The "countdown" sounds played so far (each plays on an object of its clip's name).
  int Countdowns() {
    // Identifiers are collected over all calls, so a sound whose object has since gone stays
    // counted, and one still playing is not counted twice. The generation tells a new object from
    // an older one in the same slot. A sound must still have its object when this is called, so
    // the tests call it as soon as a step begins.
    engine::Object::ForEachLive([this](engine::Object& o) {
      if (auto* g = dynamic_cast<engine::GameObject*>(&o); g && g->name() == "countdown") countdowns.insert({g->id().index, g->id().generation});
    });
    return static_cast<int>(countdowns.size());
  }

  TankContainer* first = nullptr;
  std::set<std::pair<uint32_t, uint32_t>> countdowns;
};

TEST_F(ReviveOffer, CountsFiveToOneOneSecondEachAndClosesAfterTheOfferTime) {
  // A fatal failure inside a helper only leaves the helper, so the wrapper is needed to stop the
  // test as well.
  ASSERT_NO_FATAL_FAILURE(Begin());
  Die();
  EXPECT_FALSE(ui.IsActive(Screen("RevivePopup/Panel/Buttons/Video"))) << "the stand-in host has no video";
  EXPECT_TRUE(ui.IsActive(Screen("RevivePopup/Panel/Buttons/Gems")));
  EXPECT_EQ(hud->canvasGroup()->alpha, 0) << "the HUD hides during the offer";
  struct Step {
    std::string text;
    int frame;
  };
  std::vector<Step> steps;
  std::vector<int> soundsAtStep;
  int frame = 0;
  // Notes a step whenever the shown text changes, together with the frame it began in. The limit
  // of 400 lies above the expected 300 frames and only keeps an offer that stays open from looping
  // forever.
  for (; OfferOpen() && frame < 400; ++frame) {
    if (steps.empty() || steps.back().text != Seconds()) {
      steps.push_back({Seconds(), frame});
      soundsAtStep.push_back(Countdowns());
    }
    game.RunFrames(1);
  }
  // Must stop the test on a wrong count, because the loop below indexes five entries.
  ASSERT_EQ(steps.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(steps[static_cast<size_t>(i)].text, std::to_string(5 - i));
    // At 60 frames a second the texts 5, 4, 3, 2 and 1 begin at frames 0, 60, 120, 180 and 240.
    EXPECT_EQ(steps[static_cast<size_t>(i)].frame, 60 * i) << "step " << i << " begins a whole second later";
    EXPECT_EQ(soundsAtStep[static_cast<size_t>(i)], i + 1) << "one countdown sound per step";
  }
  EXPECT_EQ(frame, 300) << "the offer closes after its five seconds";
  EXPECT_TRUE(tankGame->ReviveTried);
  EXPECT_FALSE(tankGame->ReviveUsed);
  ASSERT_TRUE(game.RunUntil(GameOverShown, 30)) << "the battle ends with the game-over screen";
  EXPECT_FALSE(Revived());
}

TEST_F(ReviveOffer, TooFewGemsOpenTheOutOfCurrencyPopupAndHoldTheCountdownAtItsFullLength) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  const int cost = TankGame::variables().reviveCost;
  // Adds the difference to whatever is owned, so the balance is exactly one gem short.
  PlayerDataManager::AddGems(cost - 1 - PlayerDataManager::GetGems());
  Die();
  // Lets the countdown run below 5 first, so the "5" seen later proves that it was set back and
  // not merely stopped.
  game.RunSeconds(2);
  ASSERT_TRUE(Press("RevivePopup/Panel/Buttons/Gems"));
  OutOfCurrencyPopup* popup = OutOfCurrencyPopup::instance.Get();
  ASSERT_TRUE(popup && popup->isActiveAndEnabled());
  EXPECT_EQ(PlayerDataManager::GetGems(), cost - 1) << "nothing is taken";
  game.RunSeconds(8);
  EXPECT_TRUE(OfferOpen()) << "held while the popup is open";
  EXPECT_EQ(Seconds(), "5");
  MenuController::HideMenu<OutOfCurrencyPopup>();
  game.RunSeconds(4.5);
  EXPECT_TRUE(OfferOpen()) << "it runs again from the full length";
  // 4.5 of the 5 seconds have passed and the remaining half is shown as 1; another 0.6 makes 5.1
  // and closes the offer.
  EXPECT_EQ(Seconds(), "1");
  game.RunSeconds(0.6);
  EXPECT_FALSE(OfferOpen());
  EXPECT_FALSE(tankGame->ReviveUsed);
}

TEST_F(ReviveOffer, ExactlyTheCostInGemsRevivesAndLeavesNone) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  // Cleared after the start of the battle, so only purchases made from here on are counted.
  TankAnalytics::recorded.clear();
  const int cost = TankGame::variables().reviveCost;
  // Brings the balance to exactly the cost, the lowest one that must still pay for the revive.
  PlayerDataManager::AddGems(cost - PlayerDataManager::GetGems());
  Die();
  ASSERT_TRUE(Press("RevivePopup/Panel/Buttons/Gems"));
  EXPECT_FALSE(OfferOpen());
  EXPECT_EQ(PlayerDataManager::GetGems(), 0);
  ASSERT_TRUE(game.RunUntil([this] { return Revived(); }, 30));
  EXPECT_TRUE(TankGame::Running);
  EXPECT_EQ(hud->canvasGroup()->alpha, 1) << "the HUD is back";
  int bought = 0;
  for (const auto& e : TankAnalytics::recorded)
    if (e.name == "BoughtWithPremiumCurrency" && e.Get("Product") == "revive") ++bought;
  EXPECT_EQ(bought, 1);

  // A second death (after the revive's healing second) offers nothing: the HUD stays
  // hidden 1.5 s of real time, then the battle ends.
  game.RunSeconds(1.2);
  tankGame->playerTankContainer->CurrentHealth = 0;
  game.RunFrames(3);
  EXPECT_FALSE(OfferOpen());
  EXPECT_EQ(hud->canvasGroup()->alpha, 0);
  // Together with the three frames above this is about 1.45 seconds, just short of the 1.5 the
  // ending waits.
  game.RunSeconds(1.4);
  EXPECT_FALSE(GameOverShown());
  ASSERT_TRUE(game.RunUntil(GameOverShown, 30));
}

TEST_F(ReviveOffer, TheVideoPathAsTheHostAnswers) {
  enum class Answer { Success, Failure, Late, Never };
  struct Case {
    const char* name;
    Answer answer;
    bool revived;
  };
  const Case cases[] = {
      {"success", Answer::Success, true},
      {"failure", Answer::Failure, false},
      {"success long after the offer time", Answer::Late, true},
      {"never, then the player closes the offer", Answer::Never, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::TestGame& g = game;
    // The fixture has already started the game for the first case; each later one restarts it so
    // that its single revive is available again.
    if (&c != &cases[0]) g.Restart();
    auto host = std::make_shared<ScriptedChannelHost>();
    // Set after the restart and before the battle begins, so the offer finds a host that has a
    // video and shows the button.
    SDK::SetHost(host);
    ASSERT_NO_FATAL_FAILURE(Begin());
    Die();
    ASSERT_TRUE(ui.IsActive(Screen("RevivePopup/Panel/Buttons/Video")));
    ASSERT_TRUE(Press("RevivePopup/Panel/Buttons/Video"));
    EXPECT_EQ(host->CountOf(MarReceive::SendAndroid::ShowRewardedVideo), 1);
    switch (c.answer) {
      case Answer::Success:
      case Answer::Failure:
        // The host answers with text: "1" for a video watched to its reward, "0" for a failed one.
        host->AnswerLastVideo(c.answer == Answer::Success ? "1" : "0");
        break;
      case Answer::Late:
        // More than twice the offer's five seconds, so only a held countdown can still be open.
        game.RunSeconds(12);
        EXPECT_TRUE(OfferOpen()) << "the countdown holds while the video is shown";
        host->AnswerLastVideo("1");
        break;
      case Answer::Never:
        game.RunSeconds(7);
        EXPECT_TRUE(OfferOpen());
        ASSERT_TRUE(Press("RevivePopup/Panel/Close"));
        game.RunFrames(2);
        // The player has already closed the offer, so this success must no longer bring the tank
        // back.
        host->AnswerLastVideo("1");  // after the battle decided
        break;
    }
    EXPECT_FALSE(OfferOpen());
    if (c.revived) {
      EXPECT_TRUE(game.RunUntil([this] { return Revived(); }, 30));
    } else {
      EXPECT_TRUE(game.RunUntil(GameOverShown, 30));
      EXPECT_FALSE(Revived());
    }
    // Ends a revived battle, which would otherwise still be running when the next case restarts
    // the game.
    TankGame::Running = false;
    SDK::SetHost(nullptr);
  }
}

TEST_F(ReviveOffer, AnAdventureBossDeathOffersNothing) {
  ASSERT_NO_FATAL_FAILURE(Begin());
  // Starts the end-of-game handlers directly while the tank is alive. They must finish without
  // waiting, so the routine is already over when StartRoutine returns.
  engine::RoutineHandle end = tankGame->StartRoutine(TankGame::OnGameEnd.Invoke(tankGame, GameMode::Adventure));
  EXPECT_FALSE(end.IsRunning()) << "the player is alive: only the boss-end music";
  EXPECT_FALSE(OfferOpen());
  EXPECT_EQ(hud->canvasGroup()->alpha, 1);
  EXPECT_FALSE(tankGame->ReviveTried);
}

}  // namespace

