// The animator: plays the states of a controller on its object. Each frame (scaled
// time unless told otherwise) it advances the current state's clip, raises the clip
// events it passed, takes at most one transition whose conditions hold (a trigger that
// a transition used is consumed, so it fires once), and applies the clip's curves.
// A negative speed plays a clip backward.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/animation/animator_controller.h"
#include "engine/core/event.h"
#include "engine/scene/component.h"

namespace engine {

class Animator : public Component {
 public:
  float speed = 1;
  bool useUnscaledTime = false;

  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

  // Unknown parameters, or parameters of another type, log a warning (once each).
  void SetFloat(const std::string& name, float value);
  void SetInteger(const std::string& name, int value);
  void SetBool(const std::string& name, bool value);
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  float GetFloat(const std::string& name) const;
  int GetInteger(const std::string& name) const;
  bool GetBool(const std::string& name) const;

  // Jumps to a state (unknown names are logged and ignored).
  void Play(const std::string& state, float normalizedTime = 0);
  const std::string& currentState() const { return state_; }
  // Time in the current state as a fraction of its clip (past 1 for a looping clip
  // that went round).
  float normalizedTime() const;

  // Clip events, with the event's function name and parameters.
  Event<void(const AnimationEvent&)> onEvent;

  // Advances by dt seconds (the per-frame step calls it).
  void Advance(float dt);

 protected:
  void Update() override;

 private:
  bool Check(const AnimatorParameter* p, AnimatorParameterType type, const std::string& name) const;
  bool Holds(const AnimatorCondition& c) const;
  void Enter(const AnimatorState& s, float normalizedTime);
  void FireEvents(float from, float to);
  void Apply();

  std::shared_ptr<const AnimatorController> controller_;
  std::map<std::string, float> values_;
  const AnimatorState* current_ = nullptr;
  std::string state_;
  float time_ = 0;  // seconds into the state, unwrapped
  mutable std::set<std::string> warned_;
};

}  // namespace engine
