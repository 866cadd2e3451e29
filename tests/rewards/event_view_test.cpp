// The event screens as a player sees them against the game's own server, at 1280x720,
// 960x540 and 960x720, in English and German. With TREADFIRE_SHOT_DIR set, every view is
// saved as a PNG.
#include <thread>

#include "engine/ui/ui_particles.h"
#include "rewards/events/event_info_popup.h"
#include "rewards/events/unclaimed_rewards_popup.h"
#include "rewards/leaderboard/leaderboard_popup.h"
#include "rewards/mailbox/mailbox_popup.h"
#include "tests/rewards/event_test_support.h"
#include "tests/support/screen_views.h"

namespace {

using namespace event_test;

class EventView : public EventTest {};

// Three sizes in two languages make six rounds of six shots, 36 views in all. Each round hides the
// screens it showed before the next begins, and a failed ASSERT ends the test with the remaining
// rounds undrawn.
TEST_F(EventView, TheEventScreensInBothLanguagesAtEverySize) {
  testing_support::ScreenViews views(game);
  for (testing_support::ScreenSize size : {testing_support::ScreenSize{1280, 720}, {960, 540}, {960, 720}})
    for (const char* language : {"en", "de"}) {
      views.Use(size, language);
      OpenEventScreen();
      views.Shot("event_menu");
      MenuController::ShowMenu<EventInfoPopup>();
      game.RunFrames(3);
      views.Shot("event_info");
      MenuController::HideMenu<EventInfoPopup>();
      MenuController::ShowMenu<LeaderboardPopup>();
      // A leaderboard from an earlier round may still be held, so the pointer alone does not prove
      // that the new answer is in; the fetching flag must be down too.
      ASSERT_TRUE(RunReal([] { return BackendManager::mostRecentLeaderboard && !BackendManager::fetchingLeaderboard; }));
      game.RunFrames(2);
      views.Shot("leaderboard");
      MenuController::HideMenu<LeaderboardPopup>();
      MenuController::ShowMenu<MailboxPopup>();
      ASSERT_TRUE(RunReal([] { return !BackendManager::fetchingMailbox; }));
      game.RunFrames(2);
      views.Shot("mailbox");
      MenuController::HideMenu<MailboxPopup>();
      UnclaimedRewardsPopup* popup = MenuController::ShowMenu<UnclaimedRewardsPopup>();
      ASSERT_NE(popup, nullptr);
      const ChallengeEvent& event = *BackendManager::eventData;
      // Both tracks must hold at least six rewards, since begin() + 6 on a shorter list is out of
      // range. The popup is filled by hand, so the view needs no player with rewards left over.
      std::vector<EventProgressReward> normal(event.progressRewards.begin(), event.progressRewards.begin() + 6);
      std::vector<EventProgressReward> vip(event.vipProgressRewards.begin(), event.vipProgressRewards.begin() + 6);
      popup->SetRewards(normal, vip);
      game.RunFrames(2);
      views.Shot("unclaimed_rewards");
      MenuController::HideMenu<UnclaimedRewardsPopup>();
      MenuController::HideMenu<EventMenu>();
      game.RunFrames(2);
      // Back from a won match: the sparks fly from the slot of the fourth win.
      EventRun::CurrentWins = 4;
      // Set while the event menu is hidden, so the next showing finds both the win count and the
      // request to animate it.
      EventRun::AnimateWin = true;
      EventMenu* menu = MenuController::ShowMenu<EventMenu>();
      // The shot needs living sparks; the later wait lets them die out and the run load before the
      // menu is hidden.
      ASSERT_TRUE(RunReal([menu] { return menu->progressMoveParticleSystem->isAlive(); }));
      game.RunSeconds(0.1);
      views.Shot("event_win");
      ASSERT_TRUE(RunReal([menu] { return !menu->progressMoveParticleSystem->isAlive() && !menu->IsLoadingRun(); }));
      MenuController::HideMenu<EventMenu>();
      game.RunFrames(2);
    }
}

}  // namespace
