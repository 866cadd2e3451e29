// The shop screen: the sections of its scrolling screen, and the item records it shows
// under its own names. The screen holds what the rest of the game asks of it: scrolling
// to a section shows it and records the section.
#pragma once

#include <optional>
#include <string>

#include "core/menu/menu_base.h"
#include "core/types/shared_types.h"
#include "rewards/shop/shop_item.h"

class ShopMenu : public MenuBase<ShopMenu> {
 public:
  // The item records are plain data of their own (rewards/shop/shop_item.h).
  using ShopItemType = ::ShopItemType;
  using ShopItem = ::ShopItem;
  using ShopItemSerialized = ::ShopItemSerialized;
  enum class Section : int { DailyOffers = 1, Chests = 3, Gems = 4, Coins = 5 };

  // Shows the shop (when it is not open) scrolled to the section.
  static void ScrollToSection(Section section);
  static inline std::optional<Section> lastScrolledSection;

 protected:
  void Awake() override;
  // Closing the shop stops currency flights and refreshes the long-term backup when it
  // is due.
  void OnDisable() override;
};
