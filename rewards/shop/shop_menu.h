// The shop screen: the sections of its scrolling screen, the item records it shows under
// its own names, and the pay-then-act purchase every menu uses. The screen holds what
// the rest of the game asks of it: scrolling to a section shows it and records the
// section; sections hidden while the shop is opened from the chest popup come back when
// it closes.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "core/menu/menu_base.h"
#include "core/shop/shop_item.h"
#include "core/types/shared_types.h"

class ShopMenu : public MenuBase<ShopMenu> {
 public:
  // The item records are plain data of their own (core/shop/shop_item.h).
  using ShopItemType = ::ShopItemType;
  using ShopItem = ::ShopItem;
  using ShopItemSerialized = ::ShopItemSerialized;
  enum class Section : int { DailyOffers = 1, Chests = 3, Gems = 4, Coins = 5 };

  // Pays the price and runs onSuccess; a short balance opens the out-of-currency popup
  // for that currency and takes nothing. Saving is the success action's business.
  static void TryPurchase(int price, CurrencyType currency, std::function<void()> onSuccess);

  // Shows the shop (when it is not open) scrolled to the section.
  static void ScrollToSection(Section section);
  // Gems to the gem section, coins to the coin section.
  static void ScrollToCurrency(CurrencyType currency);
  static inline std::optional<Section> lastScrolledSection;
  // Hides a section until the shop closes.
  static void HideSection(Section section) { hiddenSections.insert(section); }
  static bool IsSectionHidden(Section section) { return hiddenSections.count(section) > 0; }
  static inline std::set<Section> hiddenSections;

  // The card-tile background sprite of a rarity: purple for Epic, orange for Rare, blue
  // otherwise; small for tiles, large for the shop's big cards.
  static std::string GetCardBackground(Rarity rarity, bool small);
  // The pictures of coin tiles by rarity and of gem tiles by their full count (two or
  // fewer, three, four or more).
  static std::string CoinsSprite(Rarity rarity);
  static std::string GemsSprite(int count);

 protected:
  void Awake() override;
  // Closing the shop stops currency flights, brings hidden sections back and refreshes
  // the long-term backup when it is due.
  void OnDisable() override;
};
