// What GetComponent reads instead of casting: a type id per component class, and on
// each object a small hash table from a type id to the object's first component of that
// type (or to none) and how many it has.
//
// A type id is the address of a tag made once per class, so it costs nothing to get and
// needs no registration. An object fills its table lazily: the first query of a type
// scans the components once (with a run-time cast, so a query for a base class finds
// any class derived from it, and one for an interface finds every class that has it),
// and every later query of that type is one hashed read, found or not. Adding,
// destroying or removing a component clears the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine {

using ComponentTypeId = const void*;

namespace detail {
template <typename T>
struct ComponentTypeTag {
  static constexpr char tag = 0;
};
}  // namespace detail

// The id of a class (one per class, whatever its qualifiers).
template <typename T>
constexpr ComponentTypeId TypeIdOf() {
  return &detail::ComponentTypeTag<std::remove_cv_t<T>>::tag;
}

class ComponentIndex {
 public:
  struct Entry {
    ComponentTypeId type = nullptr;  // nullptr: an empty slot
    void* first = nullptr;           // the first match, as a pointer to the queried type
    uint32_t count = 0;              // how many components match
  };

  // The cached answer for a type, or nullptr when the type was not asked since the
  // last change.
  const Entry* Find(ComponentTypeId type) const {
    if (!slots_) return nullptr;
    for (size_t i = Slot(type);; i = (i + 1) & mask_) {
      const Entry& e = slots_[i];
      if (e.type == type) return &e;
      if (!e.type) return nullptr;
    }
  }
  // Stores the answer for a type that Find did not know.
  const Entry& Insert(ComponentTypeId type, void* first, uint32_t count);
  // Forgets every answer (the components changed).
  void Clear() {
    if (!used_) return;
    for (size_t i = 0; i <= mask_; ++i) slots_[i] = Entry{};
    used_ = 0;
  }

 private:
  size_t Slot(ComponentTypeId type) const {
    // Fibonacci hashing: tag addresses are close together, the top bits spread them.
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> shift_);
  }
  void Grow();

  std::unique_ptr<Entry[]> slots_;
  size_t mask_ = 0;
  unsigned shift_ = 64;
  size_t used_ = 0;
};

}  // namespace engine
