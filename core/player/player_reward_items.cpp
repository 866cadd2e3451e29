// Crediting one reward of a claimed mail. The reward's numbers come from the server:
// a chest of no known rarity, or an implausible number of chests, is refused.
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
      if (item.amount > kMaxChestsPerReward) {
        engine::Log::Error(engine::Str("A mail's ", item.amount, " chests are refused: more than ",
                                       kMaxChestsPerReward, " in one reward"));
        return;
      }
      for (int i = 0; i < item.amount; ++i) AddToChestOpenQueue(static_cast<Rarity>(item.rarity));
      OpenChestQueue(nullptr);
      break;
    }
    case RewardType::TankCard: AddTankCards(item.data, item.amount); break;
    case RewardType::BoosterCard: AddBoosterCards(item.data, item.amount); break;
    default: break;  // stars and unknown types give nothing here
  }
}
