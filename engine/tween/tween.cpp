/*
 * Runs timed animations and groups of them on a shared time line. Makers create a TweenCore and
 * register it in one global list; Tween and Sequence handles share that core and configure it.
 * Each Tick advances the registered cores through Step, which calls ApplyAt to turn time into an
 * eased fraction for the apply function. A tween added to a sequence leaves the list and is
 * positioned by its parent through SeekSequence instead. Ended tweens are only flagged during the
 * pass and removed after it, so callbacks can make or kill tweens meanwhile.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace engine {

// The state behind a tween or a sequence, shared by its handles, the registry and a parent
// sequence. Once killed is set, nothing here clears it.
struct TweenCore {
  float duration = 0;
  float delayLeft = 0;
  float elapsed = 0;  // inside the current loop
  // Negative means endless; SetLoops keeps any other value at 1 or more.
  int loops = 1;
  int loopsDone = 0;
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  EaseParams params;
  bool realTime = false;
  bool paused = false;
  bool started = false;
  bool killed = false;
  bool inSequence = false;
  bool hasTarget = false;
  ObjectId target;
  // Tick skips a tween in the frame that made it, so it isn't charged for time that passed before
  // it existed.
  uint64_t createdFrame = 0;

  std::function<void()> start;
  std::function<void(float)> apply;
  std::function<void()> onComplete, onUpdate, onStepComplete, onKill;

  // Sequences: children on a time line.
  struct Child {
    float at = 0;
    std::shared_ptr<TweenCore> tween;  // or a callback
    std::function<void()> callback;
    // Set once the callback or the child's onComplete has run in this loop; ResetSequenceLoop
    // clears it for the next.
    bool done = false;
  };
  bool isSequence = false;
  std::vector<Child> children;
  // Start time of the child added last, where Join places the next one.
  float lastAppendAt = 0;
  float lastTime = 0;  // sequence time of the previous step

  // An endless tween counts as a single pass, which gives a parent sequence a finite length to
  // work with.
  float Total() const { return loops < 0 ? duration : duration * loops; }
};

namespace {

std::vector<std::shared_ptr<TweenCore>>& Active() {
  static std::vector<std::shared_ptr<TweenCore>> active;
  return active;
}

// Killed is set before onKill runs, so a handler that kills the same tween again returns at once.
// Moving the handler out also means it can't run twice.
void Finish(TweenCore& c) {
  if (c.killed) return;
  c.killed = true;
  if (c.onKill) {
    auto fn = std::move(c.onKill);
    fn();
  }
}

// The start function runs once, at the first real step and not at creation, so a delayed tween
// reads its starting value after the delay. Later loops reuse that value.
void Begin(TweenCore& c) {
  if (c.started) return;
  c.started = true;
  if (c.start) c.start();
}

// Declared early because the calls are mutually recursive: ApplyAt seeks a sequence, which seeks
// its children through SeekTotal, which calls ApplyAt again. This is how sequences nest.
void SeekSequence(TweenCore& s, float time, bool forward);

// Puts a tween at `local` seconds into loop number `loop`.
void ApplyAt(TweenCore& c, int loop, float local) {
  Begin(c);
  float d = c.duration;
  // A zero duration counts as finished, which also avoids dividing by zero.
  float fraction = d > 0 ? std::clamp(local / d, 0.0f, 1.0f) : 1.0f;
  // Odd yoyo loops run backwards. The flip comes before the easing, so the way back retraces the
  // same curve: a quarter into loop 1 is eased as 0.75.
  if (c.loopType == LoopType::Yoyo && (loop % 2) == 1) fraction = 1 - fraction;
  float eased = c.ease == Ease::Linear ? fraction : Easing::Evaluate(c.ease, fraction, c.params);
  if (fraction >= 1) eased = 1;  // land exactly, whatever the curve gives at 1
  if (fraction <= 0) eased = 0;
  // For a sequence the eased value becomes a position on its own time line.
  if (c.isSequence) SeekSequence(c, eased * d, true);
  else if (c.apply) c.apply(eased);
}

// Puts a tween at time t of its whole play (loops included, delay excluded).
void SeekTotal(TweenCore& c, float t) {
  float d = c.duration;
  int loop = d > 0 ? static_cast<int>(std::floor(t / d)) : 0;
  // Without this cap, the end of a two-loop tween of 1 second (t = 2) would be loop 2 at local 0,
  // back at the start. Capped to loop 1, local is 1 and it lands on the end.
  if (c.loops >= 0) loop = std::min(loop, c.loops - 1);
  loop = std::max(loop, 0);
  ApplyAt(c, loop, t - loop * d);
}

// Places every child for the given sequence time. Children are visited in the order they were
// added, not by start time, so that order decides which callback runs first when one step passes
// several.
void SeekSequence(TweenCore& s, float time, bool forward) {
  for (auto& child : s.children) {
    if (child.callback) {
      if (forward && !child.done && time >= child.at) {
        child.done = true;
        child.callback();
      }
      continue;
    }
    TweenCore& c = *child.tween;
    float local = time - child.at;
    // A child that hasn't begun is left alone, so it doesn't read its starting value too early.
    // One that has begun is clamped to 0 instead, which lets a backward pass return it to its
    // start.
    if (local < 0 && !c.started) continue;
    float total = c.Total();
    SeekTotal(c, std::clamp(local, 0.0f, total));
    if (local >= total && !child.done) {
      child.done = true;
      if (c.onComplete) c.onComplete();
    }
  }
  s.lastTime = time;
}

void ResetSequenceLoop(TweenCore& s) {
  s.lastTime = 0;
  for (auto& child : s.children) child.done = false;
}

// Jumps to the end state for Tween::Kill, skipping any remaining delay. Begin still has to run
// first, as a value tween needs its starting value before apply.
void CompleteNow(TweenCore& c) {
  if (c.killed) return;
  Begin(c);
  if (c.isSequence) {
    // Every child reaches its end and every callback runs once.
    SeekSequence(c, c.duration, true);
  } else if (c.loops >= 0 && c.loopType == LoopType::Yoyo && c.loops % 2 == 0) {
    if (c.apply) c.apply(0);
  } else if (c.apply) {
    c.apply(1);
  }
  // Called through a copy, because the handler may replace onComplete on this same tween while it
  // runs.
  auto done = c.onComplete;
  if (done) done();
}

// Advances one tween by dt; true when it has ended.
bool Step(TweenCore& c, float dt) {
  if (c.killed) return true;
  if (c.paused) return false;
  if (c.delayLeft > 0) {
    c.delayLeft -= dt;
    if (c.delayLeft > 0) return false;
    // Time beyond the delay goes to the tween: with 0.1 left and dt = 0.25, it starts with 0.15.
    dt = -c.delayLeft;
    c.delayLeft = 0;
  }
  Begin(c);
  c.elapsed += dt;
  // A long frame may finish several short loops. The bound limits the work in one call; time still
  // left stays in elapsed for the next.
  for (int guard = 0; guard < 1000; ++guard) {
    if (c.elapsed < c.duration) {
      ApplyAt(c, c.loopsDone, c.elapsed);
      if (c.onUpdate) c.onUpdate();
      return false;
    }
    // This loop is over: land exactly on its end.
    ApplyAt(c, c.loopsDone, c.duration);
    ++c.loopsDone;
    if (c.onUpdate) c.onUpdate();
    if (c.onStepComplete) c.onStepComplete();
    // The callbacks above may have killed the tween, in which case onComplete must not follow.
    if (c.killed) return true;
    if (c.loops >= 0 && c.loopsDone >= c.loops) {
      if (c.onComplete) {
        auto fn = c.onComplete;
        fn();
      }
      Finish(c);
      return true;
    }
    // Carries the excess over so that loops don't drift: 0.52 into a 0.5 second loop starts the
    // next one at 0.02.
    c.elapsed -= c.duration;
    if (c.isSequence) ResetSequenceLoop(c);
    if (c.duration <= 0) {
      c.elapsed = 0;  // an endless loop of nothing: one pass a frame
      return false;
    }
  }
  return false;
}

std::shared_ptr<TweenCore> NewCore(float duration) {
  auto c = std::make_shared<TweenCore>();
  // NaN, infinite and negative durations become 0, so the time arithmetic works with finite
  // values.
  c->duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
  c->createdFrame = Time::frameCount();
  Active().push_back(c);
  return c;
}

template <typename V>
Tween MakeValueTween(std::function<V()> get, std::function<void(V)> set, V end, float duration) {
  // Shared by both functions below: start fills it and apply reads it. Going from 2 to 10, e =
  // 0.25 sets 4; curves that overshoot give e outside 0..1 and so pass the end value.
  auto from = std::make_shared<V>();
  return Tweens::Make(
      duration, [get, from] { *from = get(); },
      [set, from, end](float e) { set(*from + (end - *from) * e); });
}

}  // namespace

// ---- Tween handle ---------------------------------------------------------------

Tween& Tween::SetEase(Ease ease, EaseParams params) {
  if (core_) {
    core_->ease = ease;
    core_->params = params;
  }
  return *this;
}
Tween& Tween::SetEase(Ease ease, float overshoot, float period) { return SetEase(ease, EaseParams{overshoot, period}); }
// Ignores a NaN or infinite delay and keeps the previous one.
Tween& Tween::SetDelay(float seconds) {
  if (core_ && std::isfinite(seconds)) core_->delayLeft = std::max(0.0f, seconds);
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  if (core_) {
    // A count of 0 becomes 1, so a tween plays at least once.
    core_->loops = loops < 0 ? -1 : std::max(1, loops);
    core_->loopType = type;
  }
  return *this;
}
Tween& Tween::SetRealTime(bool realTime) {
  if (core_) core_->realTime = realTime;
  return *this;
}
// Stores the id and not the pointer, so Tick can find out whether the object still exists without
// touching it.
Tween& Tween::SetTarget(const Object* target) {
  if (core_) {
    core_->hasTarget = target != nullptr;
    core_->target = target ? target->id() : ObjectId{};
  }
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (core_) core_->onComplete = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (core_) core_->onUpdate = std::move(fn);
  return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
  if (core_) core_->onStepComplete = std::move(fn);
  return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
  if (core_) core_->onKill = std::move(fn);
  return *this;
}
void Tween::Pause() {
  if (core_) core_->paused = true;
}
void Tween::Play() {
  if (core_) core_->paused = false;
}
// With complete set, onComplete runs before onKill. If onComplete itself kills the tween, Finish
// finds it killed and does nothing more.
void Tween::Kill(bool complete) {
  if (!core_ || core_->killed) return;
  if (complete) CompleteNow(*core_);
  Finish(*core_);
}
bool Tween::IsActive() const { return core_ && !core_->killed; }
bool Tween::IsPlaying() const { return IsActive() && !core_->paused && core_->started; }
// Length of one loop, without delay or repeats.
float Tween::Duration() const { return core_ ? core_->duration : 0; }
float Tween::Elapsed() const { return core_ ? core_->elapsed : 0; }

// ---- Sequence -------------------------------------------------------------------

namespace {
// Moves a tween under a sequence, which keeps it alive after the registry drops it. Delay and
// loops are read here to size the sequence, so they should be set beforehand. Refusing the
// sequence itself avoids endless recursion and an ownership cycle.
void Adopt(TweenCore& seq, const Tween& t, float at) {
  auto& c = t.core();
  if (!c || c->killed || c->inSequence || c.get() == &seq) {
    Log::Warning("Sequence: a tween that is dead or already in a sequence was not added");
    return;
  }
  c->inSequence = true;
  // The delay becomes part of the position: added at 2 with a delay of 0.5, a 1 second tween
  // starts at 2.5 and stretches the sequence to at least 3.5.
  float offset = at + c->delayLeft;
  c->delayLeft = 0;
  seq.children.push_back({offset, c, nullptr, false});
  seq.lastAppendAt = offset;
  seq.duration = std::max(seq.duration, offset + c->Total());
}
}  // namespace

Sequence& Sequence::Append(Tween t) {
  if (core_) Adopt(*core_, t, core_->duration);
  return *this;
}
Sequence& Sequence::Join(Tween t) {
  // Starts together with the child added last, whether it came from Append, Join or Insert, and
  // after that child's delay.
  if (core_) Adopt(*core_, t, core_->lastAppendAt);
  return *this;
}
Sequence& Sequence::Insert(float atSeconds, Tween t) {
  if (core_) Adopt(*core_, t, std::max(0.0f, atSeconds));
  return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
  if (core_ && std::isfinite(seconds)) core_->duration += std::max(0.0f, seconds);
  return *this;
}
// Sits at the current end without lengthening the sequence, and leaves the position used by Join
// unchanged.
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (core_) core_->children.push_back({core_->duration, nullptr, std::move(fn), false});
  return *this;
}

// ---- Makers ---------------------------------------------------------------------

Tween Tweens::Make(float duration, std::function<void()> start, std::function<void(float)> apply) {
  auto c = NewCore(duration);
  c->start = std::move(start);
  c->apply = std::move(apply);
  return Tween(c);
}

Tween Tweens::To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
  return MakeValueTween<float>(std::move(get), std::move(set), end, duration);
}
Tween Tweens::To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration) {
  return MakeValueTween<Vec2>(std::move(get), std::move(set), end, duration);
}
Tween Tweens::To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration) {
  return MakeValueTween<Vec3>(std::move(get), std::move(set), end, duration);
}
// Blends the four channels separately, alpha included.
Tween Tweens::To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration) {
  auto from = std::make_shared<Color>();
  return Make(duration, [get = std::move(get), from] { *from = get(); },
              [set = std::move(set), from, end](float e) {
                const Color& a = *from;
                set({a.r + (end.r - a.r) * e, a.g + (end.g - a.g) * e, a.b + (end.b - a.b) * e,
                     a.a + (end.a - a.a) * e});
              });
}

namespace {
// A transform value tween: reads and writes through a handle, so a dead transform is
// never touched; the target is the transform's object.
template <typename V>
Tween TransformTween(Transform& t, V (*get)(Transform&), void (*set)(Transform&, V), V end, float duration) {
  // Callers name V explicitly, because it can't be deduced from a lambda; with V known, the
  // lambdas convert to plain function pointers.
  Handle<Transform> h(&t);
  Tween tw = MakeValueTween<V>(
      [h, get]() -> V { return h ? get(*h) : V{}; }, [h, set](V v) { if (h) set(*h, v); }, end, duration);
  return tw.SetTarget(&t.gameObject());
}
}  // namespace

Tween Tweens::Move(Transform& t, Vec3 end, float duration) {
  return TransformTween<Vec3>(t, [](Transform& x) { return x.position(); },
                              [](Transform& x, Vec3 v) { x.SetPosition(v); }, end, duration);
}
Tween Tweens::MoveLocal(Transform& t, Vec3 end, float duration) {
  return TransformTween<Vec3>(t, [](Transform& x) { return x.localPosition(); },
                              [](Transform& x, Vec3 v) { x.SetLocalPosition(v); }, end, duration);
}
Tween Tweens::Scale(Transform& t, Vec3 end, float duration) {
  return TransformTween<Vec3>(t, [](Transform& x) { return x.localScale(); },
                              [](Transform& x, Vec3 v) { x.SetLocalScale(v); }, end, duration);
}
// The setter reads the current scale again and replaces one axis, so ScaleX and ScaleY can run on
// one transform together.
Tween Tweens::ScaleX(Transform& t, float end, float duration) {
  return TransformTween<float>(t, [](Transform& x) { return x.localScale().x; },
                               [](Transform& x, float v) { Vec3 s = x.localScale(); s.x = v; x.SetLocalScale(s); },
                               end, duration);
}
Tween Tweens::ScaleY(Transform& t, float end, float duration) {
  return TransformTween<float>(t, [](Transform& x) { return x.localScale().y; },
                               [](Transform& x, float v) { Vec3 s = x.localScale(); s.y = v; x.SetLocalScale(s); },
                               end, duration);
}
Tween Tweens::Rotate(Transform& t, float endDegrees, float duration) {
  return TransformTween<float>(t, [](Transform& x) { return x.localRotation(); },
                               [](Transform& x, float v) { x.SetLocalRotation(v); }, endDegrees, duration);
}
Tween Tweens::MovePath(Transform& t, CatmullRomPath path, float duration) {
  Handle<Transform> h(&t);
  // Shared, so copying the apply function doesn't copy the points and the length table.
  auto p = std::make_shared<CatmullRomPath>(std::move(path));
  return Make(duration, nullptr, [h, p](float e) {
           if (h) h->SetPosition(p->Evaluate(e));
         }).SetTarget(&t.gameObject());
}

// The wait is the duration and not a delay, so inside a sequence it takes up time. Killing it with
// complete set runs fn early.
Tween Tweens::DelayedCall(float seconds, std::function<void()> fn) {
  Tween t = Make(seconds, nullptr, nullptr);
  t.SetEase(Ease::Linear).OnComplete(std::move(fn));
  return t;
}

Sequence Tweens::CreateSequence() {
  auto c = NewCore(0);
  c->isSequence = true;
  // The default OutQuad would bend the time line and speed children up or down; Linear plays them
  // at their own pace.
  c->ease = Ease::Linear;
  return Sequence(c);
}

// ---- Registry -------------------------------------------------------------------

int Tweens::Kill(const Object* target, bool complete) {
  if (!target) return 0;
  ObjectId id = target->id();
  int n = 0;
  // Works on a copy, because the callbacks run by Kill may make tweens and reallocate the list.
  auto snapshot = Active();
  for (auto& c : snapshot) {
    // Children of a sequence are passed over even when their target matches; only a target set on
    // the sequence itself counts.
    if (c->killed || c->inSequence || !c->hasTarget || !(c->target == id)) continue;
    Tween(c).Kill(complete);
    ++n;
  }
  return n;
}

int Tweens::CountOf(const Object* target) {
  if (!target) return 0;
  ObjectId id = target->id();
  return static_cast<int>(std::count_if(Active().begin(), Active().end(), [&](auto& c) {
    return !c->killed && !c->inSequence && c->hasTarget && c->target == id;
  }));
}

int Tweens::ActiveCount() {
  return static_cast<int>(std::count_if(Active().begin(), Active().end(),
                                        [](auto& c) { return !c->killed && !c->inSequence; }));
}

void Tweens::Tick(float scaledDelta, float unscaledDelta) {
  auto& active = Active();
  uint64_t frame = Time::frameCount();
  size_t n = active.size();  // tweens made by callbacks wait for the next tick
  for (size_t i = 0; i < n; ++i) {
    std::shared_ptr<TweenCore> c = active[i];  // a callback may grow the list
    if (c->killed || c->inSequence) continue;
    if (c->hasTarget && !Object::Resolve(c->target)) {
      // Sets the flag directly and bypasses Finish, so onKill isn't called either.
      c->killed = true;  // its target is gone: nothing of it may run any more
      continue;
    }
    if (c->createdFrame == frame) continue;
    Step(*c, c->realTime ? unscaledDelta : scaledDelta);
  }
  // Erasing waits until here because the loop walks by index. Tweens adopted by a sequence leave
  // the list in the same sweep.
  std::erase_if(active, [](auto& c) { return c->killed || c->inSequence; });
}

// Drops everything without calling onComplete or onKill. The flags are set first because handles
// held elsewhere keep their cores alive and must report them as inactive.
void Tweens::Reset() {
  for (auto& c : Active()) c->killed = true;
  Active().clear();
}

void TweenModule::OnRender() { Tweens::Tick(Time::deltaTime(), Time::unscaledDeltaTime()); }
void TweenModule::OnShutdown() { Tweens::Reset(); }
// Covers a module destroyed without OnShutdown; after a normal shutdown it clears only what was
// made since.
TweenModule::~TweenModule() { Tweens::Reset(); }

}  // namespace engine
