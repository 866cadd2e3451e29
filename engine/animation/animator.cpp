/*
 * Plays one controller state at a time on a game object. Update picks the clock and calls Advance,
 * which moves time_, raises the events it passed, may take a transition and ends in Apply, where
 * the clip's curves are written to transforms and renderers. Parameters of the four types share
 * one float map, values_, written by the setters and read by Holds. current_ points into the
 * states owned by controller_, so SetController must replace both together.
 */
#include "engine/animation/animator.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"

namespace engine {

// Old values and the old state pointer go before a new state is entered. Triggers start at 0
// whatever default their record gives. No curve is written here; that waits for the next Advance
// or Play.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  values_.clear();
  current_ = nullptr;
  state_.clear();
  time_ = 0;
  if (!controller_) return;
  for (const auto& p : controller_->parameters)
    values_[p.name] = p.type == AnimatorParameterType::Trigger ? 0.0f : p.defaultValue;
  const AnimatorState* first = controller_->FindState(controller_->defaultState);
  // An empty or unmatched default falls back to the first state in the list.
  if (!first && !controller_->states.empty()) first = &controller_->states.front();
  if (first) Enter(*first, 0);
}

// True when the parameter exists with the wanted type. warned_ is mutable so that this const check
// can remember the name it has logged.
bool Animator::Check(const AnimatorParameter* p, AnimatorParameterType type, const std::string& name) const {
  if (p && p->type == type) return true;
  if (warned_.insert(name).second)
    Log::Warning(Str("animator on '", gameObject().name(), "': no parameter '", name, "' of that type"));
  return false;
}

// Expands to the three arguments of Check. Without a controller the lookup yields null, so the
// setter warns and stores nothing.
#define ANIMATOR_PARAM(type) (controller_ ? controller_->FindParameter(name) : nullptr), AnimatorParameterType::type, name

void Animator::SetFloat(const std::string& name, float value) {
  if (Check(ANIMATOR_PARAM(Float))) values_[name] = value;
}
void Animator::SetInteger(const std::string& name, int value) {
  if (Check(ANIMATOR_PARAM(Int))) values_[name] = static_cast<float>(value);
}
void Animator::SetBool(const std::string& name, bool value) {
  if (Check(ANIMATOR_PARAM(Bool))) values_[name] = value ? 1.0f : 0.0f;
}
void Animator::SetTrigger(const std::string& name) {
  if (Check(ANIMATOR_PARAM(Trigger))) values_[name] = 1;
}
void Animator::ResetTrigger(const std::string& name) {
  if (Check(ANIMATOR_PARAM(Trigger))) values_[name] = 0;
}
#undef ANIMATOR_PARAM

float Animator::GetFloat(const std::string& name) const {
  auto it = values_.find(name);
  return it == values_.end() ? 0.0f : it->second;
}
// The cast cuts toward zero: 2.9 gives 2.
int Animator::GetInteger(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
bool Animator::GetBool(const std::string& name) const { return GetFloat(name) != 0; }

// Applies at once, so the pose changes without waiting for the next Advance. The time jumped over
// raises no events.
void Animator::Play(const std::string& state, float normalizedTime) {
  const AnimatorState* s = controller_ ? controller_->FindState(state) : nullptr;
  if (!s) {
    Log::Warning(Str("animator on '", gameObject().name(), "': no state '", state, "'"));
    return;
  }
  Enter(*s, normalizedTime);
  Apply();
}

// A state without a clip counts as one second long, so exit times work there too.
float Animator::normalizedTime() const {
  float len = current_ && current_->clip ? current_->clip->length : 1.0f;
  return time_ / len;
}

// Turns the fraction into seconds: 0.25 of a 2 second clip sets time_ to 0.5.
void Animator::Enter(const AnimatorState& s, float normalizedTime) {
  current_ = &s;
  state_ = s.name;
  time_ = normalizedTime * (s.clip ? s.clip->length : 1.0f);
}

void Animator::Update() {
  if (!controller_) return;
  Advance(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

bool Animator::Holds(const AnimatorCondition& c) const {
  float v = GetFloat(c.parameter);
  switch (c.mode) {
    case ConditionMode::If: return v != 0;
    case ConditionMode::IfNot: return v == 0;
    case ConditionMode::Greater: return v > c.threshold;
    case ConditionMode::Less: return v < c.threshold;
    // Both sides are rounded first: 2.4 equals a threshold of 2, while 2.6 does not.
    case ConditionMode::Equals: return std::lround(v) == std::lround(c.threshold);
    case ConditionMode::NotEqual: return std::lround(v) != std::lround(c.threshold);
  }
  return false;
}

void Animator::Advance(float dt) {
  // A NaN or infinite step would spoil time_ until the next Enter, so it is dropped.
  if (!controller_ || !current_ || !std::isfinite(dt)) return;
  float rate = speed * current_->speed;
  if (!current_->speedParameter.empty()) rate *= GetFloat(current_->speedParameter);
  float before = time_;
  time_ += dt * rate;
  FireEvents(before, time_);
  // The handlers may have changed the controller or the state.
  if (!controller_ || !current_) return;

  // List order is priority: the first transition that passes is taken and ends the loop.
  for (const AnimatorTransition& t : controller_->transitions) {
    if (!t.from.empty() && t.from != state_) continue;
    bool usesTrigger = false;
    bool ok = true;
    for (const auto& c : t.conditions) {
      const AnimatorParameter* p = controller_->FindParameter(c.parameter);
      usesTrigger |= p && p->type == AnimatorParameterType::Trigger;
      ok = ok && Holds(c);
    }
    // From any state, only a trigger may restart the state it is already in.
    if (t.from.empty() && t.to == state_ && !usesTrigger) continue;
    // The absolute value lets backward play reach an exit time, as -1.2 counts as 1.2.
    if (ok && t.hasExitTime) ok = std::fabs(normalizedTime()) >= t.exitTime;
    if (!ok) continue;
    // Triggers are cleared once the transition is certain. One that still waits for its exit time
    // leaves them set for a later step.
    for (const auto& c : t.conditions) {
      const AnimatorParameter* p = controller_->FindParameter(c.parameter);
      if (p && p->type == AnimatorParameterType::Trigger) values_[c.parameter] = 0;
    }
    if (const AnimatorState* next = controller_->FindState(t.to)) Enter(*next, 0);
    break;
  }
  Apply();
}

void Animator::FireEvents(float from, float to) {
  const AnimationClip* clip = current_->clip.get();
  if (!clip || clip->events.empty() || from == to) return;
  float len = clip->length;
  // Walk the crossed span cycle by cycle (a non-looping clip has one cycle).
  float lo = std::min(from, to), hi = std::max(from, to);
  if (!clip->loop) {
    lo = std::max(lo, 0.0f);
    hi = std::min(hi, len);
  }
  // Times are unwrapped, so each cycle shifts the events by one length. With length 1, an event at
  // 0.5 and a step from 0.9 to 1.6, cycles 0 and 1 give 0.5 and 1.5, and only 1.5 fires. floor
  // keeps this right below zero: -0.25 lies in cycle -1.
  long first = clip->loop ? static_cast<long>(std::floor(lo / len)) : 0;
  long last = clip->loop ? static_cast<long>(std::floor(hi / len)) : 0;
  if (last - first > 100) first = last - 100;  // a huge step: the last cycles are enough
  const AnimationClip* keep = clip;
  for (long cyc = first; cyc <= last; ++cyc)
    for (const AnimationEvent& e : keep->events) {
      float t = cyc * len + e.time;
      // Forward: (from, to]; backward: [to, from).
      bool crossed = from < to ? (t > from && t <= to) : (t >= to && t < from);
      if (!crossed) continue;
      // A handler may replace the controller and free the clip, so it gets a copy that outlives
      // the list.
      AnimationEvent copy = e;
      onEvent.Invoke(copy);
      if (current_ == nullptr || current_->clip.get() != keep) return;  // a handler changed the state
    }
}

void Animator::Apply() {
  const AnimationClip* clip = current_ ? current_->clip.get() : nullptr;
  if (!clip) return;
  float t = clip->loop ? Mathf::Repeat(time_, clip->length) : Mathf::Clamp(time_, 0.0f, clip->length);
  for (const AnimationBinding& b : clip->curves) {
    Transform* target = b.path.empty() ? &transform() : transform().Find(b.path);
    if (!target) {
      // The prefix keeps paths apart from parameter names, which share this set.
      if (warned_.insert("path:" + b.path).second)
        Log::Warning(Str("animator on '", gameObject().name(), "': no object at '", b.path, "'"));
      continue;
    }
    float v = b.curve.Evaluate(t);
    const std::string& p = b.property;
    if (p == "position.x" || p == "position.y") {
      // Reads the whole vector back so that the x and y curves don't overwrite each other.
      Vec3 lp = target->localPosition();
      (p == "position.x" ? lp.x : lp.y) = v;
      target->SetLocalPosition(lp);
    } else if (p == "rotation") {
      target->SetLocalRotation(v);
    } else if (p == "scale.x" || p == "scale.y") {
      Vec3 s = target->localScale();
      (p == "scale.x" ? s.x : s.y) = v;
      target->SetLocalScale(s);
    } else if (p == "active") {
      // SetActive is called only when the value crosses 0.5, not on every step.
      if (target->gameObject().activeSelf() != (v > 0.5f)) target->gameObject().SetActive(v > 0.5f);
    } else if (auto* r = target->gameObject().GetComponent<Renderer>()) {
      // These properties need a renderer; on a target without one the curve is skipped silently.
      // "material.glow" passes "glow" on, as the prefix has nine characters.
      if (p == "color.r") r->color.r = v;
      else if (p == "color.g") r->color.g = v;
      else if (p == "color.b") r->color.b = v;
      else if (p == "color.a") r->color.a = v;
      else if (p.rfind("material.", 0) == 0) r->material().SetFloat(p.substr(9), v);
    }
  }
}

}  // namespace engine
