#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace engine {

float AudioMixer::DecibelsToGain(float decibels) {
  if (!(decibels > kMinDecibels)) return 0;
  return std::pow(10.0f, decibels / 20.0f);
}

float AudioMixer::GainToDecibels(float gain) {
  if (!(gain > 0)) return kMinDecibels;
  return std::max(kMinDecibels, 20.0f * std::log10(gain));
}

AudioMixer::AudioMixer() { groups_.push_back({"Master", -1, 0, ""}); }

void MixerFile::Load(const ContentFolder& folder, std::vector<ContentProblem>& problems) {
  mixer_ = AudioMixer();
  nlohmann::json j;
  ContentProblem problem;
  if (!folder.ReadJson(AudioMixer::kFile, j, problem)) problems.push_back(problem);
  else mixer_.Load(j, AudioMixer::kFile, problems);
}

AudioMixer AudioMixer::FromData() {
  Content* c = Content::Current();
  return c ? c->Get<MixerFile>().mixer() : AudioMixer();
}

bool AudioMixer::Load(const nlohmann::json& j, const std::string& file, std::vector<ContentProblem>& problems) {
  size_t before = problems.size();
  auto error = [&](const std::string& path, const std::string& message) { problems.push_back({file, path, message}); };
  if (!j.is_object() || !j.contains("groups") || !j["groups"].is_array() || j.size() != 1) {
    error("", "expected { \"groups\": [ group, ... ] }");
    return false;
  }
  AudioMixer built;
  std::set<std::string> parameters;
  const auto& list = j["groups"];
  for (size_t i = 0; i < list.size(); ++i) {
    std::string at = JsonPath("/groups", i);
    const auto& g = list[i];
    if (!g.is_object()) {
      error(at, "expected an object");
      continue;
    }
    for (auto it = g.begin(); it != g.end(); ++it)
      if (it.key() != "name" && it.key() != "parent" && it.key() != "volume" && it.key() != "parameter")
        error(JsonPath(at, it.key()), "unknown key '" + it.key() + "'");
    auto text = [&](const char* key, std::string& out) {
      if (!g.contains(key)) return true;
      if (!g[key].is_string() || g[key].get<std::string>().empty()) {
        error(JsonPath(at, key), "expected a name, found " + g[key].dump());
        return false;
      }
      out = g[key].get<std::string>();
      return true;
    };
    Group group;
    std::string parent = "Master";
    if (!g.contains("name")) error(at, "missing \"name\"");
    if (!text("name", group.name) || !text("parent", parent) || !text("parameter", group.parameter)) continue;
    if (g.contains("volume")) {
      const auto& v = g["volume"];
      if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < kMinDecibels ||
          v.get<double>() > kMaxDecibels) {
        error(JsonPath(at, "volume"), "expected decibels from -80 to 20, found " + v.dump());
        continue;
      }
      group.volume = v.get<float>();
    }
    if (group.name == "Master") {
      if (g.contains("parent")) error(JsonPath(at, "parent"), "Master has no parent");
      built.groups_[0].volume = group.volume;
      built.groups_[0].parameter = group.parameter;
    } else if (built.FindGroup(group.name) >= 0) {
      error(JsonPath(at, "name"), "group '" + group.name + "' is named twice");
      continue;
    } else {
      group.parent = built.FindGroup(parent);
      if (group.parent < 0) {
        error(JsonPath(at, "parent"), "no group '" + parent + "' before this one");
        continue;
      }
      built.groups_.push_back(group);
    }
    if (!group.parameter.empty() && !parameters.insert(group.parameter).second)
      error(JsonPath(at, "parameter"), "parameter '" + group.parameter + "' is exposed twice");
  }
  if (problems.size() != before) return false;
  *this = std::move(built);
  return true;
}

int AudioMixer::FindGroup(std::string_view name) const {
  for (size_t i = 0; i < groups_.size(); ++i)
    if (groups_[i].name == name) return static_cast<int>(i);
  return -1;
}

const std::string& AudioMixer::groupName(int group) const {
  static const std::string none;
  return group >= 0 && group < groupCount() ? groups_[static_cast<size_t>(group)].name : none;
}

int AudioMixer::parentOf(int group) const {
  return group >= 0 && group < groupCount() ? groups_[static_cast<size_t>(group)].parent : -1;
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
  if (!std::isfinite(decibels)) {
    Log::Error(Str("AudioMixer::SetFloat(", parameter, "): ", decibels, " is not a level"));
    return false;
  }
  for (auto& g : groups_)
    if (!g.parameter.empty() && g.parameter == parameter) {
      g.volume = std::clamp(decibels, kMinDecibels, kMaxDecibels);
      return true;
    }
  Log::Error(Str("AudioMixer::SetFloat: no parameter '", parameter, "'"));
  return false;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
  for (auto& g : groups_)
    if (!g.parameter.empty() && g.parameter == parameter) {
      decibels = g.volume;
      return true;
    }
  return false;
}

std::vector<std::string> AudioMixer::parameterNames() const {
  std::vector<std::string> out;
  for (auto& g : groups_)
    if (!g.parameter.empty()) out.push_back(g.parameter);
  return out;
}

float AudioMixer::groupVolume(int group) const {
  return group >= 0 && group < groupCount() ? groups_[static_cast<size_t>(group)].volume : kMinDecibels;
}

void AudioMixer::SetGroupVolume(int group, float decibels) {
  if (group < 0 || group >= groupCount() || !std::isfinite(decibels)) return;
  groups_[static_cast<size_t>(group)].volume = std::clamp(decibels, kMinDecibels, kMaxDecibels);
}

float AudioMixer::EffectiveGain(int group) const {
  float gain = 1;
  for (int g = group; g >= 0 && g < groupCount(); g = groups_[static_cast<size_t>(g)].parent)
    gain *= DecibelsToGain(groups_[static_cast<size_t>(g)].volume);
  return group >= 0 && group < groupCount() ? gain : 0;
}

}  // namespace engine
