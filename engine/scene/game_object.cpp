/*
 * Builds the object tree, passes activity down it and tears it down. Parents own their children
 * through the transform and scenes own the roots, so the raw pointers returned here carry no
 * ownership. Create and Attach link the new item in before refreshing its state, because callbacks
 * may look at the tree. RefreshActive handles the object's own components first and then its
 * children, which read the parent's new value. The Destroy functions only queue the work with the
 * engine.
 */
#include "engine/scene/game_object.h"

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/scene/scene.h"

namespace engine {

GameObject::GameObject(std::string name)
    : name_(std::move(name)), transform_(std::make_unique<Transform>(this)) {}

GameObject::~GameObject() {
  // Children (owned by the transform) go before our components.
  transform_->children_.clear();
  // Components go last to first. A destructor that looks up a component may refill the index, so
  // it is cleared before each removal and once more at the end.
  while (!components_.empty()) {
    index_.Clear();
    components_.pop_back();
  }
  index_.Clear();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  Engine* engine = Engine::Current();
  TF_ASSERT(engine, "GameObject::Create needs a running engine");
  std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
  GameObject* g = owned.get();
  if (parent) {
    g->scene_ = parent->gameObject().scene_;
    g->transform_->parent_ = parent;
    parent->children_.push_back(std::move(owned));
  } else {
    Scene& scene = engine->scenes().creationScene();
    g->scene_ = &scene;
    scene.roots_.push_back(std::move(owned));
  }
  g->RefreshActive();
  return g;
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  index_.Clear();
  // An object being destroyed still takes ownership, but the component is marked destroyed and
  // never gets Awake.
  if (destroying_) {
    raw->destroyed_ = true;
    return raw;
  }
  raw->RefreshState();
  return raw;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActive();
}

void GameObject::RefreshActive() {
  Transform* p = transform_->parent_;
  bool want = activeSelf_ && !destroying_ && (p ? p->gameObject().activeInHierarchy_ : true);
  // Under an inactive parent, SetActive(true) changes only activeSelf_: want stays false and the
  // walk ends here.
  if (want == activeInHierarchy_) return;
  activeInHierarchy_ = want;
  // Callbacks may add or remove components and children: walk by handle snapshots.
  std::vector<Handle<Component>> comps;
  comps.reserve(components_.size());
  for (auto& c : components_) comps.emplace_back(c.get());
  for (auto& h : comps)
    if (Component* c = h.Get()) c->RefreshState();
  std::vector<Handle<GameObject>> kids;
  kids.reserve(transform_->children_.size());
  for (auto& k : transform_->children_) kids.emplace_back(k.get());
  // A callback may have destroyed a child or moved it elsewhere; a moved child is no longer
  // refreshed from here.
  for (auto& h : kids)
    if (GameObject* k = h.Get())
      if (k->transform_->parent_ == transform_.get()) k->RefreshActive();
}

void GameObject::NotifyHierarchyChanged() {
  // Indexes re-read each time: a callback may add components or children.
  for (size_t i = 0; i < components_.size(); ++i)
    if (!components_[i]->destroyed_) components_[i]->OnHierarchyChanged();
  for (size_t i = 0; i < transform_->children_.size(); ++i) transform_->children_[i]->NotifyHierarchyChanged();
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Error(Str("GameObject '", name_, "': layer ", layer, " is outside 0..31"));
    return;
  }
  layer_ = layer;
}

void GameObject::SetLayerRecursively(int layer) {
  // A layer outside 0..31 changes nothing and logs one error for each object in the subtree.
  SetLayer(layer);
  for (auto& k : transform_->children_) k->SetLayerRecursively(layer);
}

// Also true below a queued object, since destroying a parent takes its children along.
bool GameObject::IsDestroyQueued() const {
  for (const GameObject* g = this; g;
       g = g->transform_->parent_ ? &g->transform_->parent_->gameObject() : nullptr)
    if (g->destroyQueued_ || g->destroying_) return true;
  return false;
}

void GameObject::SetSceneRecursive(Scene* scene) {
  // Updates scene_ alone; the scenes' root lists are not touched here.
  scene_ = scene;
  for (auto& k : transform_->children_) k->SetSceneRecursive(scene);
}

void GameObject::Visit(GameObject& g, bool includeInactive, const std::function<void(GameObject&)>& fn) {
  if (!includeInactive && !g.activeInHierarchy_) return;
  fn(g);
  // This iterates the live child list, so fn must not add or remove children.
  for (auto& k : g.transform_->children_) Visit(*k, includeInactive, fn);
}

void GameObject::VisitAll(bool includeInactive, const std::function<void(GameObject&)>& fn) {
  Engine* engine = Engine::Current();
  if (!engine) return;
  SceneManager& sm = engine->scenes();
  for (int i = 0; i < sm.sceneCount(); ++i)
    for (auto* root : sm.GetSceneAt(i)->GetRootGameObjects()) Visit(*root, includeInactive, fn);
}

GameObject* GameObject::Find(std::string_view name) {
  GameObject* found = nullptr;
  VisitAll(false, [&](GameObject& g) {
    // The walk does not stop at a match, so the test on found keeps the first one: parents come
    // before children, and inactive objects are left out.
    if (!found && g.name_ == name) found = &g;
  });
  return found;
}

void Destroy(GameObject* object, float delay) {
  if (!object) return;
  // Without a running engine the request is dropped and the object stays as it is.
  if (Engine* e = Engine::Current()) e->QueueDestroy(object, delay);
}

void Destroy(Component* component, float delay) {
  if (!component) return;
  if (Engine* e = Engine::Current()) e->QueueDestroy(component, delay);
}

void DontDestroyOnLoad(GameObject* object) {
  Engine* e = Engine::Current();
  if (!object || !e) return;
  e->scenes().MoveToPersistent(object);
}

}  // namespace engine
