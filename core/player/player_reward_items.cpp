// Crediting one reward of a claimed mail. The reward's numbers come from the server: a
// chest of no known rarity is refused; an implausible number of chests is clamped, never
// dropped, since the server already counts them as claimed.
#include "core/player/player_data_manager.h"
#include "engine/core/log.h"
#include "services/messages/event_records.h"

void PlayerDataManager::AddRewardItem(const BackendReward& item) {
  switch (static_cast<RewardType>(item.type)) {
    case RewardType::Coin: AddCoins(item.amount, false); break;
    case RewardType::Gem: AddGems(item.amount, false); break;
    case RewardType::Chest: {
      if (item.rarity < static_cast<int>(Rarity::Lite) || item.rarity > static_cast<int>(Rarity::Epic)) {
        engine::Log::Error(engine::Str("A mail's chest of rarity ", item.rarity, " is refused: there is no such chest"));
        return;
      }
      int count = item.amount;
      if (count > kMaxChestsPerReward) {
        engine::Log::Warning(engine::Str("A mail's ", count, " chests are more than ", kMaxChestsPerReward,
                                         " in one reward; ", kMaxChestsPerReward, " are queued"));
        count = kMaxChestsPerReward;
      }
      AddToChestOpenQueue(static_cast<Rarity>(item.rarity), count);
      OpenChestQueue(nullptr);
      break;
    }
    case RewardType::TankCard: AddTankCards(item.data, item.amount); break;
    case RewardType::BoosterCard: AddBoosterCards(item.data, item.amount); break;
    default: break;  // stars and unknown types give nothing here
  }
}
