// The analytics events of arena and event matches.
#include "core/types/shared_types.h"
#include "services/analytics/tank_analytics.h"

// Turns arena and event outcomes into named Record calls; the match result and the win count go
// out as text, the run totals as numbers, and an ended PvP match records nothing.
void TankAnalytics::PvpMatchEnded(GameMode, int) {}

void TankAnalytics::EventRunStarted(bool withGems) {
  Record("EventRunStarted", {{"BoughtWithGems", withGems}});
}

void TankAnalytics::EventMatchEnded(MatchResult result) {
  Record("EventMatchEnded", {{"Result", std::string(EnumName(result))}});
}

void TankAnalytics::EventWinCountReached(int wins) { Record("EventWins", {{"Count", std::to_string(wins)}}); }

void TankAnalytics::EventRunEnded(int wins, int losses) {
  Record("EventRunFinished", {{"Wins", wins}, {"Losses", losses}});
}
