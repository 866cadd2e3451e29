// What the profile tells whoever follows it (the analytics): purchases with coins, tank
// and booster upgrades, booster cards won, the daily bonus paid, and the milestones of a
// player's life (the first open, spent totals crossing a threshold, the counted tank
// upgrades). The profile raises these and names no listener.
#pragma once

#include <optional>
#include <string>

#include "engine/core/event.h"

struct Tank;

struct ProfileEvents {
  enum class Milestone { FirstOpen, CoinsSpent, GemsSpent, TankUpgraded };

  // A product of a type ("booster", "skin") bought with coins at a price.
  static inline engine::Event<void(const std::string& productType, const std::string& product, int price)>
      OnBoughtWithCoins;
  static inline engine::Event<void(const std::string& booster, int cardsUsed)> OnBoosterUpgraded;
  static inline engine::Event<void(const std::string& booster, int count)> OnBoosterCardsRewarded;
  static inline engine::Event<void(const Tank& tank, int level)> OnTankLeveledUp;
  // The daily bonus of this day (1 for the first), single or doubled.
  static inline engine::Event<void(int day, int amount)> OnDailyReward;
  // A milestone, with its threshold or count where it has one.
  static inline engine::Event<void(Milestone milestone, std::optional<int> value)> OnMilestone;
};
