/*
 * Converts a shop item to its all-integer record and back, reducing the id to its number and
 * rebuilding it with the "tank" prefix; isNew is not carried over.
 */
#include "core/shop/shop_item.h"

#include <charconv>

std::optional<ShopItemSerialized> ShopItem::Serialize() const {
  // Every "tank" is removed and the rest must be a whole decimal number.
  std::string digits;
  for (size_t i = 0; i < id.size();) {
    if (id.compare(i, 4, "tank") == 0) {
      i += 4;
    } else {
      digits += id[i++];
    }
  }
  int number = 0;
  const char* end = digits.data() + digits.size();
  auto [ptr, ec] = std::from_chars(digits.data(), end, number);
  // Rejects an id with nothing left, a number too large for int, and trailing characters: "tank12"
  // gives 12, "tank12a" gives none.
  if (digits.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  ShopItemSerialized s;
  s.Index = index;
  s.Type = static_cast<int>(type);
  s.Rarity = static_cast<int>(rarity);
  s.Currency = static_cast<int>(currency);
  s.Price = price;
  s.Discount = discount;
  s.Id = number;
  s.Count = count;
  s.Bought = bought ? 1 : 0;
  return s;
}

ShopItem ShopItemSerialized::Deserialize() const {
  ShopItem item;
  item.index = Index;
  item.type = static_cast<ShopItemType>(Type);
  item.rarity = static_cast<::Rarity>(Rarity);
  item.currency = static_cast<CurrencyType>(Currency);
  item.price = Price;
  item.discount = Discount;
  // The number alone was stored, so leading zeros are lost: "tank07" comes back as "tank7".
  item.id = "tank" + std::to_string(Id);
  item.count = Count;
  item.bought = Bought == 1;
  return item;
}
