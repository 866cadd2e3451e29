#include "services/backend/event_run.h"

#include "services/messages/messages.h"

void EventRun::HandleActiveRun(const FetchActiveRunResponse& response) {
  CurrentWins = response.winCount;
  CurrentLosses = response.lossCount;
  RewardsClaimed = response.rewardsClaimed;
  CurrentWinStreak = response.winStreak;
}

void EventRun::ResetRun() {
  CurrentWins = CurrentLosses = CurrentWinStreak = HighestWins = VipHighestWins = RewardsClaimed = 0;
  AnimateWin = AnimateDefeat = false;
}
