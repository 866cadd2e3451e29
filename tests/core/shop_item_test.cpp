// The shop item record and its all-integer stored form.
#include <gtest/gtest.h>

#include "core/shop/shop_item.h"

namespace {

TEST(ShopItem, TheStoredFormKeepsTheTankNumberAndTheBoughtFlagAndDropsIsNew) {
  struct Case { const char* id; bool bought; bool stores; int number; };
  const Case cases[] = {{"tank7", true, true, 7}, {"tank0", false, true, 0}, {"tank12", true, true, 12},
                        {"cobraMine", false, false, 0}, {"tank", false, false, 0}, {"tank7x", false, false, 0},
                        {"", false, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ShopItem item;
    item.index = 2;
    item.type = ShopItemType::PremiumCard;
    item.rarity = Rarity::Epic;
    item.currency = CurrencyType::Gems;
    item.price = 97;
    item.discount = 40;
    item.id = c.id;
    item.count = 3;
    item.bought = c.bought;
    item.isNew = true;
    auto stored = item.Serialize();
    ASSERT_EQ(stored.has_value(), c.stores);
    if (!stored) continue;
    EXPECT_EQ(stored->Id, c.number);
    EXPECT_EQ(stored->Bought, c.bought ? 1 : 0);
    ShopItem back = stored->Deserialize();
    EXPECT_EQ(back.id, c.id);
    EXPECT_EQ(back.bought, c.bought);
    EXPECT_FALSE(back.isNew) << "isNew is not stored";
    EXPECT_EQ(back.type, ShopItemType::PremiumCard);
    EXPECT_EQ(back.rarity, Rarity::Epic);
    EXPECT_EQ(back.currency, CurrencyType::Gems);
    EXPECT_EQ(back.price, 97);
    EXPECT_EQ(back.discount, 40);
    EXPECT_EQ(back.count, 3);
    EXPECT_EQ(back.index, 2);
  }
  for (int flag : {2, -1, 100}) {
    ShopItemSerialized s;
    s.Bought = flag;
    EXPECT_FALSE(s.Deserialize().bought) << "only 1 reads as bought, not " << flag;
  }
}

}  // namespace
