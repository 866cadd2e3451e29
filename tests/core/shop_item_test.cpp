// The shop item record and its all-integer stored form.
#include <gtest/gtest.h>

#include "core/shop/shop_item.h"
#include "core/shop/shop_item_record.h"

namespace {

// Each case goes through Serialize and back through Deserialize. Only "tank" followed by digits
// alone yields a record: "tank12" is stored as Id 12 and read back as "tank12", while "tank",
// "tank7x" and "" give an empty optional, so that item is not stored at all.
TEST(ShopItem, TheStoredFormKeepsTheTankNumberAndTheBoughtFlagAndDropsIsNew) {
  // number is compared only where stores is true; the zeros in the other rows are fillers.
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
    // This has to stop the test on a mismatch, because the lines below read through stored.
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
  // Deserialize compares the flag with 1 instead of testing for non-zero, so a damaged value does
  // not turn into a purchase.
  for (int flag : {2, -1, 100}) {
    ShopItemSerialized s;
    s.Bought = flag;
    EXPECT_FALSE(s.Deserialize().bought) << "only 1 reads as bought, not " << flag;
  }
}

TEST(ShopItem, TheStoredRecordIsWrittenInItsOrderAndReadInAnyOrderWithMissingMembersAsZero) {
  ShopItemSerialized s{2, 5, 3, 1, 97, 40, 7, 3, 1};
  EXPECT_EQ(engine::WriteRecord(s).dump(),
            R"({"Index":2,"Type":5,"Rarity":3,"Currency":1,"Price":97,"Discount":40,"Id":7,"Count":3,"Bought":1})");
  struct Case {
    const char* stored;
    ShopItemSerialized expected;
    size_t problems;
  };
  // In the last row the fraction, the text, the boolean and the unknown member are one problem
  // each, 4 in all. Price, Count and Bought stay 0, yet Id is still read as 4. Missing members, as
  // in the second row, are no problem.
  const Case cases[] = {
      {R"({"Bought":1,"Count":3,"Id":7,"Discount":40,"Price":97,"Currency":1,"Rarity":3,"Type":5,"Index":2})", s, 0},
      {R"({"Id":4,"Price":10})", {0, 0, 0, 0, 10, 0, 4, 0, 0}, 0},
      {R"({"Id":4,"Price":1.5,"Count":"2","Bought":true,"Extra":9})", {0, 0, 0, 0, 0, 0, 4, 0, 0}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    std::vector<engine::ContentProblem> problems;
    engine::RecordReader reader("offers", problems);
    ShopItemSerialized read;
    reader.Read(nlohmann::json::parse(c.stored), "", read);
    // Comparing the written JSON covers all nine members at once and prints both records on
    // failure.
    EXPECT_EQ(engine::WriteRecord(read), engine::WriteRecord(c.expected));
    EXPECT_EQ(problems.size(), c.problems);
  }
}

}  // namespace
