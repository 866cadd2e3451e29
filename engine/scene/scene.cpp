/*
 * Keeps the list of scenes and turns queued load and unload requests into scene changes. A request
 * stores a due frame and a shared OperationState; ProcessOperations later takes the due ones in
 * request order, fills or destroys the scene and completes the state, which runs the waiting
 * callbacks. While a scene is being filled, building_ makes creationScene() return it, so new root
 * objects land there and not in the active scene. The persistent scene comes first in scenes_, and
 * UnloadNow refuses it until DestroyAll clears its flag.
 */
#include "engine/scene/scene.h"

#include <map>

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"

namespace engine {
namespace {
std::map<std::string, SceneBuilder>& Builders() {
  static std::map<std::string, SceneBuilder> builders;
  return builders;
}
}  // namespace

void OperationState::Complete(bool ok, std::string err) {
  // The first result stands: a second call changes nothing and runs no callback twice.
  if (isDone) return;
  isDone = true;
  succeeded = ok;
  progress = 1.0f;
  error = std::move(err);
  // The list is moved out after the result is set, so a callback reads the final state and can
  // touch onCompleted without upsetting this loop.
  auto callbacks = std::move(onCompleted);
  onCompleted.clear();
  for (auto& fn : callbacks) fn();
}

const std::string& AsyncOperation::error() const {
  static const std::string none;
  return state_ ? state_->error : none;
}

void AsyncOperation::OnCompleted(std::function<void()> fn) {
  if (isDone()) {
    fn();
    return;
  }
  state_->onCompleted.push_back(std::move(fn));
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (auto& r : roots_) out.push_back(r.get());
  return out;
}

// At least one frame: with loadFrames 0, a request made in frame 10 is still due in frame 11.
SceneManager::SceneManager(int loadFrames) : loadFrames_(std::max(1, loadFrames)) {
  auto persistent = std::make_unique<Scene>();
  persistent->name_ = "DontDestroyOnLoad";
  persistent->id_ = nextId_++;
  persistent->persistent_ = true;
  persistent_ = persistent.get();
  scenes_.push_back(std::move(persistent));
  active_ = CreateScene("Untitled");
}

SceneManager::~SceneManager() { DestroyAll(); }

SceneManager& SceneManager::Current() { return Engine::Current()->scenes(); }

void SceneManager::RegisterBuilder(const std::string& name, SceneBuilder builder) {
  Builders()[name] = std::move(builder);
}

bool SceneManager::HasBuilder(const std::string& name) { return Builders().count(name) > 0; }

Scene* SceneManager::CreateScene(const std::string& name) {
  auto scene = std::make_unique<Scene>();
  scene->name_ = name;
  scene->id_ = nextId_++;
  Scene* raw = scene.get();
  scenes_.push_back(std::move(scene));
  return raw;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
  // Names need not be unique. The scene created first wins, so after two additive loads of one
  // name an unload takes the older.
  for (auto& s : scenes_)
    if (s->name_ == name && s->loaded_) return s.get();
  return nullptr;
}

Scene* SceneManager::GetSceneAt(int index) const {
  if (index < 0 || index >= sceneCount()) return nullptr;
  return scenes_[static_cast<size_t>(index)].get();
}

bool SceneManager::SetActiveScene(Scene* scene) {
  for (auto& s : scenes_)
    if (s.get() == scene && s->loaded_) {
      active_ = scene;
      return true;
    }
  return false;
}

Scene& SceneManager::creationScene() {
  if (building_) return *building_;
  if (!active_) active_ = CreateScene("Untitled");
  return *active_;
}

AsyncOperation SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  auto op = std::make_shared<OperationState>();
  uint64_t frame = Engine::Current() ? Engine::Current()->time().frameCount : 0;
  pending_.push_back({Pending::Load, name, mode, frame + static_cast<uint64_t>(loadFrames_), op});
  return AsyncOperation(op);
}

AsyncOperation SceneManager::UnloadSceneAsync(const std::string& name) {
  auto op = std::make_shared<OperationState>();
  if (name == persistent_->name_) {
    Log::Error("UnloadSceneAsync: the persistent scene cannot be unloaded");
    op->Complete(false, "the persistent scene cannot be unloaded");
    return AsyncOperation(op);
  }
  uint64_t frame = Engine::Current() ? Engine::Current()->time().frameCount : 0;
  pending_.push_back({Pending::Unload, name, LoadSceneMode::Additive,
                      frame + static_cast<uint64_t>(loadFrames_), op});
  return AsyncOperation(op);
}

void SceneManager::ProcessOperations() {
  uint64_t frame = Engine::Current()->time().frameCount;
  // Completing one may queue others; those wait for their own due frame.
  std::vector<Pending> due;
  // The due entries are moved out before one is completed, because a callback that asks for
  // another load grows pending_ and would invalidate the iterator.
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->dueFrame <= frame) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& p : due) {
    if (p.kind == Pending::Load) CompleteLoad(p);
    else CompleteUnload(p);
  }
}

void SceneManager::CompleteLoad(Pending& p) {
  if (p.mode == LoadSceneMode::Single) {
    // Collected first, since UnloadNow erases from scenes_.
    std::vector<Scene*> old;
    for (auto& s : scenes_)
      if (!s->persistent_) old.push_back(s.get());
    for (Scene* s : old) UnloadNow(s);
  }
  // A registered builder wins over a scene file of the same name.
  auto builder = Builders().find(p.name);
  bool fromData = builder == Builders().end();
  if (fromData && !SceneFileExists(p.name)) {
    std::string err = "no scene named '" + p.name + "' (no builder and no data/scenes/" + p.name + ".json)";
    Log::Error("LoadSceneAsync: " + err);
    p.op->Complete(false, err);
    return;
  }
  Scene* scene = CreateScene(p.name);
  // Objects made while building land in the new scene; their Awake and OnEnable run once
  // the whole scene exists.
  Scene* previousBuilding = building_;
  building_ = scene;
  std::string err;
  bool ok = fromData ? BuildSceneFromData(*scene, err) : builder->second(*scene, err);
  building_ = previousBuilding;
  if (!ok) {
    Log::Error("LoadSceneAsync '" + p.name + "': " + err);
    // A failed fill can leave objects behind; unloading the new scene destroys them.
    UnloadNow(scene);
    p.op->Complete(false, err);
    return;
  }
  // An additive load keeps the current active scene: after start-up that is "Untitled", so objects
  // created later still go there until SetActiveScene or a Single load changes it.
  if (p.mode == LoadSceneMode::Single || !active_ || active_ == persistent_) active_ = scene;
  p.op->Complete(true);
}

void SceneManager::CompleteUnload(Pending& p) {
  Scene* scene = GetSceneByName(p.name);
  if (!scene) {
    std::string err = "no loaded scene named '" + p.name + "'";
    Log::Warning("UnloadSceneAsync: " + err);
    p.op->Complete(false, err);
    return;
  }
  UnloadNow(scene);
  p.op->Complete(true);
}

void SceneManager::UnloadNow(Scene* scene) {
  if (!scene || scene->persistent_) return;
  // Hidden from GetSceneByName and SetActiveScene before the first object dies. An active scene
  // stays in active_ until the loop ends, so objects created by a dying one can land here and are
  // destroyed too.
  scene->loaded_ = false;
  Engine* engine = Engine::Current();
  // Destroying may create or move objects; loop until the scene is empty.
  while (!scene->roots_.empty()) {
    GameObject* root = scene->roots_.back().get();
    engine->DestroyGameObjectNow(root);
  }
  for (auto it = scenes_.begin(); it != scenes_.end(); ++it)
    if (it->get() == scene) {
      scenes_.erase(it);
      break;
    }
  if (active_ == scene) {
    active_ = nullptr;
    // No break: the last match, the newest remaining scene, becomes active.
    for (auto& s : scenes_)
      if (!s->persistent_) active_ = s.get();
  }
}

void SceneManager::MoveToPersistent(GameObject* object) {
  if (object->transform().parent()) {
    Log::Warning("DontDestroyOnLoad: '" + object->name() + "' is not a root object");
    return;
  }
  Scene* from = object->scene();
  if (!from || from == persistent_) return;
  for (auto it = from->roots_.begin(); it != from->roots_.end(); ++it)
    if (it->get() == object) {
      // Ownership leaves the old list before the erase, so the object is not destroyed with its
      // slot.
      auto owned = std::move(*it);
      from->roots_.erase(it);
      persistent_->roots_.push_back(std::move(owned));
      object->SetSceneRecursive(persistent_);
      return;
    }
}

void SceneManager::DestroyAll() {
  pending_.clear();
  // Works from the back, so the persistent scene, first in the list, goes last. A second call, as
  // from the destructor, finds nothing left.
  while (!scenes_.empty()) {
    Scene* s = scenes_.back().get();
    s->persistent_ = false;
    UnloadNow(s);
  }
  active_ = nullptr;
  persistent_ = nullptr;
}

}  // namespace engine
