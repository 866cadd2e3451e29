// Resumable per-frame routines as C++20 coroutines.
//
//   Routine Blink(Handle<Sprite> s) {
//     for (;;) {
//       co_await WaitForSeconds{0.5f};
//       if (!s) co_return;          // the sprite may have died while we waited
//       s->SetVisible(!s->visible());
//     }
//   }
//   component.StartRoutine(Blink(sprite));
//
// A routine runs at once until its first wait, then resumes in the frame phase its wait
// names (see Engine for the frame order). Awaiting another Routine runs it as a child and
// continues when it ends; awaiting a RoutineHandle waits for an independent routine;
// awaiting an AsyncOperation waits for a load. A routine started on a component stops
// (its frames are destroyed, locals and all) when the component is disabled or
// destroyed; it never resumes when the component is enabled again.
// An exception that escapes a routine is logged as an error and ends the whole routine.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
struct RoutineState;

// ---- Waits -------------------------------------------------------------------------
struct NextFrame {};                          // resume in the next frame
struct WaitForSeconds { float seconds = 0; };  // scaled (game) time
struct WaitForSecondsRealtime { float seconds = 0; };  // real time, ignores the time scale
struct WaitForEndOfFrame {};                  // after rendering, this frame
struct WaitForFixedUpdate {};                 // after the next physics step
// A condition checked once per frame. GCC 12 destroys a closure temporary inside a
// co_await expression twice, which corrupts anything it captured by value; so a lambda
// whose captures need destroying must be named before the co_await:
//   auto ready = [weak] { return !weak.lock(); };
//   co_await WaitUntil{ready};
// Lambdas that capture only by reference (or trivially) may be written in place.
template <typename F>
inline constexpr bool kSafeWaitCallable =
    std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_reference_t<F>>;

struct WaitUntil {
  template <typename F>
  WaitUntil(F&& f) : predicate(std::forward<F>(f)) {  // NOLINT
    static_assert(kSafeWaitCallable<F>, "name this lambda before co_await (see WaitUntil)");
  }
  std::function<bool()> predicate;
};
struct WaitWhile {
  template <typename F>
  WaitWhile(F&& f) : predicate(std::forward<F>(f)) {  // NOLINT
    static_assert(kSafeWaitCallable<F>, "name this lambda before co_await (see WaitUntil)");
  }
  std::function<bool()> predicate;
};

// ---- Load operations -----------------------------------------------------------------
struct OperationState {
  bool isDone = false;
  bool succeeded = false;
  float progress = 0;
  std::string error;
  std::vector<std::function<void()>> onCompleted;
  void Complete(bool ok, std::string err = {});
};

class AsyncOperation {
 public:
  AsyncOperation() = default;
  explicit AsyncOperation(std::shared_ptr<OperationState> s) : state_(std::move(s)) {}
  bool isDone() const { return !state_ || state_->isDone; }
  bool succeeded() const { return state_ && state_->succeeded; }
  float progress() const { return state_ ? state_->progress : 1.0f; }
  const std::string& error() const;
  // Runs at once when already done.
  void OnCompleted(std::function<void()> fn);
  const std::shared_ptr<OperationState>& state() const { return state_; }

 private:
  std::shared_ptr<OperationState> state_;
};

enum class WaitKind : uint8_t {
  None, NextFrame, ScaledSeconds, RealSeconds, EndOfFrame, FixedStep, Until, Other, Operation
};

struct WaitSpec {
  WaitKind kind = WaitKind::None;
  double seconds = 0;
  std::function<bool()> predicate;
  bool negate = false;
  std::shared_ptr<RoutineState> other;
  std::shared_ptr<OperationState> op;
};

// ---- The coroutine type --------------------------------------------------------------
class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  ~Routine();
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  friend class Scheduler;
  friend struct ChildAwaiter;
  explicit Routine(Handle h) : handle_(h) {}
  Handle Release() { Handle h = handle_; handle_ = {}; return h; }
  Handle handle_;
};

inline WaitSpec MakeWait(WaitKind kind, double seconds = 0) {
  WaitSpec s;
  s.kind = kind;
  s.seconds = seconds;
  return s;
}

struct WaitAwaiter {
  RoutineState* state;
  WaitSpec spec;
  bool await_ready() const noexcept;
  void await_suspend(std::coroutine_handle<> h);
  void await_resume() const noexcept {}
};

struct ChildAwaiter {
  Routine child;
  RoutineState* state;
  bool await_ready() const noexcept { return !child.handle_; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent);
  void await_resume() const noexcept {}
};

struct FinalAwaiter {
  bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<Routine::promise_type> h) noexcept;
  void await_resume() const noexcept {}
};

struct Routine::promise_type {
  RoutineState* state = nullptr;
  std::coroutine_handle<> continuation;

  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();

  WaitAwaiter await_transform(NextFrame) { return {state, MakeWait(WaitKind::NextFrame)}; }
  WaitAwaiter await_transform(std::nullptr_t) { return {state, MakeWait(WaitKind::NextFrame)}; }
  WaitAwaiter await_transform(const WaitForSeconds& w) { return {state, MakeWait(WaitKind::ScaledSeconds, w.seconds)}; }
  WaitAwaiter await_transform(const WaitForSecondsRealtime& w) {
    return {state, MakeWait(WaitKind::RealSeconds, w.seconds)};
  }
  WaitAwaiter await_transform(WaitForEndOfFrame) { return {state, MakeWait(WaitKind::EndOfFrame)}; }
  WaitAwaiter await_transform(WaitForFixedUpdate) { return {state, MakeWait(WaitKind::FixedStep)}; }
  WaitAwaiter await_transform(const WaitUntil& w);
  WaitAwaiter await_transform(const WaitWhile& w);
  WaitAwaiter await_transform(const class RoutineHandle& other);
  WaitAwaiter await_transform(const AsyncOperation& op);
  ChildAwaiter await_transform(Routine&& child) { return {std::move(child), state}; }
};

// A routine in the scheduler: its outermost frame, the frame to resume, and its wait.
struct RoutineState {
  Routine::Handle top;
  std::coroutine_handle<> current;
  WaitSpec wait;
  double target = 0;        // time at which a seconds-wait ends
  uint64_t armedFrame = 0;  // frame count when the wait began
  int armedPhase = 0;
  uint64_t armedStep = 0;   // physics step count when the wait began
  Component* owner = nullptr;
  bool running = false;
  bool done = false;
  bool failed = false;
  bool stopRequested = false;
};

// Refers to a started routine; empty or finished handles are safe to use.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool IsRunning() const;
  bool IsDone() const { return !IsRunning(); }
  void Stop();
  std::shared_ptr<RoutineState> Lock() const { return state_.lock(); }
  explicit operator bool() const { return IsRunning(); }

 private:
  std::weak_ptr<RoutineState> state_;
};

}  // namespace engine
