#include "rewards/events/event_menu.h"

#include "services/messages/messages.h"

void EventMenu::HandleActiveRun(const FetchActiveRunResponse& response) {
  CurrentWins = response.winCount;
  CurrentLosses = response.lossCount;
  RewardsClaimed = response.rewardsClaimed;
  CurrentWinStreak = response.winStreak;
}

void EventMenu::ResetRun() {
  CurrentWins = CurrentLosses = CurrentWinStreak = HighestWins = VipHighestWins = RewardsClaimed = 0;
  AnimateWin = AnimateDefeat = false;
}
