// Audio clips: mono sample buffers, synthesised from recipes in data/audio/clips/*.json.
// There are no sound files: every clip is made by the synthesiser (see synth.h for the
// recipe format).
//
// The content registry reads every recipe when it loads; a clip is synthesised the
// first time it is asked for (or all at once with SynthesizeAll, which the windowed game
// does at start so no clip is made mid-battle), then kept for the engine's life.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/content/content.h"

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<float> samples;  // mono, -1..1

  int64_t frames() const { return static_cast<int64_t>(samples.size()); }
  // Length in seconds when played at pitch 1.
  float length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f; }
};

struct ClipRecipe;

// The clips of one content registry.
class ClipLibrary : public ContentKind {
 public:
  static constexpr int kSampleRate = 44100;

  ClipLibrary();
  ~ClipLibrary() override;
  // Reads every recipe of data/audio/clips; bad recipes are problems and left out.
  void Load(const ContentFolder& folder, std::vector<ContentProblem>& problems) override;
  bool Provides(RefKind kind) const override { return kind == RefKind::Clip; }
  bool Has(RefKind, std::string_view name) const override;

  // The clip by name, synthesised on first use. An unknown name logs an error (once per
  // name) and gives a silent clip of that name with no samples.
  std::shared_ptr<const AudioClip> Get(const std::string& name);
  bool Exists(const std::string& name) const;
  std::vector<std::string> Names() const;
  // A clip made by code (tests, tools); replaces a recipe or clip of the same name.
  void Register(AudioClip clip);
  // Synthesises every recipe not yet made.
  void SynthesizeAll();
  // Forgets the clips made from recipes (the next Get makes them again).
  void ForgetSynthesized();

 private:
  struct Entry;
  std::map<std::string, Entry, std::less<>> entries_;
  std::set<std::string, std::less<>> warned_;
};

// The clips of the current engine's content.
class AudioClips {
 public:
  static constexpr int kSampleRate = ClipLibrary::kSampleRate;
  static std::shared_ptr<const AudioClip> Get(const std::string& name);
  static bool Exists(const std::string& name);
  static std::vector<std::string> Names();
  static void Register(AudioClip clip);
  static void SynthesizeAll();
};

}  // namespace engine
