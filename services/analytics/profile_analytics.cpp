/*
 * Subscribes TankAnalytics to the profile's events and stores an undo step for each subscription.
 * LinkProfileAnalytics runs the old undo steps before linking again, so a repeated call does not
 * record an event twice.
 */
#include "services/analytics/profile_analytics.h"

#include <vector>

#include "core/player/profile_events.h"
#include "services/analytics/tank_analytics.h"

namespace {

std::vector<std::function<void()>> unlinks;

template <typename Event, typename Handler>
void Link(Event& event, Handler handler) {
  int token = event.Add(handler);
  // The event is held by reference and must outlive this entry; the token tells Remove which
  // handler to drop.
  unlinks.push_back([&event, token] { event.Remove(token); });
}

TankAnalytics::AttributionEvent AttributionOf(ProfileEvents::Milestone milestone) {
  switch (milestone) {
    case ProfileEvents::Milestone::FirstOpen: return TankAnalytics::AttributionEvent::FirstOpen;
    case ProfileEvents::Milestone::CoinsSpent: return TankAnalytics::AttributionEvent::CoinsSpent;
    case ProfileEvents::Milestone::GemsSpent: return TankAnalytics::AttributionEvent::GemsSpent;
    // Shares the final return, which also covers values outside the enumeration.
    case ProfileEvents::Milestone::TankUpgraded: break;
  }
  return TankAnalytics::AttributionEvent::TankUpgraded;
}

}  // namespace

void LinkProfileAnalytics() {
  // Clearing the list alone would lose the tokens and leave the old handlers attached.
  for (auto& unlink : unlinks) unlink();
  unlinks.clear();
  Link(ProfileEvents::OnBoughtWithCoins, &TankAnalytics::BoughtWithSoftCurrency);
  Link(ProfileEvents::OnBoosterUpgraded, &TankAnalytics::BoosterUpgraded);
  Link(ProfileEvents::OnBoosterCardsRewarded, &TankAnalytics::BoosterCardsRewarded);
  Link(ProfileEvents::OnTankLeveledUp, &TankAnalytics::LeveledUpTank);
  Link(ProfileEvents::OnDailyReward, &TankAnalytics::DailyReward);
  Link(ProfileEvents::OnMilestone, [](ProfileEvents::Milestone milestone, std::optional<int> value) {
    TankAnalytics::NewAttributionEvent(AttributionOf(milestone), value);
  });
}
