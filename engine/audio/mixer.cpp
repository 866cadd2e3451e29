/*
 * Builds a tree of volume groups from JSON and turns their levels into linear gains. Load parses
 * into plain records, checks them while filling a separate mixer, and replaces the current groups
 * only if no problem was added. A group's index is its position in groups_, and a parent has a
 * lower index than its children, so a walk upwards ends at Master. Levels stay in decibels until
 * EffectiveGain converts them.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/content/record_fields.h"
#include "engine/core/log.h"

namespace engine {

float AudioMixer::DecibelsToGain(float decibels) {
  // The negated test sends NaN to silence too. Above the floor, -20 dB gives 10^-1 = 0.1.
  if (!(decibels > kMinDecibels)) return 0;
  return std::pow(10.0f, decibels / 20.0f);
}

float AudioMixer::GainToDecibels(float gain) {
  // Zero, negative and NaN gains are caught before the logarithm; 0.5 gives about -6 dB.
  if (!(gain > 0)) return kMinDecibels;
  return std::max(kMinDecibels, 20.0f * std::log10(gain));
}

// Master goes in first, which gives it the index kMaster; its parent of -1 ends every walk up the
// tree.
AudioMixer::AudioMixer() { groups_.push_back({"Master", -1, 0, ""}); }

void MixerFile::Load(const ContentFolder& folder, std::vector<ContentProblem>& problems) {
  // Load leaves a mixer as it was on failure, so without this reset a failed reload would keep the
  // previous groups instead of only Master.
  mixer_ = AudioMixer();
  nlohmann::json j;
  ContentProblem problem;
  if (!folder.ReadJson(AudioMixer::kFile, j, problem)) problems.push_back(problem);
  else mixer_.Load(j, AudioMixer::kFile, problems);
}

// Returns a copy, so levels set on it do not change the content's own mixer.
AudioMixer AudioMixer::FromData() {
  Content* c = Content::Current();
  return c ? c->Get<MixerFile>().mixer() : AudioMixer();
}

namespace {
// A group as written in data/audio/mixer.json.
struct GroupRecord {
  std::string name;
  std::string parent;  // "" : Master
  float volume = 0;
  std::string parameter;
  // Tells a written parent from an absent one, because Master must not carry the key at all.
  bool hasParent = false;
};
struct MixerRecord {
  std::vector<GroupRecord> groups;
};

void Describe(RecordFields& f, GroupRecord& v) {
  f.Required("name", v.name).Optional("parent", v.parent).Optional("volume", v.volume).Optional("parameter", v.parameter);
  v.hasParent = f.json().contains("parent");
  // A key that is left out keeps its empty default, while one written as an empty text is
  // reported.
  for (auto [key, text] : {std::pair{"name", &v.name}, std::pair{"parent", &v.parent}, std::pair{"parameter", &v.parameter}})
    if (f.json().contains(key) && text->empty()) f.reader().Problem(JsonPath(f.path(), key), "expected a name, found \"\"");
  if (v.volume < AudioMixer::kMinDecibels || v.volume > AudioMixer::kMaxDecibels)
    f.reader().Problem(JsonPath(f.path(), "volume"), Str("expected decibels from -80 to 20, found ", v.volume));
}

void Describe(RecordFields& f, MixerRecord& v) { f.Required("groups", v.groups); }
}  // namespace

bool AudioMixer::Load(const nlohmann::json& j, const std::string& file, std::vector<ContentProblem>& problems) {
  // The list may already hold problems from other files, so success is judged by whether it grew.
  size_t before = problems.size();
  RecordReader r(file, problems);
  if (!j.is_object()) {
    r.Problem("", "expected { \"groups\": [ group, ... ] }");
    return false;
  }
  MixerRecord record;
  r.Read(j, "", record);
  if (problems.size() != before) return false;
  AudioMixer built;
  std::set<std::string> parameters;
  for (size_t i = 0; i < record.groups.size(); ++i) {
    const GroupRecord& g = record.groups[i];
    std::string at = JsonPath("/groups", i);
    Group group{g.name, -1, g.volume, g.parameter};
    if (group.name == "Master") {
      if (g.hasParent) r.Problem(JsonPath(at, "parent"), "Master has no parent");
      // An entry for Master adjusts the group made by the constructor instead of adding a second
      // one.
      built.groups_[0].volume = group.volume;
      built.groups_[0].parameter = group.parameter;
    } else if (built.FindGroup(group.name) >= 0) {
      r.Problem(JsonPath(at, "name"), "group '" + group.name + "' is named twice");
      continue;
    } else {
      std::string parent = g.parent.empty() ? "Master" : g.parent;
      // The search sees only groups built so far, so a group cannot name itself or a later one and
      // cycles cannot form.
      group.parent = built.FindGroup(parent);
      if (group.parent < 0) {
        r.Problem(JsonPath(at, "parent"), "no group '" + parent + "' before this one");
        // The refused group is not added, so entries that name it as their parent are reported as
        // well.
        continue;
      }
      built.groups_.push_back(group);
    }
    // Parameters must be unique because SetFloat and GetFloat stop at the first match.
    if (!group.parameter.empty() && !parameters.insert(group.parameter).second)
      r.Problem(JsonPath(at, "parameter"), "parameter '" + group.parameter + "' is exposed twice");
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
  // Refused before the clamp, which would let a NaN through.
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
  // Multiplies the gains up to Master: -20 dB under a Master at -20 dB gives 0.1 * 0.1 = 0.01, and
  // one silent ancestor silences the group.
  for (int g = group; g >= 0 && g < groupCount(); g = groups_[static_cast<size_t>(g)].parent)
    gain *= DecibelsToGain(groups_[static_cast<size_t>(g)].volume);
  // With a bad index the loop does not run and gain is still 1, so the range is tested again to
  // return silence.
  return group >= 0 && group < groupCount() ? gain : 0;
}

}  // namespace engine
