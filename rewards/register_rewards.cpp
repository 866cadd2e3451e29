/*
 * Registers the component types of the reward screens and connects the game's events to them. Each
 * event subscription is removed by its stored link before it is added again, so repeated calls
 * leave one listener per event.
 */
#include "rewards/register_rewards.h"

#include "core/player/player_data_manager.h"
#include "engine/scene/templates.h"
#include "rewards/calendar/reward_calendar_popup.h"
#include "rewards/cards/card_element.h"
#include "rewards/chests/chest_popup.h"
#include "rewards/events/event_info_popup.h"
#include "rewards/events/event_menu.h"
#include "rewards/events/event_reward_track.h"
#include "rewards/events/unclaimed_rewards_popup.h"
#include "rewards/leaderboard/leaderboard_popup.h"
#include "rewards/mailbox/mailbox_popup.h"
#include "rewards/reveal/new_card_popup.h"
#include "rewards/shop/out_of_currency_popup.h"
#include "rewards/shop/shop_menu.h"
#include "services/backend/backend_manager.h"

namespace {
// Links returned by Add, kept between calls so that the next call can remove its own earlier
// listener. They are 0 until the first call has run.
int outOfCurrencyLink = 0;
int chestReadyLink = 0;
int activeRunLink = 0;
}  // namespace

void RegisterRewardComponents() {
  MenuBase<ShopMenu>::Register("ShopMenu");
  OutOfCurrencyPopup::Register();
  CardElement::Register();
  RewardDay::Register();
  RewardCalendarPopup::Register();
  ChestPopup::Register();
  NewCardPopup::Register();
  MailboxElement::Register();
  MailboxPopup::Register();
  LeaderboardEntryElement::Register();
  LeaderboardPopup::Register();
  EventRewardElement::Register();
  EventRewardContainer::Register();
  EventMenu::Register();
  EventInfoPopup::Register();
  EventEndRewards::Register();
  UnclaimedRewardsPopup::Register();

  // The event run answers the server's run replies and tells the opponent request its counts.
  BackendManager::OnActiveRun.Remove(activeRunLink);
  // Without the removal above, a second registration would make one server reply run the handler
  // twice.
  activeRunLink = BackendManager::OnActiveRun.Add(&EventRun::HandleActiveRun);
  // A plain assignment, so a repeated call just replaces it and needs no link. The counts are read
  // when the function is called, not now.
  BackendManager::CurrentEventRun = [] { return BackendManager::EventRunCounts{EventRun::CurrentWins, EventRun::CurrentLosses}; };
  PlayerDataManager::OnOutOfCurrency.Remove(outOfCurrencyLink);
  outOfCurrencyLink = PlayerDataManager::OnOutOfCurrency.Add([](CurrencyType c) { OutOfCurrencyPopup::ShowFor(c); });
  PlayerDataManager::OnChestReady.Remove(chestReadyLink);
  chestReadyLink = PlayerDataManager::OnChestReady.Add(&ChestPopup::ShowOpening);
}
