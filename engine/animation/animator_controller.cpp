/*
 * Turns animation JSON into controllers and keeps them by name. The Describe functions read the
 * fields into plain records, then FromJson resolves the names between records into a controller
 * and adds a problem for each reference it can't resolve. AnimationLibrary runs this over the
 * animation files and sorts the results into usable controllers and failed names, and
 * AnimatorControllers forwards to the library of the current Content. The order in FromJson
 * matters: parameters come before the states that name them, and both before the transitions.
 */
#include "engine/animation/animator_controller.h"

#include <algorithm>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/content/record_fields.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Must agree with the names Animator::Apply tests for. A name added only here would pass the check
// and then change nothing.
const std::set<std::string>& PlainProperties() {
  static const std::set<std::string> p = {"position.x", "position.y", "rotation", "scale.x", "scale.y",
                                          "active",     "color.r",    "color.g",  "color.b", "color.a"};
  return p;
}

// The records as written; the references between them (a state's clip, a transition's
// states, a condition's parameter) are checked once every record is read.
struct StateRecord {
  // clip and speedParameter are still names here; FromJson looks them up. Either may stay empty,
  // which means none.
  std::string name, clip, speedParameter;
  float speed = 1;
};
struct ConditionRecord {
  std::string parameter;
  // Kept as text so that an unknown mode can be reported with the path of its condition.
  std::string mode;
  float threshold = 0;
};
struct TransitionRecord {
  // from may hold the word "Any", which FromJson turns into the empty string.
  std::string from, to;
  std::vector<ConditionRecord> conditions;
  bool hasExitTime = false;
  float exitTime = 1;
};
struct ControllerRecord {
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimationClip> clips;
  std::vector<StateRecord> states;
  std::string defaultState;
  std::vector<TransitionRecord> transitions;
};

}  // namespace

// The engine's own animation records are read where ADL finds their schemas.
static void Describe(RecordFields& f, AnimationEvent& v) {
  f.Optional("time", v.time).Required("function", v.function).Optional("string", v.stringParameter)
      .Optional("float", v.floatParameter).Optional("int", v.intParameter);
}

static void Describe(RecordFields& f, AnimationBinding& v) {
  f.Optional("path", v.path).Required("property", v.property).Required("keys", v.curve);
  // The size test rejects a bare "material." that names no value.
  bool known = PlainProperties().count(v.property) || (v.property.rfind("material.", 0) == 0 && v.property.size() > 9);
  if (!v.property.empty() && !known)
    f.reader().Problem(JsonPath(f.path(), "property"), "unknown property '" + v.property + "'");
}

static void Describe(RecordFields& f, AnimationClip& v) {
  f.Required("name", v.name).Optional("length", v.length).Optional("loop", v.loop).Optional("curves", v.curves)
      .Optional("events", v.events);
  // Animator divides by the length in normalizedTime and FireEvents, so zero must not get through.
  if (v.length <= 0) f.reader().Problem(JsonPath(f.path(), "length"), "expected a length above 0");
  // Both ends are allowed: in a clip of length 1, events at 0 and at 1 pass and one at 1.2 is a
  // problem.
  for (size_t i = 0; i < v.events.size(); ++i)
    if (v.events[i].time < 0 || v.events[i].time > v.length)
      f.reader().Problem(JsonPath(JsonPath(JsonPath(f.path(), "events"), i), "time"), "expected a time within the clip");
  // FireEvents walks the list in order, so events must be sorted by time. The stable sort keeps
  // events with equal times in file order.
  std::stable_sort(v.events.begin(), v.events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

static void Describe(RecordFields& f, AnimatorParameter& v) {
  static const std::map<std::string, AnimatorParameterType> types = {{"float", AnimatorParameterType::Float},
                                                                     {"int", AnimatorParameterType::Int},
                                                                     {"bool", AnimatorParameterType::Bool},
                                                                     {"trigger", AnimatorParameterType::Trigger}};
  // Read as text first, then matched against the table. An empty text is not reported here, and
  // the type keeps its Float default.
  std::string type;
  f.Required("name", v.name).Required("type", type);
  if (auto t = types.find(type); t != types.end()) v.type = t->second;
  else if (!type.empty()) f.reader().Problem(JsonPath(f.path(), "type"), "expected float, int, bool or trigger");
  // Accepts true and false as well as a number, since values are held as floats: true becomes 1. A
  // trigger's default is read too, but Animator::SetController starts triggers at 0.
  if (const nlohmann::json* d = f.Take("default")) {
    if (d->is_boolean()) v.defaultValue = d->get<bool>() ? 1.0f : 0.0f;
    else f.reader().Read(*d, JsonPath(f.path(), "default"), v.defaultValue);
  }
}

namespace {

void Describe(RecordFields& f, StateRecord& v) {
  f.Required("name", v.name).Optional("clip", v.clip).Optional("speed", v.speed)
      .Optional("speedParameter", v.speedParameter);
}

void Describe(RecordFields& f, ConditionRecord& v) {
  f.Required("parameter", v.parameter).Required("mode", v.mode).Optional("threshold", v.threshold);
}

void Describe(RecordFields& f, TransitionRecord& v) {
  // Both ends are required, so a transition from any state has to say "Any" in the file.
  f.Required("from", v.from).Required("to", v.to).Optional("conditions", v.conditions)
      .Optional("hasExitTime", v.hasExitTime).Optional("exitTime", v.exitTime);
}

void Describe(RecordFields& f, ControllerRecord& v) {
  f.Optional("parameters", v.parameters).Optional("clips", v.clips).Optional("states", v.states)
      .Optional("defaultState", v.defaultState).Optional("transitions", v.transitions);
}

}  // namespace

// Linear search; the first match wins. The pointer leads into the states vector, so it holds only
// while that vector is unchanged and its controller lives. Animator keeps such a pointer beside
// its shared controller.
const AnimatorState* AnimatorController::FindState(const std::string& state) const {
  for (auto& s : states)
    if (s.name == state) return &s;
  return nullptr;
}

const AnimatorParameter* AnimatorController::FindParameter(const std::string& parameter) const {
  for (auto& p : parameters)
    if (p.name == parameter) return &p;
  return nullptr;
}

// Expects a fresh `out`: it appends and never clears, so leftovers would count as duplicates.
// Reading goes on after a problem to report as many as it can in one pass, which leaves `out`
// partly filled when false is returned.
bool AnimatorController::FromJson(const nlohmann::json& j, const std::string& file, AnimatorController& out,
                                  std::vector<ContentProblem>& problems) {
  // The list may already hold problems of other files, so success is judged by growth, not by
  // emptiness.
  size_t before = problems.size();
  RecordReader r(file, problems);
  if (!j.is_object()) {
    r.Problem("", "expected a controller object");
    return false;
  }
  ControllerRecord rec;
  r.Read(j, "", rec);

  for (size_t i = 0; i < rec.parameters.size(); ++i) {
    // Tested before the push, or each parameter would find itself. A duplicate is still added, but
    // lookups give the first one.
    if (out.FindParameter(rec.parameters[i].name))
      r.Problem(JsonPath(JsonPath("/parameters", i), "name"),
                "parameter '" + rec.parameters[i].name + "' is defined twice");
    out.parameters.push_back(rec.parameters[i]);
  }
  // Clips are shared: states that name the same clip point to one object, which stays alive as
  // long as a state holds it.
  std::map<std::string, std::shared_ptr<const AnimationClip>> clips;
  for (auto& c : rec.clips) clips[c.name] = std::make_shared<const AnimationClip>(c);
  for (size_t i = 0; i < rec.states.size(); ++i) {
    const StateRecord& s = rec.states[i];
    std::string at = JsonPath("/states", i);
    AnimatorState st;
    st.name = s.name;
    st.speed = s.speed;
    st.speedParameter = s.speedParameter;
    // A state may have no clip; its pointer then stays null and Animator treats it as one second
    // long.
    if (!s.clip.empty()) {
      auto c = clips.find(s.clip);
      if (c == clips.end()) r.Problem(JsonPath(at, "clip"), "no clip named '" + s.clip + "'");
      else st.clip = c->second;
    }
    if (!s.speedParameter.empty()) {
      const AnimatorParameter* p = out.FindParameter(s.speedParameter);
      // Only a float parameter may scale the speed; an int, bool or trigger of that name is a
      // problem too.
      if (!p || p->type != AnimatorParameterType::Float)
        r.Problem(JsonPath(at, "speedParameter"), "no float parameter named '" + s.speedParameter + "'");
    }
    if (out.FindState(st.name)) r.Problem(JsonPath(at, "name"), "state '" + st.name + "' is defined twice");
    out.states.push_back(std::move(st));
  }
  if (out.states.empty()) r.Problem("/states", "a controller needs at least one state");
  out.defaultState = rec.defaultState;
  // An empty default is fine and means the first state.
  if (!out.defaultState.empty() && !out.FindState(out.defaultState))
    r.Problem("/defaultState", "no state named '" + out.defaultState + "'");
  static const std::map<std::string, ConditionMode> modes = {{"If", ConditionMode::If},         {"IfNot", ConditionMode::IfNot},
                                                             {"Greater", ConditionMode::Greater}, {"Less", ConditionMode::Less},
                                                             {"Equals", ConditionMode::Equals}, {"NotEqual", ConditionMode::NotEqual}};
  for (size_t i = 0; i < rec.transitions.size(); ++i) {
    const TransitionRecord& t = rec.transitions[i];
    std::string at = JsonPath("/transitions", i);
    AnimatorTransition tr;
    // "Any" is stored as the empty string, the form Animator::Advance tests for. A state that is
    // itself called "Any" therefore can't be named as a source.
    tr.from = t.from == "Any" ? "" : t.from;
    tr.to = t.to;
    tr.hasExitTime = t.hasExitTime;
    tr.exitTime = t.exitTime;
    // Runs after all states are in, so a transition may name a state listed anywhere in the file.
    if (!tr.from.empty() && !out.FindState(tr.from)) r.Problem(JsonPath(at, "from"), "no state named '" + tr.from + "'");
    if (!tr.to.empty() && !out.FindState(tr.to)) r.Problem(JsonPath(at, "to"), "no state named '" + tr.to + "'");
    for (size_t k = 0; k < t.conditions.size(); ++k) {
      const ConditionRecord& c = t.conditions[k];
      std::string cat = JsonPath(JsonPath(at, "conditions"), k);
      AnimatorCondition cond;
      cond.parameter = c.parameter;
      cond.threshold = c.threshold;
      if (!c.parameter.empty() && !out.FindParameter(c.parameter))
        r.Problem(JsonPath(cat, "parameter"), "no parameter named '" + c.parameter + "'");
      // An unknown mode leaves the condition at If, but the problem added makes FromJson return
      // false.
      if (auto m = modes.find(c.mode); m != modes.end()) cond.mode = m->second;
      else if (!c.mode.empty())
        r.Problem(JsonPath(cat, "mode"), "expected If, IfNot, Greater, Less, Equals or NotEqual");
      tr.conditions.push_back(std::move(cond));
    }
    // With neither, Advance would find nothing to hold it back and take the transition on each
    // step.
    if (!tr.hasExitTime && tr.conditions.empty())
      r.Problem(at, "a transition needs conditions or an exit time (it would fire every frame)");
    out.transitions.push_back(std::move(tr));
  }
  return problems.size() == before;
}

// Starts from nothing, so controllers added through Register are dropped as well. One bad file
// doesn't stop the others.
void AnimationLibrary::Load(const ContentFolder& folder, std::vector<ContentProblem>& problems) {
  controllers_.clear();
  failed_.clear();
  for (const std::string& file : folder.ListFiles("animations", ".json")) {
    // Cuts 11 characters in front and 5 behind: "animations/tank.json" has 20, which leaves the 4
    // of "tank".
    std::string name = file.substr(11, file.size() - 11 - 5);  // "animations/" ... ".json"
    nlohmann::json j;
    ContentProblem p;
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->name = name;
    size_t before = problems.size();
    if (!folder.ReadJson(file, j, p)) problems.push_back(p);
    else AnimatorController::FromJson(j, file, *ctrl, problems);
    // Any new problem, from reading or from checking, puts the name among the failed. Has still
    // answers true for it, so a broken file isn't taken for a missing one.
    if (problems.size() != before) failed_.insert(name);
    else controllers_[name] = std::move(ctrl);
  }
}

// The two log lines tell a file that was found but had problems from a name that is not known at
// all.
std::shared_ptr<const AnimatorController> AnimationLibrary::Get(const std::string& name) const {
  if (auto it = controllers_.find(name); it != controllers_.end()) return it->second;
  if (failed_.count(name)) Log::Error("animation: animations/" + name + ".json did not load");
  else Log::Error("animation: " + DanglingMessage(RefKind::Animation, name));
  return nullptr;
}

// Replaces a controller of the same name and clears an earlier failure. Animators that hold the
// old one keep it through their shared pointer.
void AnimationLibrary::Register(std::shared_ptr<const AnimatorController> controller) {
  if (!controller) return;
  failed_.erase(controller->name);
  controllers_[controller->name] = std::move(controller);
}

std::shared_ptr<const AnimatorController> AnimatorControllers::Get(const std::string& name) {
  Content* c = Content::Current();
  if (!c) {
    Log::Error("animation: no engine is running to give the controller '" + name + "'");
    return nullptr;
  }
  return c->Get<AnimationLibrary>().Get(name);
}

// Also true for a file that failed to load, so Get may still return nullptr after this.
bool AnimatorControllers::Exists(const std::string& name) {
  Content* c = Content::Current();
  return c && c->Get<AnimationLibrary>().Has(RefKind::Animation, name);
}

// Without a current Content the controller is dropped and nothing is logged.
void AnimatorControllers::Register(std::shared_ptr<const AnimatorController> controller) {
  if (Content* c = Content::Current()) c->Get<AnimationLibrary>().Register(std::move(controller));
}

}  // namespace engine
