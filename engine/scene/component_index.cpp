/*
 * Fills and grows the open-addressing table behind component lookups; sizes stay powers of two so
 * that mask_ and shift_ can pick a slot.
 */
#include "engine/scene/component_index.h"

#include <bit>

namespace engine {
namespace {
constexpr size_t kFirstSize = 8;
}

// The type must not be in the table yet, as duplicates are not checked. With 8 slots the fifth
// entry grows the table first (5 * 2 > 8), which invalidates references returned earlier.
const ComponentIndex::Entry& ComponentIndex::Insert(ComponentTypeId type, void* first, uint32_t count) {
  // Kept at most half full, so a probe ends after a slot or two.
  if (!slots_ || (used_ + 1) * 2 > mask_ + 1) Grow();
  size_t i = Slot(type);
  while (slots_[i].type) i = (i + 1) & mask_;
  slots_[i] = {type, first, count};
  ++used_;
  return slots_[i];
}

void ComponentIndex::Grow() {
  size_t size = slots_ ? (mask_ + 1) * 2 : kFirstSize;
  auto old = std::move(slots_);
  size_t oldSize = old ? mask_ + 1 : 0;
  slots_ = std::make_unique<Entry[]>(size);
  mask_ = size - 1;
  // For 8 slots the shift is 61, leaving the top three hash bits: 0 to 7.
  shift_ = 64 - static_cast<unsigned>(std::countr_zero(size));
  used_ = 0;
  for (size_t i = 0; i < oldSize; ++i)
    if (old[i].type) Insert(old[i].type, old[i].first, old[i].count);
}

}  // namespace engine
