/*
 * Drives the game: each RunFrame advances the clocks, then runs starts, physics steps, updates,
 * routines, rendering and queued destroys in a fixed order. Components sit in three call lists and
 * remember their slot in each, so leaving a list only blanks a slot and a later pass closes the
 * gaps. Destruction is queued by object id and carried out near the end of the frame. The Time
 * facade at the end reads the current engine's TimeState, or a static one when no engine exists.
 */
#include "engine/engine.h"

#include <algorithm>
#include <cmath>

#include "engine/content/content.h"
#include "engine/content/engine_content.h"
#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/storage/preferences.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
// Kept outside the engine so it can still be read after the engine is gone.
int g_leakedAtLastShutdown = 0;

// The first few game objects among the live ones, by name, for a leak report.
std::string NameSomeLiveObjects(int atMost) {
  std::string names;
  int named = 0;
  Object::ForEachLive([&](Object& o) {
    auto* g = dynamic_cast<GameObject*>(&o);
    // Returning ends only this visit; the walk goes on over the remaining objects without adding
    // names.
    if (!g || named >= atMost) return;
    names += (named++ ? ", " : "") + g->name();
  });
  return names.empty() ? "no game objects among them" : names;
}
}  // namespace

Engine::Engine(EngineConfig config)
    : clock_(config.clock),
      gameplayRandom_(config.seed),
      presentationRandom_(Random::PresentationSeed(config.seed)),
      seed_(config.seed),
      sceneLoadFrames_(config.sceneLoadFrames) {
  if (!clock_) {
    ownClock_ = std::make_unique<SystemClock>();
    clock_ = ownClock_.get();
  }
  previous_ = g_current;
  // Set before the content and scenes are built, so code running during their construction already
  // finds this engine. The previous one is restored at the end of the destructor, so nested
  // engines must end in reverse order.
  g_current = this;
  // The baseline for the leak count: objects that were alive before this engine are not blamed on
  // it.
  liveAtStart_ = Object::LiveCount();
  time_.fixedDeltaTime = std::max(Time::kMinFixedDeltaTime, config.fixedDeltaTime);
  time_.maximumDeltaTime = config.maximumDeltaTime;
  lastMonotonic_ = startMonotonic_ = clock_->MonotonicSeconds();
  content_ = std::make_unique<Content>();
  AddEngineContent(*content_);
  scenes_ = std::make_unique<SceneManager>(sceneLoadFrames_);
}

Engine::~Engine() {
  shuttingDown_ = true;
  // Modules hear of the shutdown while the scenes and their objects still exist.
  for (auto& m : modules_) m->OnShutdown();
  scenes_->DestroyAll();
  scheduler_.StopAll();
  Prefs::Flush();
  scenes_.reset();
  while (!modules_.empty()) {
    // Modules end one at a time, last first. The lookups are cleared before each pop so that none
    // filled during the previous module's end keeps naming a module about to go.
    moduleLookups_.clear();
    modules_.pop_back();
  }
  moduleLookups_.clear();
  content_.reset();
  // Counted only after scenes, modules and content have been released; the floor at 0 covers older
  // objects that died during this engine's life.
  g_leakedAtLastShutdown = std::max(0, Object::LiveCount() - liveAtStart_);
  if (g_leakedAtLastShutdown > 0)
    Log::Error(Str("Engine: ", g_leakedAtLastShutdown, " object(s) still alive at shutdown (",
                   NameSomeLiveObjects(5), ")"));
  g_current = previous_;
}

Engine* Engine::Current() { return g_current; }
int Engine::LeakedAtLastShutdown() { return g_leakedAtLastShutdown; }

RoutineHandle Engine::StartRoutine(Routine routine) {
  // No component owns this routine, so disabling one does not stop it; the destructor's StopAll
  // does.
  auto s = scheduler_.Start(std::move(routine), nullptr);
  return RoutineHandle(s);
}

void Engine::RunFrame() {
  double now = clock_->MonotonicSeconds();
  double raw = now - lastMonotonic_;
  lastMonotonic_ = now;
  // A long stall counts as at most maximumDeltaTime and a clock that runs backwards as 0, so game
  // time never jumps far or reverses.
  float unscaled = static_cast<float>(std::clamp(raw, 0.0, static_cast<double>(time_.maximumDeltaTime)));
  ++time_.frameCount;
  time_.unscaledDeltaTime = unscaled;
  time_.unscaledTime += unscaled;
  // Only the scaled clock follows timeScale: at 0 it stands still and no new physics time builds
  // up, while unscaledTime goes on.
  time_.deltaTime = unscaled * time_.timeScale;
  time_.time += time_.deltaTime;

  phase_ = FramePhase::FrameStart;
  scenes_->ProcessOperations();
  for (auto& m : modules_) m->OnFrameStart();
  for (auto& m : modules_) m->OnInput();
  RunStarts();

  phase_ = FramePhase::PhysicsStep;
  int steps = 0;
  // With the default 1/3 second maximum and 0.02 step, this allows 17 steps in a frame.
  const int maxSteps = std::max(1, static_cast<int>(std::ceil(time_.maximumDeltaTime / time_.fixedDeltaTime)));
  // Runs whole steps only: from fixedTime 0 to time 0.05 with a step of 0.02, it runs at 0.02 and
  // 0.04 and leaves 0.01 for later. The small tolerance keeps rounding from delaying a step that
  // is due.
  while (time_.fixedTime + time_.fixedDeltaTime <= time_.time + 1e-9) {
    if (++steps > maxSteps) {
      time_.fixedTime = time_.time;  // drop the backlog rather than spiral
      break;
    }
    // Copied so the clock advance and the modules use the same length even if FixedUpdate changes
    // the setting.
    float dt = time_.fixedDeltaTime;
    time_.fixedTime += dt;
    ++time_.fixedStepCount;
    time_.inFixedTimeStep = true;
    RunList(fixed_, &Component::fixedIndex_, &Component::wantsFixedUpdate_, &Component::FixedUpdate);
    for (auto& m : modules_) m->OnPhysicsStep(dt);
    scheduler_.Resume(FramePhase::PhysicsStep);
    // Cleared before RunStarts, so a Start called here reads frame time, not physics time.
    time_.inFixedTimeStep = false;
    RunStarts();
  }

  phase_ = FramePhase::Update;
  // Catches components enabled since the last pass, so their Start still comes before this frame's
  // Update. One first enabled during Update waits for the next frame.
  RunStarts();
  RunList(update_, &Component::updateIndex_, &Component::wantsUpdate_, &Component::Update);
  phase_ = FramePhase::FrameWaits;
  scheduler_.Resume(FramePhase::FrameWaits);
  phase_ = FramePhase::LateUpdate;
  RunList(late_, &Component::lateIndex_, &Component::wantsLateUpdate_, &Component::LateUpdate);
  phase_ = FramePhase::Render;
  for (auto& m : modules_) m->OnRender();
  phase_ = FramePhase::EndOfFrame;
  scheduler_.Resume(FramePhase::EndOfFrame);
  phase_ = FramePhase::Cleanup;
  // Destroys wait until the updates, rendering and end-of-frame routines have finished, so queued
  // objects stay in memory through those phases.
  ProcessDestroys();
  Prefs::Flush();
  for (auto& m : modules_) m->OnEndOfFrame();
}

void Engine::RunStarts() {
  // Start may enable further components; they start in the same pass.
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    // Copied by value because Start may grow the queue and move its storage.
    Handle<Component> h = startQueue_[i];
    Component* c = h.Get();
    // Skips dead, disabled and repeated entries. A component disabled before its Start is queued
    // again when it is next enabled.
    if (!c || c->started_ || c->destroyed_ || !c->enabledState_) continue;
    c->started_ = true;
    c->Start();
    // Start may have destroyed or disabled the component, so it is looked up afresh before being
    // registered.
    c = h.Get();
    if (!c || c->destroyed_ || !c->enabledState_) continue;
    if (c->wantsUpdate_) Register(update_, c, &Component::updateIndex_);
    if (c->wantsFixedUpdate_) Register(fixed_, c, &Component::fixedIndex_);
    if (c->wantsLateUpdate_) Register(late_, c, &Component::lateIndex_);
  }
  startQueue_.clear();
}

void Engine::Register(std::vector<Component*>& list, Component* c, int Component::*index) {
  // A non-negative index means it is already listed, so registering twice is harmless; for
  // instance, Start may have switched the component off and on again.
  if (c->*index >= 0) return;
  c->*index = static_cast<int>(list.size());
  list.push_back(c);
}

void Engine::Unregister(std::vector<Component*>& list, Component* c, int Component::*index) {
  int i = c->*index;
  if (i < 0) return;
  // Leaves a hole instead of erasing, so a RunList pass in progress keeps its positions and
  // neither skips nor repeats a neighbour.
  if (static_cast<size_t>(i) < list.size() && list[static_cast<size_t>(i)] == c) list[static_cast<size_t>(i)] = nullptr;
  c->*index = -1;
  if (&list == &update_) updateHoles_ = true;
  else if (&list == &fixed_) fixedHoles_ = true;
  else lateHoles_ = true;
}

void Engine::Compact(std::vector<Component*>& list, int Component::*index) {
  size_t w = 0;
  for (size_t r = 0; r < list.size(); ++r) {
    Component* c = list[r];
    if (!c) continue;
    // The stored index must follow the move, or a later Unregister would look in the wrong slot:
    // [A, null, B] becomes [A, B] and B's index goes from 2 to 1.
    c->*index = static_cast<int>(w);
    list[w++] = c;
  }
  list.resize(w);
}

void Engine::RunList(std::vector<Component*>& list, int Component::*index, bool Component::*wants,
                     void (Component::*fn)()) {
  // Components registered during the pass wait for the next one.
  size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c) continue;
    (c->*fn)();
    // Drops a component whose wants flag is off after the call. The slot is compared first because
    // the call itself may already have unregistered it.
    if (!(c->*wants) && list[i] == c) Unregister(list, c, index);
  }
  bool& holes = &list == &update_ ? updateHoles_ : (&list == &fixed_ ? fixedHoles_ : lateHoles_);
  // Closing gaps waits until the loop has ended, since moving entries earlier would upset its
  // positions.
  if (holes) {
    Compact(list, index);
    holes = false;
  }
}

void Engine::OnComponentEnabled(Component* c) {
  // The first enabling only queues the component; RunStarts registers it after Start. Later
  // enablings go straight to the lists, because Start runs once.
  if (!c->started_) {
    startQueue_.emplace_back(c);
    return;
  }
  if (c->wantsUpdate_) Register(update_, c, &Component::updateIndex_);
  if (c->wantsFixedUpdate_) Register(fixed_, c, &Component::fixedIndex_);
  if (c->wantsLateUpdate_) Register(late_, c, &Component::lateIndex_);
}

void Engine::OnComponentDisabled(Component* c) {
  Unregister(update_, c, &Component::updateIndex_);
  Unregister(fixed_, c, &Component::fixedIndex_);
  Unregister(late_, c, &Component::lateIndex_);
  // Routines are stopped, not paused; enabling the component again does not bring them back here.
  c->StopAllRoutines();
}

void Engine::ForgetComponent(Component* c) {
  Unregister(update_, c, &Component::updateIndex_);
  Unregister(fixed_, c, &Component::fixedIndex_);
  Unregister(late_, c, &Component::lateIndex_);
  for (auto& s : c->routines_) scheduler_.Stop(*s);
  c->routines_.clear();
  // A routine stopped while running still names its owner until it suspends.
}

void Engine::QueueDestroy(Object* object, float delay) {
  if (auto* g = dynamic_cast<GameObject*>(object)) {
    if (g->destroying_) return;
    if (delay <= 0) g->destroyQueued_ = true;
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (c->destroyed_) return;
    if (delay <= 0) c->destroyQueued_ = true;
  }
  // Delays run on scaled time, so a pause holds them: a delay of 2 at time 10 is due at 12.
  // Without a delay, -1 is always in the past and the next pass takes it.
  double due = delay > 0 ? time_.time + delay : -1.0;
  // Stores the id, not the pointer, because the object may die before its turn; ProcessDestroys
  // then finds nothing and moves on.
  destroys_.push_back({object->id(), due});
}

void Engine::DestroyGameObjectNow(GameObject* g) {
  if (!g) return;
  if (!g->destroying_) {
    g->destroying_ = true;
    // Disable and destroy every component of the subtree, parents first.
    std::vector<Handle<GameObject>> subtree;
    std::function<void(GameObject&)> collect = [&](GameObject& o) {
      subtree.emplace_back(&o);
      for (auto& k : o.transform_->children_) collect(*k);
    };
    collect(*g);
    for (auto& h : subtree) {
      GameObject* o = h.Get();
      if (!o) continue;
      o->destroying_ = true;
      o->activeInHierarchy_ = false;
      // A copy of the list, because callbacks may add or remove components while it is walked.
      std::vector<Handle<Component>> comps;
      for (auto& c : o->components_) comps.emplace_back(c.get());
      for (auto& hc : comps)
        if (Component* c = hc.Get()) c->RunDestroy();
    }
  }
  // Detach from the owner list; the unique_ptr's end frees the subtree.
  auto& list = g->transform_->parent_ ? g->transform_->parent_->children_ : g->scene_->roots_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == g) {
      // Ownership is taken out before the erase, so the destructors run only once the list is
      // whole again.
      auto owned = std::move(*it);
      list.erase(it);
      owned.reset();
      return;
    }
  TF_ASSERT(false, "a destroyed object was not in its owner list");
}

void Engine::ProcessDestroys() {
  // Destroy callbacks may queue more destroys; those due now run in this pass too.
  for (size_t guard = 0; guard < 64; ++guard) {
    // Due entries are moved out first, since callbacks may append to destroys_ and invalidate an
    // iterator into it.
    std::vector<PendingDestroy> now;
    for (auto it = destroys_.begin(); it != destroys_.end();) {
      if (it->due <= time_.time) {
        now.push_back(*it);
        it = destroys_.erase(it);
      } else {
        ++it;
      }
    }
    if (now.empty()) return;
    for (auto& p : now) {
      Object* o = Object::Resolve(p.id);
      // An earlier entry in the same batch may already have freed this object, for instance by
      // destroying its parent.
      if (!o) continue;
      if (auto* g = dynamic_cast<GameObject*>(o)) {
        DestroyGameObjectNow(g);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        // Taken before RunDestroy because the owner's list is still needed afterwards to release
        // the component.
        GameObject& owner = c->gameObject();
        c->RunDestroy();
        auto& comps = owner.components_;
        for (auto it = comps.begin(); it != comps.end(); ++it)
          if (it->get() == c) {
            auto owned = std::move(*it);
            comps.erase(it);
            owner.ComponentsChanged();
            break;
          }
      }
    }
  }
  Log::Warning("Destroy: destroy callbacks kept queueing destroys; the rest waits a frame");
}

void Engine::Broadcast(const std::function<void(Component&)>& fn) {
  // Gathers the enabled components before calling any of them, so fn may change scenes or
  // component lists; those that die meanwhile are skipped through their handles.
  std::vector<Handle<Component>> all;
  for (int i = 0; i < scenes_->sceneCount(); ++i)
    for (GameObject* root : scenes_->GetSceneAt(i)->GetRootGameObjects())
      GameObject::Visit(*root, false, [&](GameObject& g) {
        for (auto& c : g.components_)
          if (c->enabledState_) all.emplace_back(c.get());
      });
  for (auto& h : all)
    if (Component* c = h.Get()) fn(*c);
}

void Engine::SetApplicationPaused(bool paused) {
  // Repeating the same state is ignored, so components and listeners hear only changes. Components
  // are told before the event's listeners.
  if (paused_ == paused) return;
  paused_ = paused;
  Broadcast([paused](Component& c) { c.OnApplicationPause(paused); });
  onApplicationPause.Invoke(paused);
}

void Engine::SetApplicationFocus(bool focused) {
  // No focus state is kept, so each call is passed on, even a repeated one.
  Broadcast([focused](Component& c) { c.OnApplicationFocus(focused); });
  onApplicationFocus.Invoke(focused);
}

void Engine::NotifyQuit() {
  // Set before the broadcast, so a second call, even from inside a quit callback, does nothing.
  if (quitNotified_) return;
  quitNotified_ = true;
  Broadcast([](Component& c) { c.OnApplicationQuit(); });
  onQuit.Invoke();
}

// ---- Time facade ------------------------------------------------------------------
namespace {
TimeState& T() {
  // Without an engine, settings such as the time scale go to this shared state and stay there; an
  // engine created later starts with its own.
  static TimeState fallback;
  Engine* e = Engine::Current();
  return e ? e->time() : fallback;
}
}  // namespace

float Time::deltaTime() { return T().inFixedTimeStep ? T().fixedDeltaTime : T().deltaTime; }
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::timeScale() { return T().timeScale; }
void Time::SetTimeScale(float scale) {
  if (!std::isfinite(scale) || scale < 0) {
    Log::Error(Str("Time::SetTimeScale: refused ", scale));
    return;
  }
  T().timeScale = scale;
}
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
  // Negative values are not refused here but raised to the minimum: -1 becomes 0.001.
  if (!std::isfinite(seconds)) {
    Log::Error("Time::SetFixedDeltaTime: refused a value that is not finite");
    return;
  }
  T().fixedDeltaTime = std::max(kMinFixedDeltaTime, seconds);
}
double Time::time() { return T().inFixedTimeStep ? T().fixedTime : T().time; }
double Time::unscaledTime() { return T().unscaledTime; }
double Time::fixedTime() { return T().fixedTime; }
double Time::realtimeSinceStartup() {
  Engine* e = Engine::Current();
  // Reads the clock at each call, so unlike time() it moves on within a frame. It counts from the
  // engine's construction.
  return e ? e->clock().MonotonicSeconds() - e->startSeconds() : 0;
}
uint64_t Time::frameCount() { return T().frameCount; }
uint64_t Time::fixedStepCount() { return T().fixedStepCount; }
bool Time::inFixedTimeStep() { return T().inFixedTimeStep; }

}  // namespace engine
