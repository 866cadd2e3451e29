// The shop: its item record and stored form (the daily offers are kept as these records),
// and the sections of its scrolling screen. The screen is a least one until the shop
// comes: scrolling to a section shows it and records the section.
#pragma once

#include <optional>
#include <string>

#include "core/menu/menu_base.h"
#include "core/types/shared_types.h"

class ShopMenu : public MenuBase<ShopMenu> {
 public:
  enum class ShopItemType : int { Chest = 0, Coin = 1, Gem = 2, TankCard = 3, BoosterCard = 4, PremiumCard = 5 };
  enum class Section : int { DailyOffers = 1, Chests = 3, Gems = 4, Coins = 5 };

  struct ShopItemSerialized;

  // One shop, daily-offer or chest-reward item.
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

  // Shows the shop (when it is not open) scrolled to the section.
  static void ScrollToSection(Section section);
  static inline std::optional<Section> lastScrolledSection;

 protected:
  void Awake() override;
  // Closing the shop refreshes the long-term backup when it is due.
  void OnDisable() override;
};
