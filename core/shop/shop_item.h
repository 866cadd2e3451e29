// One item of the shop, of the daily offers or of a chest reward, and its stored form
// (the profile keeps the daily offers as these records). Plain data with no screen:
// the profile and the shop screen both use it; ShopMenu names the three types as its
// own (ShopMenu::ShopItem and so on).
#pragma once

#include <optional>
#include <string>

#include "core/types/shared_types.h"

enum class ShopItemType : int { Chest = 0, Coin = 1, Gem = 2, TankCard = 3, BoosterCard = 4, PremiumCard = 5 };

struct ShopItemSerialized;

struct ShopItem {
  int index = 0;  // position in the daily-offer list
  ShopItemType type = ShopItemType::Chest;
  Rarity rarity = Rarity::Lite;
  CurrencyType currency = CurrencyType::Coins;
  int price = 0;
  int discount = 0;  // whole percent, 0 for none
  std::string id;    // a tank card's id is the tank id, "tank" followed by a number
  int count = 0;
  bool bought = false;
  bool isNew = false;  // not stored

  // The stored form; none when the id is not "tank" followed by a decimal number.
  std::optional<ShopItemSerialized> Serialize() const;
};

// The all-integer stored record, written to JSON under these names in this order.
struct ShopItemSerialized {
  int Index = 0, Type = 0, Rarity = 0, Currency = 0, Price = 0, Discount = 0, Id = 0, Count = 0, Bought = 0;
  ShopItem Deserialize() const;
};
