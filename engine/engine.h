// The engine instance: scenes, routines, time, modules and the frame loop.
//
// Frame order (RunFrame):
//   1. time advances from the clock; finished scene loads and unloads take effect
//   2. modules: frame start, input
//   3. Start of components enabled since the last frame
//   4. physics steps, as many as the scaled time asks: FixedUpdate of components,
//      modules' step (the world step and its contact callbacks), routines waiting for
//      the physics step
//   5. Update of components, then routines waiting for a frame, seconds or a condition
//   6. LateUpdate, then modules' render
//   7. routines waiting for the end of the frame
//   8. deferred destroys that are due, dirty preferences are written, modules' frame end
//
// One engine is current at a time; the static facades (Time, SceneManager::Current,
// GameObject::Create) use it.
#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/event.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/routine/scheduler.h"
#include "engine/scene/component_index.h"
#include "engine/scene/object.h"

namespace engine {

class Component;
class Content;
class GameObject;
class SceneManager;

// A piece of the platform layer that hooks into the frame (physics, rendering, audio,
// input, UI). Modules are called in the order they were added.
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual void OnFrameStart() {}
  virtual void OnInput() {}
  virtual void OnPhysicsStep(float /*dt*/) {}
  virtual void OnRender() {}
  virtual void OnEndOfFrame() {}
  virtual void OnShutdown() {}
};

struct EngineConfig {
  Clock* clock = nullptr;          // nullptr: the system clock
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  int sceneLoadFrames = 1;         // frames a scene load or unload takes to complete
  uint64_t seed = RandomStream::kDefaultSeed;  // of the gameplay and presentation streams
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();

  void RunFrame();
  void RequestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Broadcasts OnApplicationQuit and raises onQuit; called once by the main loop.
  void NotifyQuit();

  // Application pause and focus: broadcast to every active component and raised here.
  void SetApplicationPaused(bool paused);
  void SetApplicationFocus(bool focused);
  bool applicationPaused() const { return paused_; }
  Event<void(bool)> onApplicationPause;
  Event<void(bool)> onApplicationFocus;
  Event<void()> onQuit;

  SceneManager& scenes() { return *scenes_; }
  // This engine's content registry: the engine's own kinds are there from the start,
  // empty until Load is called with the content folder.
  Content& content() { return *content_; }
  Scheduler& scheduler() { return scheduler_; }
  TimeState& time() { return time_; }
  const Clock& clock() const { return *clock_; }
  FramePhase phase() const { return phase_; }
  double startSeconds() const { return startMonotonic_; }
  // The two random streams (engine/core/random.h reaches them through Random).
  RandomStream& gameplayRandom() { return gameplayRandom_; }
  // The seed the engine started its streams from (EngineConfig::seed).
  uint64_t seed() const { return seed_; }
  RandomStream& presentationRandom() { return presentationRandom_; }

  // Routines owned by no component (tools, the test harness).
  RoutineHandle StartRoutine(Routine routine);

  template <typename T, typename... Args>
  T* AddModule(Args&&... args) {
    auto m = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = m.get();
    modules_.push_back(std::move(m));
    moduleLookups_.clear();
    return raw;
  }
  // The first module of type T; remembered per type, so a lookup is a short scan of ids.
  template <typename T>
  T* GetModule() const {
    const ComponentTypeId type = TypeIdOf<T>();
    for (const ModuleLookup& l : moduleLookups_)
      if (l.type == type) return static_cast<T*>(l.module);
    T* found = nullptr;
    for (auto& m : modules_)
      if ((found = dynamic_cast<T*>(m.get()))) break;
    moduleLookups_.push_back({type, static_cast<void*>(found)});
    return found;
  }

  // Deferred destruction (GameObject and Component Destroy go through here).
  void QueueDestroy(Object* object, float delay);
  void DestroyGameObjectNow(GameObject* object);

  // Bookkeeping called by components.
  void OnComponentEnabled(Component* c);
  void OnComponentDisabled(Component* c);
  void ForgetComponent(Component* c);

  size_t updateCount() const { return update_.size(); }

  // Objects that outlived the last engine to shut down: every scene is gone by then, so
  // anything still alive was made by that engine and never destroyed. A leak also logs
  // an error naming the first few game objects; the test harness checks the count.
  static int LeakedAtLastShutdown();

 private:
  void RunStarts();
  void RunList(std::vector<Component*>& list, int Component::*index, bool Component::*wants,
               void (Component::*fn)());
  void Register(std::vector<Component*>& list, Component* c, int Component::*index);
  void Unregister(std::vector<Component*>& list, Component* c, int Component::*index);
  void Compact(std::vector<Component*>& list, int Component::*index);
  void ProcessDestroys();
  void Broadcast(const std::function<void(Component&)>& fn);

  std::unique_ptr<SystemClock> ownClock_;
  Clock* clock_;
  double lastMonotonic_ = 0;
  double startMonotonic_ = 0;
  TimeState time_;
  RandomStream gameplayRandom_;
  RandomStream presentationRandom_;
  uint64_t seed_ = RandomStream::kDefaultSeed;
  int sceneLoadFrames_;
  FramePhase phase_ = FramePhase::Cleanup;
  bool quitRequested_ = false;
  bool quitNotified_ = false;
  bool paused_ = false;
  bool shuttingDown_ = false;
  Engine* previous_ = nullptr;
  int liveAtStart_ = 0;

  Scheduler scheduler_;
  std::unique_ptr<Content> content_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<std::unique_ptr<EngineModule>> modules_;
  struct ModuleLookup {
    ComponentTypeId type;
    void* module;
  };
  mutable std::vector<ModuleLookup> moduleLookups_;

  std::vector<Handle<Component>> startQueue_;
  std::vector<Component*> update_, fixed_, late_;
  bool updateHoles_ = false, fixedHoles_ = false, lateHoles_ = false;

  struct PendingDestroy {
    ObjectId id;
    double due;
  };
  std::vector<PendingDestroy> destroys_;
  friend class SceneManager;
};

}  // namespace engine
