// Base of everything that lives in a scene (game objects, transforms, components), and
// the weak Handle<T> that every other holder keeps.
//
// Each live Object has a slot in one registry: an index and a generation. A handle stores
// both and resolves to the object only while the slot still carries that generation, so a
// handle reads empty once its object is destroyed, whatever happened to the memory.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/core/assert.h"

namespace engine {

struct ObjectId {
  uint32_t index = 0;       // 0 is never used: a default id is null
  uint32_t generation = 0;
  constexpr bool operator==(const ObjectId&) const = default;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId id() const { return id_; }

  static Object* Resolve(ObjectId id);
  // How many objects are alive now, and each of them (for leak reports at shutdown).
  static int LiveCount();
  static void ForEachLive(const std::function<void(Object&)>& visit);

 private:
  ObjectId id_;
};

template <typename T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}  // NOLINT
  Handle(T* object) : id_(object ? object->id() : ObjectId{}) {}  // NOLINT
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Handle(const Handle<U>& other) : Handle(other.Get()) {}  // NOLINT

  // The object, or nullptr once it is destroyed.
  T* Get() const {
    static_assert(std::is_base_of_v<Object, T>, "handles point at engine objects");
    return static_cast<T*>(Object::Resolve(id_));
  }
  // Dereferencing asserts that the object is alive: check the handle first (`if (h)`)
  // wherever it may have died, after a frame or a co_await.
  T* operator->() const { return Alive(); }
  T& operator*() const { return *Alive(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsAlive() const { return Get() != nullptr; }
  void Reset() { id_ = {}; }
  ObjectId id() const { return id_; }

  bool operator==(const Handle& o) const { return id_ == o.id_; }
  bool operator==(const T* p) const { return Get() == p; }

 private:
  T* Alive() const {
    T* object = Get();
    TF_ASSERT(object, "empty Handle dereferenced");
    return object;
  }
  ObjectId id_;
};

}  // namespace engine
