// The mixer: named groups in a tree under "Master", each with a volume in decibels, and
// exposed parameters that set a group's volume by name ("MusicVolume" -> the Music
// group). Levels are decibels as the game gives them: 0 dB is the recorded level, -20 dB
// a tenth, and -80 dB or less is silence. Nothing converts on the way in.
//
// The groups come from data/audio/mixer.json:
//   { "groups": [ { "name": "Music", "parent": "Master", "volume": 0,
//                   "parameter": "MusicVolume" }, ... ] }
// "Master" always exists; a group's parent must come before it; "volume" is the
// starting level (default 0 dB) and "parameter" is optional.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/content.h"

namespace engine {

class AudioMixer {
 public:
  static constexpr float kMinDecibels = -80;
  static constexpr float kMaxDecibels = 20;
  static constexpr const char* kFile = "audio/mixer.json";
  static constexpr int kMaster = 0;

  // Linear gain of a level; kMinDecibels and below give exactly 0.
  static float DecibelsToGain(float decibels);
  static float GainToDecibels(float gain);

  // Only the Master group.
  AudioMixer();
  // The mixer of the running engine's content (data/audio/mixer.json); without one, a
  // mixer with only Master, to which every output then goes.
  static AudioMixer FromData();
  // Builds from JSON; problems are added with their paths and leave the mixer as it was.
  bool Load(const nlohmann::json& j, const std::string& file, std::vector<ContentProblem>& problems);

  int groupCount() const { return static_cast<int>(groups_.size()); }
  // Index of a group by name, or -1.
  int FindGroup(std::string_view name) const;
  const std::string& groupName(int group) const;
  int parentOf(int group) const;  // -1 for Master

  // Sets a parameter's level (clamped to -80..20 dB). An unknown parameter or a level
  // that is not a number logs an error and returns false.
  bool SetFloat(std::string_view parameter, float decibels);
  // The parameter's level; false when there is no such parameter.
  bool GetFloat(std::string_view parameter, float& decibels) const;
  std::vector<std::string> parameterNames() const;

  float groupVolume(int group) const;  // the group's own level in dB
  void SetGroupVolume(int group, float decibels);
  // The group's linear gain with all its parents' gains applied.
  float EffectiveGain(int group) const;

 private:
  struct Group {
    std::string name;
    int parent = -1;
    float volume = 0;  // dB
    std::string parameter;
  };
  std::vector<Group> groups_;
};

// The mixer of one content registry: a missing or bad file is a problem and leaves only
// Master.
class MixerFile : public ContentKind {
 public:
  void Load(const ContentFolder& folder, std::vector<ContentProblem>& problems) override;
  const AudioMixer& mixer() const { return mixer_; }

 private:
  AudioMixer mixer_;
};

}  // namespace engine
