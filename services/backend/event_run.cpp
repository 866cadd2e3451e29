/*
 * Overwrites the shared run counters from a server reply or zeroes them; only a reply raises
 * OnRunChanged, once all five counters are in place.
 */
#include "services/backend/event_run.h"

#include "services/messages/messages.h"

void EventRun::HandleActiveRun(const FetchActiveRunResponse& response) {
  CurrentWins = response.winCount;
  CurrentLosses = response.lossCount;
  HighestWins = response.rewardsClaimed;
  VipHighestWins = response.vipRewardsClaimed;
  CurrentWinStreak = response.winStreak;
  OnRunChanged();
}

void EventRun::ResetRun() {
  CurrentWins = CurrentLosses = CurrentWinStreak = HighestWins = VipHighestWins = 0;
  AnimateWin = AnimateDefeat = false;
}
