#include "engine/scene/object.h"

#include <vector>

#include "engine/core/assert.h"

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 0;
};

// The registry outlives every engine instance, so handles from an earlier engine in the
// same process (tests create many) can never resolve to a newer object.
struct Registry {
  std::vector<Slot> slots{1};  // slot 0 is the null id
  std::vector<uint32_t> free;
  int live = 0;
};

Registry& Reg() {
  static Registry registry;
  return registry;
}

}  // namespace

Object::Object() {
  Registry& r = Reg();
  uint32_t index;
  if (!r.free.empty()) {
    index = r.free.back();
    r.free.pop_back();
  } else {
    index = static_cast<uint32_t>(r.slots.size());
    r.slots.emplace_back();
  }
  Slot& s = r.slots[index];
  ++s.generation;
  s.object = this;
  id_ = {index, s.generation};
  ++r.live;
}

Object::~Object() {
  Registry& r = Reg();
  Slot& s = r.slots[id_.index];
  TF_ASSERT(s.object == this, "an object's registry slot names another object");
  s.object = nullptr;
  ++s.generation;  // handles with the old generation now read empty
  r.free.push_back(id_.index);
  --r.live;
}

Object* Object::Resolve(ObjectId id) {
  if (id.index == 0) return nullptr;
  Registry& r = Reg();
  if (id.index >= r.slots.size()) return nullptr;
  const Slot& s = r.slots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

int Object::LiveCount() { return Reg().live; }

void Object::ForEachLive(const std::function<void(Object&)>& visit) {
  for (const Slot& s : Reg().slots)
    if (s.object) visit(*s.object);
}

}  // namespace engine
