/*
 * Maps the shop item's members to their stored keys through one template that both Describe
 * overloads call.
 */
#include "core/shop/shop_item_record.h"

namespace {

template <typename Fields>
void DescribeFields(Fields& f, ShopItemSerialized& v) {
  // Renaming a key would make items already stored read 0 for it.
  f.Optional("Index", v.Index)
      .Optional("Type", v.Type)
      .Optional("Rarity", v.Rarity)
      .Optional("Currency", v.Currency)
      .Optional("Price", v.Price)
      .Optional("Discount", v.Discount)
      .Optional("Id", v.Id)
      .Optional("Count", v.Count)
      .Optional("Bought", v.Bought);
}

}  // namespace

void Describe(engine::RecordFields& f, ShopItemSerialized& v) { DescribeFields(f, v); }
void Describe(engine::RecordWriter& f, ShopItemSerialized& v) { DescribeFields(f, v); }
