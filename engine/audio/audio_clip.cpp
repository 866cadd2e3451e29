#include "engine/audio/audio_clip.h"

#include <map>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/audio/synth.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr const char* kRecipeFolder = "audio/clips";

struct Entry {
  std::optional<ClipRecipe> recipe;
  std::shared_ptr<const AudioClip> clip;
};

struct Library {
  bool loaded = false;
  std::map<std::string, Entry> entries;
  std::set<std::string> warned;
};

Library& Lib() {
  static Library lib;
  return lib;
}

// Reads one recipe file into `out` (name -> recipe), problems added with their paths.
void ReadFile(const std::string& file, std::map<std::string, ClipRecipe>* out, std::vector<ContentProblem>& problems) {
  nlohmann::json j;
  ContentProblem problem;
  if (!Content::ReadJson(file, j, problem)) {
    problems.push_back(problem);
    return;
  }
  if (!j.is_object() || !j.contains("clips") || !j["clips"].is_object() || j.size() != 1) {
    problems.push_back({file, "", "expected { \"clips\": { name: recipe, ... } }"});
    return;
  }
  for (auto it = j["clips"].begin(); it != j["clips"].end(); ++it) {
    std::string at = JsonPath("/clips", it.key());
    if (it.key().empty()) {
      problems.push_back({file, at, "a clip needs a name"});
      continue;
    }
    auto recipe = Synth::Read(*it, file, at, problems);
    if (recipe && out) (*out)[it.key()] = std::move(*recipe);
  }
}

// Every recipe of every file; a name made twice is a problem and the later one wins.
std::map<std::string, ClipRecipe> ReadAll(std::vector<ContentProblem>& problems) {
  std::map<std::string, ClipRecipe> all;
  std::map<std::string, std::string> seenIn;
  for (const std::string& file : Content::ListFiles(kRecipeFolder, ".json")) {
    std::map<std::string, ClipRecipe> recipes;
    ReadFile(file, &recipes, problems);
    for (auto& [name, recipe] : recipes) {
      if (seenIn.count(name))
        problems.push_back({file, JsonPath("/clips", name), "clip '" + name + "' is also made in " + seenIn[name]});
      seenIn[name] = file;
      all[name] = std::move(recipe);
    }
  }
  return all;
}

}  // namespace

void AudioClips::LoadRecipes() {
  Library& lib = Lib();
  if (lib.loaded) return;
  lib.loaded = true;
  std::vector<ContentProblem> problems;
  for (auto& [name, recipe] : ReadAll(problems)) {
    Entry& e = lib.entries[name];
    if (!e.clip) e.recipe = std::move(recipe);
  }
  for (auto& p : problems) Log::Error("audio recipe: " + p.ToString());
}

std::shared_ptr<const AudioClip> AudioClips::Get(const std::string& name) {
  LoadRecipes();
  Library& lib = Lib();
  auto it = lib.entries.find(name);
  if (it == lib.entries.end()) {
    if (lib.warned.insert(name).second) Log::Error("no audio clip named '" + name + "' (it plays as silence)");
    auto silent = std::make_shared<AudioClip>();
    silent->name = name;
    silent->sampleRate = kSampleRate;
    return silent;
  }
  Entry& e = it->second;
  if (!e.clip && e.recipe) e.clip = std::make_shared<const AudioClip>(Synth::Make(*e.recipe, name, kSampleRate));
  return e.clip;
}

bool AudioClips::Exists(const std::string& name) {
  LoadRecipes();
  return Lib().entries.count(name) > 0;
}

std::vector<std::string> AudioClips::Names() {
  LoadRecipes();
  std::vector<std::string> out;
  for (auto& [name, e] : Lib().entries) out.push_back(name);
  return out;
}

void AudioClips::Register(AudioClip clip) {
  LoadRecipes();
  if (clip.sampleRate <= 0 || clip.sampleRate > 384000) {
    Log::Error(Str("audio clip '", clip.name, "' has a sample rate of ", clip.sampleRate, "; it plays at ", kSampleRate));
    clip.sampleRate = kSampleRate;
  }
  std::string name = clip.name;
  Entry& e = Lib().entries[name];
  e.recipe.reset();
  e.clip = std::make_shared<const AudioClip>(std::move(clip));
}

void AudioClips::SynthesizeAll() {
  for (const std::string& name : Names()) Get(name);
}

void AudioClips::Clear() { Lib() = Library{}; }

void AudioClips::Validate(std::vector<ContentProblem>& problems) { ReadAll(problems); }

}  // namespace engine
