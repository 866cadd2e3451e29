#include "rewards/register_rewards.h"

#include "core/player/player_data_manager.h"
#include "engine/render/sprite_property.h"
#include "engine/scene/templates.h"
#include "rewards/calendar/reward_calendar_popup.h"
#include "rewards/cards/card_element.h"
#include "rewards/chests/chest_popup.h"
#include "rewards/events/event_menu.h"
#include "rewards/leaderboard/leaderboard_popup.h"
#include "rewards/mailbox/mailbox_popup.h"
#include "rewards/reveal/new_card_popup.h"
#include "rewards/shop/out_of_currency_popup.h"
#include "rewards/shop/shop_menu.h"

namespace {
int outOfCurrencyLink = 0;
int chestReadyLink = 0;
}  // namespace

void RegisterRewardComponents() {
  MenuBase<ShopMenu>::Register("ShopMenu");
  OutOfCurrencyPopup::Register();
  CardElement::Register();
  RewardDay::Register();
  RewardCalendarPopup::Register();
  ChestPopup::Register();
  NewCardPopup::Register();
  MenuBase<MailboxPopup>::Register("MailboxPopup");
  MenuBase<LeaderboardPopup>::Register("LeaderboardPopup");
  MenuBase<EventMenu>::Register("EventMenu")
      .Property("defeatedSprite", [](EventMenu& m, const nlohmann::json& j, engine::PropertyContext& ctx) {
        m.defeatedSprite = engine::SpriteByName(j, ctx);
      }, engine::RefKind::Sprite)
      .Property("undefeatedSprite", [](EventMenu& m, const nlohmann::json& j, engine::PropertyContext& ctx) {
        m.undefeatedSprite = engine::SpriteByName(j, ctx);
      }, engine::RefKind::Sprite);

  PlayerDataManager::OnOutOfCurrency.Remove(outOfCurrencyLink);
  outOfCurrencyLink = PlayerDataManager::OnOutOfCurrency.Add([](CurrencyType c) { OutOfCurrencyPopup::ShowFor(c); });
  PlayerDataManager::OnChestReady.Remove(chestReadyLink);
  chestReadyLink = PlayerDataManager::OnChestReady.Add(&ChestPopup::ShowOpening);
}
