// The game's sound vocabulary: named lists of sound variants and the three mixer groups
// sounds are routed to, read from data/audio/audio_map.json. A sound is played by the
// name of its list: one variant is drawn at random and played on a new, short-lived
// sound object at a place.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/audio_source.h"
#include "engine/content/content.h"
#include "engine/content/content_folder.h"
#include "engine/core/math.h"

class AudioMap {
 public:
  struct AudioClipWithVolume {
    std::string audioClip;  // clip name
    float volume = 1;       // 0..1, the source volume it plays at
    bool loopingSound = false;
  };
  using ClipList = std::vector<AudioClipWithVolume>;

  static constexpr const char* kFile = "audio/audio_map.json";
  // The 72 sound names, in their fixed order.
  static const std::array<std::string_view, 72>& SoundNames();

  std::string effectsMixerGroup = "Effects";
  std::string engineMixerGroup = "Engine";
  std::string uiMixerGroup = "UI";

  // The table of the running engine's content (its SoundTable kind); tests may install
  // their own with SetInstance (nullptr: back to the loaded one).
  static const AudioMap& instance();
  static void SetInstance(std::shared_ptr<const AudioMap> map);
  // Reads a table; false with every problem when it has any. The clip names go to
  // references when given.
  static bool Load(const nlohmann::json& j, const std::string& file, AudioMap& out,
                   std::vector<engine::ContentProblem>& problems,
                   std::vector<engine::ContentReference>* references = nullptr);
  // Whether the table has a list of that name.
  bool Has(std::string_view name) const;

  // A random variant of the named list; nullptr for an unknown name or an empty list.
  const AudioClipWithVolume* Item(std::string_view name) const;
  const ClipList* List(std::string_view name) const;

  static engine::AudioSource* PlayClipAt(std::string_view name, engine::Vec3 pos, const std::string& mixerGroup,
                                         float delay = 0);
  static engine::AudioSource* PlayClipAt(const AudioMap& map, std::string_view name, engine::Vec3 pos,
                                         const std::string& mixerGroup, float delay = 0);
  static engine::AudioSource* PlayClipAt(const ClipList& clips, engine::Vec3 pos, const std::string& mixerGroup,
                                         float delay = 0);
  static engine::AudioSource* PlayClipAt(const AudioClipWithVolume* clip, engine::Vec3 pos,
                                         const std::string& mixerGroup, float delay = 0);
  static void PlayClip(const AudioClipWithVolume& clip, engine::AudioSource& audioSource);
  static void PlayAndFadeOut(const AudioClipWithVolume& clip, engine::AudioSource& audioSource, float fadeStart);

  // Where battle sounds are parented so they go with the battle scene; set by the battle.
  static inline engine::Handle<engine::GameObject> battleParent;

 private:
  std::map<std::string, ClipList, std::less<>> lists_;
};

// The sound table of one content registry (data/audio/audio_map.json): the names of
// its lists are the sounds other content names, its variants name clips.
class SoundTable : public engine::ContentKind {
 public:
  SoundTable();
  void Load(const engine::ContentFolder& folder, std::vector<engine::ContentProblem>& problems) override;
  void CollectReferences(std::vector<engine::ContentReference>& out) const override;
  bool Provides(engine::RefKind kind) const override { return kind == engine::RefKind::Sound; }
  bool Has(engine::RefKind, std::string_view name) const override { return map().Has(name); }
  const AudioMap& map() const { return installed_ ? *installed_ : *loaded_; }
  void Install(std::shared_ptr<const AudioMap> map) { installed_ = std::move(map); }

 private:
  std::shared_ptr<const AudioMap> loaded_;
  std::shared_ptr<const AudioMap> installed_;
  std::vector<engine::ContentReference> references_;
};
