/*
 * Runs each routine from one suspension to the next and frees its frames when it ends. Start runs
 * the first leg at once; after that, Resume asks Ready about each routine and calls Run on those
 * whose wait is over. Finish is where a routine ends. A routine that is executing cannot be
 * destroyed, so Stop and StopAll only set stopRequested, and Run calls Finish once control is
 * back.
 */
#include "engine/routine/scheduler.h"

#include "engine/engine.h"
#include "engine/scene/component.h"

namespace engine {

// A wait of N seconds ends in the first frame whose clock has reached the target; this
// margin keeps float sums such as 30 * (1/60) from missing 0.5 by a rounding error.
static constexpr double kTimeEpsilon = 1e-7;

Scheduler::~Scheduler() { StopAll(); }

std::shared_ptr<RoutineState> Scheduler::Start(Routine routine, Component* owner) {
  if (!routine.valid()) return nullptr;
  auto s = std::make_shared<RoutineState>();
  s->owner = owner;
  s->top = routine.Release();
  s->top.promise().state = s.get();
  s->current = s->top;
  routines_.push_back(s);
  Run(*s);
  return s;
}

void Scheduler::Run(RoutineState& s) {
  s.running = true;
  s.wait.kind = WaitKind::None;
  s.current.resume();
  s.running = false;
  if (s.failed || s.stopRequested || s.top.done()) Finish(s);
}

void Scheduler::Finish(RoutineState& s) {
  if (s.top) {
    auto top = s.top;
    // Cleared before destroy: destructors of the routine's locals may call Stop again, and a
    // nested Finish must not destroy the frame twice.
    s.top = {};
    top.destroy();  // destroys child frames with it
  }
  s.done = true;
  s.current = {};
  s.wait = {};
  s.owner = nullptr;
  needsCompact_ = true;
}

void Scheduler::Stop(RoutineState& s) {
  if (s.done) return;
  if (s.running) {
    s.stopRequested = true;  // ends when it next suspends
    return;
  }
  Finish(s);
}

void Scheduler::StopAll() {
  auto all = std::move(routines_);
  routines_.clear();
  for (auto& s : all)
    if (!s->running) Finish(*s);
    else s->stopRequested = true;
}

bool Scheduler::Ready(const RoutineState& s, FramePhase phase) const {
  if (s.done || s.running || s.stopRequested) return false;
  const Engine* e = Engine::Current();
  const TimeState& t = const_cast<Engine*>(e)->time();
  const WaitSpec& w = s.wait;
  if (phase == FramePhase::PhysicsStep) return w.kind == WaitKind::FixedStep && t.fixedStepCount > s.armedStep;
  // A wait begun in Update (2) ends in this frame; one begun in EndOfFrame (6) or Cleanup (7) has
  // missed its turn and waits for the next frame.
  if (phase == FramePhase::EndOfFrame)
    return w.kind == WaitKind::EndOfFrame &&
           !(s.armedFrame == t.frameCount && s.armedPhase >= static_cast<int>(FramePhase::EndOfFrame));
  if (phase != FramePhase::FrameWaits) return false;
  bool laterFrame = t.frameCount > s.armedFrame;
  switch (w.kind) {
    case WaitKind::NextFrame: return laterFrame;
    // With a target of 2.5, a clock at 2.49999995 passes, since adding the margin gives
    // 2.50000005.
    case WaitKind::ScaledSeconds: return laterFrame && t.time + kTimeEpsilon >= s.target;
    case WaitKind::RealSeconds: return laterFrame && t.unscaledTime + kTimeEpsilon >= s.target;
    case WaitKind::Until: {
      if (!laterFrame) return false;
      bool v = w.predicate();
      return w.negate ? !v : v;
    }
    case WaitKind::Other: return !w.other || w.other->done;
    case WaitKind::Operation: return !w.op || w.op->isDone;
    default: return false;
  }
}

void Scheduler::Resume(FramePhase phase) {
  // The count is taken first so that routines started during the pass wait for the next one; the
  // second bound covers a StopAll that empties the list meanwhile.
  size_t n = routines_.size();
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    // Hold a reference: the routine may stop itself or others while it runs.
    std::shared_ptr<RoutineState> s = routines_[i];
    if (Ready(*s, phase)) Run(*s);
  }
  // Erasing only after the loop keeps its indexes valid.
  if (needsCompact_) Compact();
}

void Scheduler::Compact() {
  std::erase_if(routines_, [](const std::shared_ptr<RoutineState>& s) { return s->done; });
  needsCompact_ = false;
}

}  // namespace engine
