// Tweens: values driven from a start to an end over a duration along an easing curve,
// advanced once a frame by the TweenModule (after the late per-frame step, before
// drawing), in scaled game time or in real time.
//
//   Tweens::Scale(panel.transform(), {1, 1, 1}, 0.3f).SetEase(Ease::OutBack);
//   Tweens::To([&] { return v; }, [&](float x) { v = x; }, 10.0f, 2.0f)
//       .SetDelay(0.5f).SetLoops(-1, LoopType::Yoyo).SetRealTime(true);
//   Tweens::DelayedCall(1.0f, [] { ... });
//
// A tween reads its start value when it starts (after its delay), so it continues from
// wherever the value stands at that moment. A tween with a target (the object whose
// value it drives) dies quietly with its target; Tweens::Kill(target) ends every tween
// of one target. There is deliberately no kill-everything: one screen's clean-up must
// never cut the animations of another.
//
// A tween made during a frame starts counting from the next frame, as a routine
// started in Update would.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/engine.h"
#include "engine/scene/object.h"
#include "engine/tween/easing.h"
#include "engine/tween/spline.h"

namespace engine {

class Transform;
struct TweenCore;

enum class LoopType { Restart, Yoyo };

// A handle to one tween or sequence; empty and dead handles are safe to use.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

  Tween& SetEase(Ease ease, EaseParams params = {});
  Tween& SetEase(Ease ease, float overshoot, float period = 0.3f);
  Tween& SetDelay(float seconds);
  // loops: how many times to play (-1 forever); Yoyo plays every other loop backwards.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Real time ignores the time scale (screens that must move while the game is paused).
  Tween& SetRealTime(bool realTime = true);
  // The object whose tweens Tweens::Kill(target) ends; the tween dies with it.
  Tween& SetTarget(const Object* target);
  Tween& OnComplete(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnStepComplete(std::function<void()> fn);  // after each loop
  Tween& OnKill(std::function<void()> fn);          // once it ends for any reason

  void Pause();
  void Play();
  // Ends it; with complete the end value is set and the completion action runs first.
  void Kill(bool complete = false);
  // Jumps to the end of its last loop (infinite loops: of the current one) and ends.
  void Complete() { Kill(true); }

  bool IsActive() const;    // not yet ended
  bool IsPlaying() const;   // active, not paused, past its delay
  float Duration() const;   // one loop, without the delay
  float Elapsed() const;    // in the current loop
  const std::shared_ptr<TweenCore>& core() const { return core_; }
  explicit operator bool() const { return IsActive(); }

 private:
  std::shared_ptr<TweenCore> core_;
};

// Tweens laid out on one time line, played as one tween (one ease, loops and delay
// over the whole).
class Sequence {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

  // After everything so far.
  Sequence& Append(Tween t);
  // At the start of the last appended tween, in parallel with it.
  Sequence& Join(Tween t);
  Sequence& Insert(float atSeconds, Tween t);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);

  Tween tween() const { return Tween(core_); }
  operator Tween() const { return tween(); }  // NOLINT

 private:
  std::shared_ptr<TweenCore> core_;
};

class Tweens {
 public:
  // Plain values through a getter and a setter.
  static Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
  static Tween To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration);
  static Tween To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration);
  static Tween To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);

  // Transforms (the target is the transform's object).
  static Tween Move(Transform& t, Vec3 end, float duration);        // world position
  static Tween MoveLocal(Transform& t, Vec3 end, float duration);   // local position
  static Tween Scale(Transform& t, Vec3 end, float duration);
  static Tween ScaleX(Transform& t, float end, float duration);
  static Tween ScaleY(Transform& t, float end, float duration);
  // Local rotation about z, from its current angle to end (no wrapping).
  static Tween Rotate(Transform& t, float endDegrees, float duration);
  // Along a path, at constant speed.
  static Tween MovePath(Transform& t, CatmullRomPath path, float duration);

  // An action after a delay (scaled time unless real time is set on the result).
  static Tween DelayedCall(float seconds, std::function<void()> fn);
  static Sequence CreateSequence();

  // Ends every tween of a target (its object for transforms and components); returns
  // how many. With complete each is first set to its end and its completion runs.
  static int Kill(const Object* target, bool complete = false);
  static int CountOf(const Object* target);
  static int ActiveCount();

  // Advances every tween (the module calls this once a frame).
  static void Tick(float scaledDelta, float unscaledDelta);
  // Ends everything without callbacks (engine shutdown, between tests).
  static void Reset();

  // Generic maker the helpers build on: apply(eased) is called with the eased
  // fraction (0 at the start, 1 at the end; back and elastic go beyond), start once
  // when the tween starts.
  static Tween Make(float duration, std::function<void()> start, std::function<void(float)> apply);
};

// Drives the tweens once a frame, after LateUpdate (add it before the render module).
class TweenModule final : public EngineModule {
 public:
  void OnRender() override;
  void OnShutdown() override;
  ~TweenModule() override;
};

}  // namespace engine
