// A named object in a scene, with a transform, an active flag, a physics layer and
// components. Scenes own their root objects, transforms own their children, objects
// own their components; everything else holds a Handle.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/component_index.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
 public:
  // Creates an active object under parent, or at the root of the active scene.
  static GameObject* Create(std::string name, Transform* parent = nullptr);
  // The first object with this name that is active in the hierarchy, in any loaded scene.
  static GameObject* Find(std::string_view name);
  template <typename T> static T* FindObjectOfType(bool includeInactive = false);
  template <typename T> static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Transform& transform() const { return *transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  int layer() const { return layer_; }
  void SetLayer(int layer);
  void SetLayerRecursively(int layer);

  // True once Destroy was called on it or an ancestor (it still exists until the end of
  // the frame).
  bool IsDestroyQueued() const;

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  Component* AddComponent(std::unique_ptr<Component> c) { return Attach(std::move(c)); }

  // The first component of type T (or of a type derived from it), or nullptr. One
  // hashed read once the object has been asked for T (see component_index.h).
  template <typename T> T* GetComponent() const { return static_cast<T*>(Lookup<T>().first); }
  template <typename T> std::vector<T*> GetComponents() const {
    const ComponentIndex::Entry& e = Lookup<T>();
    if (e.count == 0) return {};
    if (e.count == 1) return {static_cast<T*>(e.first)};
    std::vector<T*> out;
    out.reserve(e.count);
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Calls fn(T&) for each component of type T in order, without allocating for one.
  template <typename T, typename F> void ForEachComponent(F&& fn) const {
    const ComponentIndex::Entry& e = Lookup<T>();
    if (e.count == 0) return;
    if (e.count == 1) {
      fn(*static_cast<T*>(e.first));
      return;
    }
    for (T* t : GetComponents<T>()) fn(*t);  // a copy: fn may add or remove components
  }
  // How many components of type T it has.
  template <typename T> int ComponentCount() const { return static_cast<int>(Lookup<T>().count); }
  // Searches this object, then its descendants depth first.
  template <typename T> T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : transform_->children_)
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <typename T> void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (auto& child : transform_->children_) child->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren<T>(out, includeInactive);
    return out;
  }
  // Searches this object, then its ancestors.
  template <typename T> T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->transform_->parent_ ? &g->transform_->parent_->gameObject() : nullptr)
      if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Transform;
  friend class Scene;
  friend class SceneManager;
  friend class Engine;
  friend class Component;

  explicit GameObject(std::string name);
  template <typename T> const ComponentIndex::Entry& Lookup() const {
    if (const ComponentIndex::Entry* e = index_.Find(TypeIdOf<T>())) return *e;
    return Scan<T>();
  }
  // The slow path, once per type after each change of the components.
  template <typename T> [[gnu::noinline]] const ComponentIndex::Entry& Scan() const {
    using U = std::remove_cv_t<T>;
    U* first = nullptr;
    uint32_t count = 0;
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<U*>(c.get())) {
          if (!first) first = t;
          ++count;
        }
    return index_.Insert(TypeIdOf<T>(), static_cast<void*>(first), count);
  }
  // The components changed: lookups scan again.
  void ComponentsChanged() { index_.Clear(); }
  Component* Attach(std::unique_ptr<Component> c);
  void RefreshActive();
  // Calls OnHierarchyChanged on every component of this object and its descendants.
  void NotifyHierarchyChanged();
  void SetSceneRecursive(Scene* scene);
  static void Visit(GameObject& g, bool includeInactive, const std::function<void(GameObject&)>& fn);
  static void VisitAll(bool includeInactive, const std::function<void(GameObject&)>& fn);

  std::string name_;
  std::unique_ptr<Transform> transform_;
  std::vector<std::unique_ptr<Component>> components_;
  mutable ComponentIndex index_;
  Scene* scene_ = nullptr;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyQueued_ = false;
  bool destroying_ = false;
};

// Destroys at the end of this frame, or once delay seconds of game time have passed.
void Destroy(GameObject* object, float delay = 0);
void Destroy(Component* component, float delay = 0);
// Moves a root object into the scene that survives every load and unload.
void DontDestroyOnLoad(GameObject* object);

template <typename T> T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <typename T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T> T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

template <typename T> T* GameObject::FindObjectOfType(bool includeInactive) {
  T* found = nullptr;
  VisitAll(includeInactive, [&](GameObject& g) {
    if (!found) found = g.GetComponent<T>();
  });
  return found;
}
template <typename T> std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  VisitAll(includeInactive, [&](GameObject& g) {
    for (auto* t : g.GetComponents<T>()) out.push_back(t);
  });
  return out;
}

}  // namespace engine
