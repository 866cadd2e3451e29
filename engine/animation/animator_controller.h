// Animator controllers: parameters, states with timed clips, transitions and clip
// events. A clip's curves change properties of the animator's object or of objects
// below it (by a path of names): "position.x", "position.y", "rotation", "scale.x",
// "scale.y", "active", "color.r", "color.g", "color.b", "color.a" (of the target's
// renderer) and "material.<name>" (a per-instance material value).
//
// Controllers live in data/animations/<name>.json (held by the content registry):
//   { "parameters": [ { "name": "Speed", "type": "float", "default": 1 },
//                     { "name": "IsWalking", "type": "bool" },
//                     { "name": "Hit", "type": "trigger" } ],
//     "clips": [ { "name": "walk", "length": 1, "loop": true,
//                  "curves": [ { "path": "Legs/Front", "property": "rotation",
//                                "keys": [[0, 0], [0.5, 20], [1, 0]] } ],
//                  "events": [ { "time": 0.5, "function": "OnAnimationStep" } ] } ],
//     "states": [ { "name": "Idle" }, { "name": "Walk", "clip": "walk", "speedParameter": "Speed" } ],
//     "defaultState": "Idle",
//     "transitions": [ { "from": "Idle", "to": "Walk",
//                        "conditions": [ { "parameter": "IsWalking", "mode": "If" } ] },
//                      { "from": "Any", "to": "Idle", "hasExitTime": true, "exitTime": 1 } ] }
// Condition modes: If, IfNot (bools and triggers), Greater, Less (numbers), Equals,
// NotEqual (whole numbers).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/content.h"
#include "engine/core/curve.h"

namespace engine {

struct AnimationEvent {
  float time = 0;
  std::string function;
  std::string stringParameter;
  float floatParameter = 0;
  int intParameter = 0;
};

struct AnimationBinding {
  std::string path;      // "" is the animator's own object
  std::string property;
  AnimationCurve curve;
};

struct AnimationClip {
  std::string name;
  float length = 1;
  bool loop = false;
  std::vector<AnimationBinding> curves;
  std::vector<AnimationEvent> events;  // by time
};

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultValue = 0;
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  std::string parameter;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0;
};

struct AnimatorTransition {
  std::string from;  // "" for any state
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;  // normalized time of the source state
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<const AnimationClip> clip;  // may be none
  float speed = 1;
  std::string speedParameter;  // a float parameter that multiplies the speed
};

struct AnimatorController {
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;  // "" : the first state

  const AnimatorState* FindState(const std::string& state) const;
  const AnimatorParameter* FindParameter(const std::string& parameter) const;

  // Reads a controller; every problem is added with its JSON path, and false comes back
  // when there was any.
  static bool FromJson(const nlohmann::json& j, const std::string& file, AnimatorController& out,
                       std::vector<ContentProblem>& problems);
};

// The controllers of one content registry, each file of data/animations read when it
// loads.
class AnimationLibrary : public ContentKind {
 public:
  void Load(const ContentFolder& folder, std::vector<ContentProblem>& problems) override;
  bool Provides(RefKind kind) const override { return kind == RefKind::Animation; }
  bool Has(RefKind, std::string_view name) const override { return controllers_.count(name) || failed_.count(name); }

  // The controller, or nullptr (logged) when it is missing or its file had problems.
  std::shared_ptr<const AnimatorController> Get(const std::string& name) const;
  void Register(std::shared_ptr<const AnimatorController> controller);

 private:
  std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
  std::set<std::string, std::less<>> failed_;  // files with problems (reported when read)
};

// The controllers of the current engine's content.
class AnimatorControllers {
 public:
  static std::shared_ptr<const AnimatorController> Get(const std::string& name);
  static bool Exists(const std::string& name);
  // A controller made by code.
  static void Register(std::shared_ptr<const AnimatorController> controller);
};

}  // namespace engine
