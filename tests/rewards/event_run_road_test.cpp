// A whole event run in a started game against its own embedded server: the main menu's
// event button opens the event screen, play goes to the garage with the event opponent
// asked for, the run's results reach the server as the battle posts them, and on the
// next entry the end-of-run offer comes; its claim credits the rewards, opens the chests
// and ends on the leaderboard, where the player has a place.
#include <thread>

#include "core/player/player_data_manager.h"
#include "engine/ui/button.h"
#include "menus/garage/garage_menu.h"
#include "rewards/chests/chest_popup.h"
#include "rewards/events/unclaimed_rewards_popup.h"
#include "rewards/leaderboard/leaderboard_popup.h"
#include "tests/rewards/event_test_support.h"

namespace {

using namespace event_test;
using PDM = PlayerDataManager;

class EventRunRoad : public EventTest {};

TEST_F(EventRunRoad, FromTheMainMenusEventButtonToTheEndClaimAndTheLeaderboard) {
  BackendManager::FetchEventData(EventTimeType::Current, nullptr);
  ASSERT_TRUE(RunReal([] { return BackendManager::eventData != nullptr && BackendManager::IsEventActive(); }));
  if (MainMenu* main = MenuController::GetMenu<MainMenu>()) main->UpdatePlayMenu(true);
  game.RunFrames(2);
  ASSERT_TRUE(ui.Press(Path("MainMenu", "Event/EventButton")));
  ASSERT_TRUE(Up<EventMenu>());
  EventMenu* menu = EventMenu::instance.Get();
  ASSERT_TRUE(RunReal([menu] { return menu->rewardsSet && !menu->IsLoadingRun() && BackendManager::activeRunFetched; }));
  EXPECT_EQ(EventRun::CurrentWins + EventRun::CurrentLosses, 0) << "a fresh player's first run";

  ASSERT_TRUE(ui.Press(Path("EventMenu", "Content/Buttons/Play")));
  EXPECT_TRUE(Up<GarageMenu>());
  EXPECT_EQ(PDM::SelectedGameMode, GameMode::Event);
  ASSERT_TRUE(RunReal([] { return !BackendManager::IsRequestingChallenge; }));
  EXPECT_TRUE(PDM::ArenaMatchData || PDM::ArenaMultiMatchData) << "the server sent the event's opponents";
  MenuController::HideMenu<GarageMenu>();

  // Three wins and three losses, posted as the battle posts each result.
  for (MatchResult r : {MatchResult::Win, MatchResult::Win, MatchResult::Win, MatchResult::Loss, MatchResult::Loss,
                        MatchResult::Loss}) {
    ChallengeStripped record;
    record.name = "Road";
    record.isVip = true;
    bool answered = false;
    BackendManager::PostEventMatchResult(r, record, [&answered](const PostEventResultResponse& reply) {
      if (reply.error == BackendError::Ok) EventRun::HandleActiveRun(reply);
      answered = true;
    });
    ASSERT_TRUE(RunReal([&answered] { return answered; }));
  }
  EXPECT_EQ(EventRun::CurrentWins, 3);
  EXPECT_EQ(EventRun::CurrentLosses, 3);
  EXPECT_EQ(EventRun::HighestWins, 3) << "the rewards up to 3 wins went to the mailbox";

  // Entering again: the run is over, so the offer of its rewards comes.
  MenuController::HideMenu<EventMenu>();
  game.RunFrames(1);
  MenuController::ShowMenu<EventMenu>();
  ASSERT_TRUE(RunReal([] { return Up<UnclaimedRewardsPopup>(); }));
  UnclaimedRewardsPopup* offer = UnclaimedRewardsPopup::instance.Get();
  EXPECT_EQ(offer->normalCoinRewards->TotalAmount, 50);
  EXPECT_EQ(offer->vipCoinRewards->TotalAmount, 100);
  EXPECT_TRUE(menu->buyButton->gameObject().activeSelf()) << "new run in place of play";
  EXPECT_FALSE(menu->playButton->gameObject().activeSelf());

  int coins = PDM::GetCoins();
  ASSERT_TRUE(ui.Press(Path("UnclaimedRewardsPopup", "Panel/Claim")));
  ASSERT_TRUE(RunReal([] { return !Up<UnclaimedRewardsPopup>(); }));
  EXPECT_GE(PDM::GetCoins(), coins + 150);
  // The two chests open one after the other; the player taps through each.
  for (int taps = 0; taps < 200 && (Up<ChestPopup>() || PDM::IsOpeningChestQueue()); ++taps) {
    if (Up<ChestPopup>()) ui.Press(Path("ChestPopup", "Background"));
    game.RunSeconds(0.3);
  }
  EXPECT_FALSE(PDM::IsOpeningChestQueue());
  ASSERT_TRUE(RunReal([] { return Up<LeaderboardPopup>(); }, 30));
  ASSERT_TRUE(RunReal([] { return BackendManager::mostRecentLeaderboard && !BackendManager::fetchingLeaderboard; }));
  game.RunFrames(3);
  EXPECT_GT(BackendManager::mostRecentLeaderboard->selfPosition, 0) << "the player ranks among the starters";
  EXPECT_TRUE(LeaderboardPopup::instance->elementDataSet);

  // The rewards are claimed on the server: the mailbox holds none of them and a second
  // claim is refused.
  std::optional<BackendError> again;
  BackendManager::ClaimProgressRewards([&again](const ClaimEventRewardsResponse& r) { again = r.error; });
  ASSERT_TRUE(RunReal([&again] { return again.has_value(); }));
  EXPECT_EQ(*again, BackendError::DataNotFound);
}

}  // namespace
