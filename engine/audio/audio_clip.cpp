#include "engine/audio/audio_clip.h"

#include <nlohmann/json.hpp>

#include "engine/audio/synth.h"
#include "engine/content/record_fields.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr const char* kRecipeFolder = "audio/clips";

// Reads one recipe file into `out` (name -> recipe), problems added with their paths.
void ReadFile(const ContentFolder& folder, const std::string& file, std::map<std::string, ClipRecipe>& out,
              std::vector<ContentProblem>& problems) {
  nlohmann::json j;
  ContentProblem problem;
  if (!folder.ReadJson(file, j, problem)) {
    problems.push_back(problem);
    return;
  }
  RecordReader r(file, problems);
  if (!j.is_object()) {
    r.Problem("", "expected { \"clips\": { name: recipe, ... } }");
    return;
  }
  RecordFields root(r, j, "");
  const nlohmann::json* clips = root.Need("clips");
  if (!clips) return;
  if (!clips->is_object()) {
    r.Problem("/clips", "expected an object of recipes by clip name");
    return;
  }
  for (auto it = clips->begin(); it != clips->end(); ++it) {
    std::string at = JsonPath("/clips", it.key());
    if (it.key().empty()) {
      r.Problem(at, "a clip needs a name");
      continue;
    }
    if (auto recipe = Synth::Read(*it, file, at, problems)) out[it.key()] = std::move(*recipe);
  }
}

}  // namespace

struct ClipLibrary::Entry {
  std::optional<ClipRecipe> recipe;
  std::shared_ptr<const AudioClip> clip;
};

ClipLibrary::ClipLibrary() = default;
ClipLibrary::~ClipLibrary() = default;

void ClipLibrary::Load(const ContentFolder& folder, std::vector<ContentProblem>& problems) {
  entries_.clear();
  warned_.clear();
  // A name made twice is a problem; the later one wins.
  std::map<std::string, std::string> seenIn;
  for (const std::string& file : folder.ListFiles(kRecipeFolder, ".json")) {
    std::map<std::string, ClipRecipe> recipes;
    ReadFile(folder, file, recipes, problems);
    for (auto& [name, recipe] : recipes) {
      if (seenIn.count(name))
        problems.push_back({file, JsonPath("/clips", name), "clip '" + name + "' is also made in " + seenIn[name]});
      seenIn[name] = file;
      entries_[name].recipe = std::move(recipe);
    }
  }
}

std::shared_ptr<const AudioClip> ClipLibrary::Get(const std::string& name) {
  auto it = entries_.find(name);
  if (it == entries_.end()) {
    if (warned_.insert(name).second) Log::Error("no audio clip named '" + name + "' (it plays as silence)");
    auto silent = std::make_shared<AudioClip>();
    silent->name = name;
    silent->sampleRate = kSampleRate;
    return silent;
  }
  Entry& e = it->second;
  if (!e.clip && e.recipe) e.clip = std::make_shared<const AudioClip>(Synth::Make(*e.recipe, name, kSampleRate));
  return e.clip;
}

bool ClipLibrary::Has(RefKind, std::string_view name) const { return entries_.count(name) > 0; }

bool ClipLibrary::Exists(const std::string& name) const { return entries_.count(name) > 0; }

std::vector<std::string> ClipLibrary::Names() const {
  std::vector<std::string> out;
  for (auto& [name, e] : entries_) out.push_back(name);
  return out;
}

void ClipLibrary::Register(AudioClip clip) {
  if (clip.sampleRate <= 0 || clip.sampleRate > 384000) {
    Log::Error(Str("audio clip '", clip.name, "' has a sample rate of ", clip.sampleRate, "; it plays at ", kSampleRate));
    clip.sampleRate = kSampleRate;
  }
  std::string name = clip.name;
  Entry& e = entries_[name];
  e.recipe.reset();
  e.clip = std::make_shared<const AudioClip>(std::move(clip));
}

void ClipLibrary::SynthesizeAll() {
  for (auto& [name, e] : entries_)
    if (!e.clip && e.recipe) e.clip = std::make_shared<const AudioClip>(Synth::Make(*e.recipe, name, kSampleRate));
}

void ClipLibrary::ForgetSynthesized() {
  for (auto& [name, e] : entries_)
    if (e.recipe) e.clip.reset();
}

namespace {
ClipLibrary* Library() {
  Content* c = Content::Current();
  return c ? &c->Get<ClipLibrary>() : nullptr;
}
}  // namespace

std::shared_ptr<const AudioClip> AudioClips::Get(const std::string& name) {
  if (ClipLibrary* lib = Library()) return lib->Get(name);
  Log::Error("no engine is running to give the audio clip '" + name + "' (it plays as silence)");
  auto silent = std::make_shared<AudioClip>();
  silent->name = name;
  silent->sampleRate = kSampleRate;
  return silent;
}

bool AudioClips::Exists(const std::string& name) {
  ClipLibrary* lib = Library();
  return lib && lib->Exists(name);
}

std::vector<std::string> AudioClips::Names() {
  ClipLibrary* lib = Library();
  return lib ? lib->Names() : std::vector<std::string>{};
}

void AudioClips::Register(AudioClip clip) {
  if (ClipLibrary* lib = Library()) lib->Register(std::move(clip));
  else Log::Error("no engine is running to take the audio clip '" + clip.name + "'");
}

void AudioClips::SynthesizeAll() {
  if (ClipLibrary* lib = Library()) lib->SynthesizeAll();
}

}  // namespace engine
