// The fields of the stored shop item (ShopItemSerialized), declared once for reading
// (engine::RecordFields) and writing (engine::RecordWriter): every field is a whole
// number, written in this order; a reader takes them in any order and a missing one as 0.
#pragma once

#include "core/shop/shop_item.h"
#include "engine/content/record_fields.h"
#include "engine/content/record_writer.h"

void Describe(engine::RecordFields& f, ShopItemSerialized& v);
void Describe(engine::RecordWriter& f, ShopItemSerialized& v);
