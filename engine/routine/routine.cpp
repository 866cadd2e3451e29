/*
 * Turns each co_await into a wait record kept in the routine's RoutineState, which the scheduler
 * reads. A parent and the children it awaits share one such state, and its current field names the
 * frame to resume next. A wait returns control to Scheduler::Run, while starting or ending a child
 * passes control straight between frames. The state pointer must be set before a frame first runs,
 * because await_transform copies it into each awaiter.
 */
#include "engine/routine/routine.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/engine.h"

namespace engine {

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(Str("Routine ended by an exception: ", e.what()));
  } catch (...) {
    Log::Error("Routine ended by an unknown exception");
  }
  if (state) state->failed = true;
}

std::coroutine_handle<> FinalAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept {
  Routine::promise_type& p = h.promise();
  // A failed child must not resume its parent: the no-op handle returns control to Run, which sees
  // failed and finishes the whole chain. An outermost routine has no continuation and takes the
  // same path.
  if (p.continuation && p.state && !p.state->failed) {
    p.state->current = p.continuation;
    return p.continuation;
  }
  return std::noop_coroutine();
}

std::coroutine_handle<> ChildAwaiter::await_suspend(std::coroutine_handle<> parent) {
  Routine::promise_type& p = child.handle_.promise();
  p.state = state;
  p.continuation = parent;
  state->current = child.handle_;
  return child.handle_;
}

WaitAwaiter Routine::promise_type::await_transform(const WaitUntil& w) {
  WaitSpec s = MakeWait(WaitKind::Until);
  s.predicate = w.predicate;
  return {state, std::move(s)};
}
WaitAwaiter Routine::promise_type::await_transform(const WaitWhile& w) {
  WaitSpec s = MakeWait(WaitKind::Until);
  s.predicate = w.predicate;
  // Ready inverts the result, so a predicate returning true keeps the routine waiting.
  s.negate = true;
  return {state, std::move(s)};
}
WaitAwaiter Routine::promise_type::await_transform(const RoutineHandle& other) {
  WaitSpec s = MakeWait(WaitKind::Other);
  // The strong reference keeps done readable after the scheduler has dropped the other routine.
  s.other = other.Lock();
  return {state, std::move(s)};
}
WaitAwaiter Routine::promise_type::await_transform(const AsyncOperation& op) {
  WaitSpec s = MakeWait(WaitKind::Operation);
  s.op = op.state();
  return {state, std::move(s)};
}

bool WaitAwaiter::await_ready() const noexcept {
  switch (spec.kind) {
    case WaitKind::Other: return !spec.other || spec.other->done;
    case WaitKind::Operation: return !spec.op || spec.op->isDone;
    // An empty predicate skips the wait, so Ready never calls an empty function. A condition that
    // is already true still waits for a later frame.
    case WaitKind::Until: return !spec.predicate;
    default: return false;
  }
}

void WaitAwaiter::await_suspend(std::coroutine_handle<> h) {
  state->current = h;
  state->wait = std::move(spec);
  Engine* e = Engine::Current();
  if (!e) return;
  const TimeState& t = e->time();
  state->armedFrame = t.frameCount;
  state->armedPhase = static_cast<int>(e->phase());
  state->armedStep = t.fixedStepCount;
  if (state->wait.kind == WaitKind::ScaledSeconds)
    state->target = (t.inFixedTimeStep ? t.fixedTime : t.time) + state->wait.seconds;
  else if (state->wait.kind == WaitKind::RealSeconds)
    state->target = t.unscaledTime + state->wait.seconds;
}

bool RoutineHandle::IsRunning() const {
  auto s = state_.lock();
  // Also true while the routine is suspended in a wait.
  return s && !s->done;
}

void RoutineHandle::Stop() {
  auto s = state_.lock();
  if (!s || s->done) return;
  if (Engine* e = Engine::Current()) e->scheduler().Stop(*s);
}

}  // namespace engine
