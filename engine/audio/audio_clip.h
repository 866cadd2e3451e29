// Audio clips: mono sample buffers, synthesised from recipes in data/audio/clips/*.json
// and cached by name. There are no sound files: every clip is made by the synthesiser
// (see synth.h for the recipe format).
//
// Recipes are read once, when audio starts; a clip is synthesised the first time it is
// asked for (or all at once with SynthesizeAll, which the windowed game does at start so
// no clip is made mid-battle), then kept for the rest of the run.
#pragma once

#include <memory>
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

class AudioClips {
 public:
  static constexpr int kSampleRate = 44100;

  // Reads every recipe of data/audio/clips once; bad recipes are logged and left out.
  static void LoadRecipes();
  // The clip by name, synthesised on first use. An unknown name logs an error (once per
  // name) and gives a silent clip of that name with no samples.
  static std::shared_ptr<const AudioClip> Get(const std::string& name);
  static bool Exists(const std::string& name);
  static std::vector<std::string> Names();
  // A clip made by code (tests, tools); replaces a recipe or clip of the same name.
  static void Register(AudioClip clip);
  // Synthesises every recipe not yet made.
  static void SynthesizeAll();
  // Forgets every recipe and clip (the next call reads the recipes again).
  static void Clear();

  // Checks every recipe file (the content validator).
  static void Validate(std::vector<ContentProblem>& problems);
};

}  // namespace engine
