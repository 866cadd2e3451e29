#include "engine/animation/animator_controller.h"

#include <algorithm>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {
namespace {

const std::set<std::string>& PlainProperties() {
  static const std::set<std::string> p = {"position.x", "position.y", "rotation", "scale.x", "scale.y",
                                          "active",     "color.r",    "color.g",  "color.b", "color.a"};
  return p;
}

class Reader {
 public:
  Reader(const std::string& file, std::vector<ContentProblem>& problems) : file_(file), problems_(problems) {}
  void Error(const std::string& path, const std::string& msg) {
    problems_.push_back({file_, path, msg});
    ++errors_;
  }
  int errors() const { return errors_; }

  bool Text(const nlohmann::json& obj, const char* key, const std::string& path, std::string& out, bool required) {
    auto it = obj.find(key);
    if (it == obj.end()) {
      if (required) Error(path, std::string("missing \"") + key + "\"");
      return false;
    }
    if (!it->is_string()) {
      Error(JsonPath(path, key), "expected a text, found " + it->dump());
      return false;
    }
    out = it->get<std::string>();
    return true;
  }
  void Number(const nlohmann::json& obj, const char* key, const std::string& path, float& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (!it->is_number() || !std::isfinite(it->get<float>())) Error(JsonPath(path, key), "expected a number");
    else out = it->get<float>();
  }
  void Flag(const nlohmann::json& obj, const char* key, const std::string& path, bool& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return;
    if (!it->is_boolean()) Error(JsonPath(path, key), "expected true or false");
    else out = it->get<bool>();
  }
  const nlohmann::json* Array(const nlohmann::json& obj, const char* key, const std::string& path) {
    auto it = obj.find(key);
    if (it == obj.end()) return nullptr;
    if (!it->is_array()) {
      Error(JsonPath(path, key), "expected an array");
      return nullptr;
    }
    return &*it;
  }
  void Keys(const nlohmann::json& obj, const std::string& path, std::initializer_list<const char*> allowed) {
    for (auto it = obj.begin(); it != obj.end(); ++it)
      if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; }))
        Error(JsonPath(path, it.key()), "unknown key '" + it.key() + "'");
  }

 private:
  const std::string& file_;
  std::vector<ContentProblem>& problems_;
  int errors_ = 0;
};

std::shared_ptr<AnimationClip> ReadClip(Reader& r, const nlohmann::json& j, const std::string& path) {
  auto clip = std::make_shared<AnimationClip>();
  if (!j.is_object()) {
    r.Error(path, "expected a clip object");
    return nullptr;
  }
  r.Keys(j, path, {"name", "length", "loop", "curves", "events"});
  r.Text(j, "name", path, clip->name, true);
  r.Number(j, "length", path, clip->length);
  if (clip->length <= 0) r.Error(JsonPath(path, "length"), "expected a length above 0");
  r.Flag(j, "loop", path, clip->loop);
  if (auto* curves = r.Array(j, "curves", path))
    for (size_t i = 0; i < curves->size(); ++i) {
      std::string at = JsonPath(JsonPath(path, "curves"), i);
      const auto& c = (*curves)[i];
      if (!c.is_object()) {
        r.Error(at, "expected { path, property, keys }");
        continue;
      }
      r.Keys(c, at, {"path", "property", "keys"});
      AnimationBinding b;
      r.Text(c, "path", at, b.path, false);
      if (r.Text(c, "property", at, b.property, true) && !PlainProperties().count(b.property) &&
          (b.property.rfind("material.", 0) != 0 || b.property.size() <= 9))
        r.Error(JsonPath(at, "property"), "unknown property '" + b.property + "'");
      auto keys = c.find("keys");
      std::string err;
      if (keys == c.end()) r.Error(at, "missing \"keys\"");
      else if (!AnimationCurve::FromJson(*keys, b.curve, err)) r.Error(JsonPath(at, "keys"), err);
      clip->curves.push_back(std::move(b));
    }
  if (auto* events = r.Array(j, "events", path))
    for (size_t i = 0; i < events->size(); ++i) {
      std::string at = JsonPath(JsonPath(path, "events"), i);
      const auto& e = (*events)[i];
      if (!e.is_object()) {
        r.Error(at, "expected { time, function }");
        continue;
      }
      r.Keys(e, at, {"time", "function", "string", "float", "int"});
      AnimationEvent ev;
      r.Number(e, "time", at, ev.time);
      r.Text(e, "function", at, ev.function, true);
      r.Text(e, "string", at, ev.stringParameter, false);
      r.Number(e, "float", at, ev.floatParameter);
      float iv = 0;
      r.Number(e, "int", at, iv);
      ev.intParameter = static_cast<int>(iv);
      if (ev.time < 0 || ev.time > clip->length) r.Error(JsonPath(at, "time"), "expected a time within the clip");
      clip->events.push_back(std::move(ev));
    }
  std::stable_sort(clip->events.begin(), clip->events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return clip;
}

}  // namespace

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

bool AnimatorController::FromJson(const nlohmann::json& j, const std::string& file, AnimatorController& out,
                                  std::vector<ContentProblem>& problems) {
  Reader r(file, problems);
  if (!j.is_object()) {
    r.Error("", "expected a controller object");
    return false;
  }
  r.Keys(j, "", {"parameters", "clips", "states", "defaultState", "transitions"});
  static const std::map<std::string, AnimatorParameterType> types = {{"float", AnimatorParameterType::Float},
                                                                     {"int", AnimatorParameterType::Int},
                                                                     {"bool", AnimatorParameterType::Bool},
                                                                     {"trigger", AnimatorParameterType::Trigger}};
  if (auto* params = r.Array(j, "parameters", ""))
    for (size_t i = 0; i < params->size(); ++i) {
      std::string at = JsonPath("/parameters", i);
      const auto& p = (*params)[i];
      if (!p.is_object()) {
        r.Error(at, "expected { name, type, default }");
        continue;
      }
      r.Keys(p, at, {"name", "type", "default"});
      AnimatorParameter param;
      std::string type;
      r.Text(p, "name", at, param.name, true);
      if (r.Text(p, "type", at, type, true)) {
        auto t = types.find(type);
        if (t == types.end()) r.Error(JsonPath(at, "type"), "expected float, int, bool or trigger");
        else param.type = t->second;
      }
      if (auto d = p.find("default"); d != p.end()) {
        if (d->is_boolean()) param.defaultValue = d->get<bool>() ? 1.0f : 0.0f;
        else r.Number(p, "default", at, param.defaultValue);
      }
      if (out.FindParameter(param.name)) r.Error(JsonPath(at, "name"), "parameter '" + param.name + "' is defined twice");
      out.parameters.push_back(std::move(param));
    }
  std::map<std::string, std::shared_ptr<const AnimationClip>> clips;
  if (auto* list = r.Array(j, "clips", ""))
    for (size_t i = 0; i < list->size(); ++i)
      if (auto c = ReadClip(r, (*list)[i], JsonPath("/clips", i))) clips[c->name] = c;
  if (auto* list = r.Array(j, "states", ""))
    for (size_t i = 0; i < list->size(); ++i) {
      std::string at = JsonPath("/states", i);
      const auto& s = (*list)[i];
      if (!s.is_object()) {
        r.Error(at, "expected { name, clip, speed, speedParameter }");
        continue;
      }
      r.Keys(s, at, {"name", "clip", "speed", "speedParameter"});
      AnimatorState st;
      r.Text(s, "name", at, st.name, true);
      std::string clip;
      if (r.Text(s, "clip", at, clip, false)) {
        auto c = clips.find(clip);
        if (c == clips.end()) r.Error(JsonPath(at, "clip"), "no clip named '" + clip + "'");
        else st.clip = c->second;
      }
      r.Number(s, "speed", at, st.speed);
      if (r.Text(s, "speedParameter", at, st.speedParameter, false)) {
        const AnimatorParameter* p = out.FindParameter(st.speedParameter);
        if (!p || p->type != AnimatorParameterType::Float)
          r.Error(JsonPath(at, "speedParameter"), "no float parameter named '" + st.speedParameter + "'");
      }
      if (out.FindState(st.name)) r.Error(JsonPath(at, "name"), "state '" + st.name + "' is defined twice");
      out.states.push_back(std::move(st));
    }
  if (out.states.empty()) r.Error("/states", "a controller needs at least one state");
  if (r.Text(j, "defaultState", "", out.defaultState, false) && !out.FindState(out.defaultState))
    r.Error("/defaultState", "no state named '" + out.defaultState + "'");
  static const std::map<std::string, ConditionMode> modes = {{"If", ConditionMode::If},         {"IfNot", ConditionMode::IfNot},
                                                             {"Greater", ConditionMode::Greater}, {"Less", ConditionMode::Less},
                                                             {"Equals", ConditionMode::Equals}, {"NotEqual", ConditionMode::NotEqual}};
  if (auto* list = r.Array(j, "transitions", ""))
    for (size_t i = 0; i < list->size(); ++i) {
      std::string at = JsonPath("/transitions", i);
      const auto& t = (*list)[i];
      if (!t.is_object()) {
        r.Error(at, "expected { from, to, conditions, hasExitTime, exitTime }");
        continue;
      }
      r.Keys(t, at, {"from", "to", "conditions", "hasExitTime", "exitTime"});
      AnimatorTransition tr;
      if (r.Text(t, "from", at, tr.from, true) && tr.from == "Any") tr.from.clear();
      else if (!tr.from.empty() && !out.FindState(tr.from)) r.Error(JsonPath(at, "from"), "no state named '" + tr.from + "'");
      if (r.Text(t, "to", at, tr.to, true) && !out.FindState(tr.to)) r.Error(JsonPath(at, "to"), "no state named '" + tr.to + "'");
      r.Flag(t, "hasExitTime", at, tr.hasExitTime);
      r.Number(t, "exitTime", at, tr.exitTime);
      if (auto* conds = r.Array(t, "conditions", at))
        for (size_t k = 0; k < conds->size(); ++k) {
          std::string cat = JsonPath(JsonPath(at, "conditions"), k);
          const auto& c = (*conds)[k];
          if (!c.is_object()) {
            r.Error(cat, "expected { parameter, mode, threshold }");
            continue;
          }
          r.Keys(c, cat, {"parameter", "mode", "threshold"});
          AnimatorCondition cond;
          if (r.Text(c, "parameter", cat, cond.parameter, true) && !out.FindParameter(cond.parameter))
            r.Error(JsonPath(cat, "parameter"), "no parameter named '" + cond.parameter + "'");
          std::string mode;
          if (r.Text(c, "mode", cat, mode, true)) {
            auto m = modes.find(mode);
            if (m == modes.end()) r.Error(JsonPath(cat, "mode"), "expected If, IfNot, Greater, Less, Equals or NotEqual");
            else cond.mode = m->second;
          }
          r.Number(c, "threshold", cat, cond.threshold);
          tr.conditions.push_back(std::move(cond));
        }
      if (!tr.hasExitTime && tr.conditions.empty())
        r.Error(at, "a transition needs conditions or an exit time (it would fire every frame)");
      out.transitions.push_back(std::move(tr));
    }
  return r.errors() == 0;
}

void AnimationLibrary::Load(const ContentFolder& folder, std::vector<ContentProblem>& problems) {
  controllers_.clear();
  failed_.clear();
  for (const std::string& file : folder.ListFiles("animations", ".json")) {
    std::string name = file.substr(11, file.size() - 11 - 5);  // "animations/" ... ".json"
    nlohmann::json j;
    ContentProblem p;
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->name = name;
    size_t before = problems.size();
    if (!folder.ReadJson(file, j, p)) problems.push_back(p);
    else AnimatorController::FromJson(j, file, *ctrl, problems);
    if (problems.size() != before) failed_.insert(name);
    else controllers_[name] = std::move(ctrl);
  }
}

std::shared_ptr<const AnimatorController> AnimationLibrary::Get(const std::string& name) const {
  if (auto it = controllers_.find(name); it != controllers_.end()) return it->second;
  if (failed_.count(name)) Log::Error("animation: animations/" + name + ".json did not load");
  else Log::Error("animation: " + DanglingMessage(RefKind::Animation, name));
  return nullptr;
}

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

bool AnimatorControllers::Exists(const std::string& name) {
  Content* c = Content::Current();
  return c && c->Get<AnimationLibrary>().Has(RefKind::Animation, name);
}

void AnimatorControllers::Register(std::shared_ptr<const AnimatorController> controller) {
  if (Content* c = Content::Current()) c->Get<AnimationLibrary>().Register(std::move(controller));
}

}  // namespace engine
