/*
 * Turns changes of the enabled flag, of the object's activity and of its lifetime into lifecycle
 * callbacks, and ties routines to their component. RefreshState compares the wanted state with
 * enabledState_, so it can be called after any change and does nothing when they agree and no
 * routine is left over. Flags are written before the callback they belong to, so a re-entrant call
 * sees the new state and does not repeat it. The scheduler runs the routines; the component lists
 * its own so that it can stop them together.
 */
#include "engine/scene/component.h"

#include "engine/core/log.h"
#include "engine/engine.h"
#include "engine/scene/game_object.h"

namespace engine {

Component::~Component() {
  // Covers a component freed without RunDestroy; after RunDestroy the engine is told a second
  // time.
  if (Engine* e = Engine::Current()) e->ForgetComponent(this);
}

Transform& Component::transform() const { return gameObject_->transform(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  RefreshState();
}

void Component::RefreshState() {
  if (destroyed_ || !gameObject_) return;
  Engine* engine = Engine::Current();
  if (!engine) return;
  if (!gameObject_->activeInHierarchy_) {
    if (enabledState_) {
      enabledState_ = false;
      engine->OnComponentDisabled(this);
      OnDisable();
    } else if (!routines_.empty()) {
      StopAllRoutines();  // started in Awake, before the object went inactive again
    }
    return;
  }
  if (!awoken_) {
    awoken_ = true;
    Awake();
    // Awake may have deactivated or destroyed us; the checks below read the state anew.
    if (destroyed_) return;
  }
  bool want = enabled_ && gameObject_->activeInHierarchy_;
  if (want && !enabledState_) {
    enabledState_ = true;
    engine->OnComponentEnabled(this);
    OnEnable();
  } else if (!want && enabledState_) {
    enabledState_ = false;
    engine->OnComponentDisabled(this);
    OnDisable();
  } else if (!want && !routines_.empty()) {
    // Reached when Awake starts a routine and the component is then disabled before OnEnable has
    // run.
    StopAllRoutines();
  }
}

void Component::RunDestroy() {
  if (destroyed_) return;
  Engine* engine = Engine::Current();
  if (enabledState_) {
    enabledState_ = false;
    if (engine) engine->OnComponentDisabled(this);
    OnDisable();
  }
  destroyed_ = true;
  if (gameObject_) gameObject_->ComponentsChanged();
  // A component that never had Awake gets no OnDestroy either.
  if (awoken_) OnDestroy();
  if (engine) engine->ForgetComponent(this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  Engine* engine = Engine::Current();
  // Like the object's own callbacks, a routine may start before OnEnable has run, as
  // long as the component is enabled on an active object.
  if (!engine || !enabled_ || destroyed_ || !gameObject_ || !gameObject_->activeInHierarchy()) {
    Log::Error(Str("StartRoutine on '", gameObject_ ? gameObject_->name() : std::string("?"),
                   "': the component is not active and enabled"));
    return {};
  }
  std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& s) { return s->done; });
  auto state = engine->scheduler().Start(std::move(routine), this);
  if (!state) return {};
  // The first leg has already run inside Start, so a routine that ended there is not listed.
  if (!state->done) routines_.push_back(state);
  return RoutineHandle(state);
}

void Component::StopRoutine(const RoutineHandle& handle) {
  auto s = handle.Lock();
  // Finish clears owner, so this turns away ended routines as well as those of other components.
  if (!s || s->owner != this) return;
  if (Engine* e = Engine::Current()) e->scheduler().Stop(*s);
}

void Component::StopAllRoutines() {
  Engine* e = Engine::Current();
  auto list = std::move(routines_);
  routines_.clear();
  if (!e) return;
  for (auto& s : list) e->scheduler().Stop(*s);
}

}  // namespace engine
