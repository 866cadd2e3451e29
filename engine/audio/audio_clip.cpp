/*
 * Holds audio clips by name and makes them from recipes when they are first needed. Load reads the
 * recipes; Get makes a clip on the calling thread, Promise hands out its length ahead of the
 * samples, and TryGet leaves the work to a background thread while one is running. The synthesis
 * paths meet in MakeLocked, which releases mutex_ during the slow part and uses the entry's
 * `making` flag to keep two threads off the same clip. AudioClips forwards to the library of the
 * current Content.
 */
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
    // A recipe that can't be read is left out and the rest of the file still loads.
    if (auto recipe = Synth::Read(*it, file, at, problems)) out[it.key()] = std::move(*recipe);
  }
}

}  // namespace

struct ClipLibrary::Entry {
  // Empty for a registered clip, which therefore can't be made again once dropped.
  std::optional<ClipRecipe> recipe;
  std::shared_ptr<const AudioClip> clip;     // the made clip
  std::shared_ptr<const AudioClip> promise;  // handed out before it was made
  bool making = false;                       // being synthesised, on either thread
  uint64_t version = 0;                      // moves on when the entry is replaced
};

ClipLibrary::ClipLibrary() = default;
// The worker uses this object, and destroying a std::thread that is still joinable ends the
// program.
ClipLibrary::~ClipLibrary() { StopBackground(); }

void ClipLibrary::Load(const ContentFolder& folder, std::vector<ContentProblem>& problems) {
  // Must come before the lock, as StopBackground takes mutex_ itself. It must also come before the
  // clear, because the worker holds references to entries while it synthesises.
  StopBackground();
  std::lock_guard<std::mutex> lock(mutex_);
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

// Call with mutex_ held. An entry it returns has a clip or a recipe, which lets callers use the
// recipe once they have seen there is no clip.
ClipLibrary::Entry* ClipLibrary::Find(const std::string& name) {
  auto it = entries_.find(name);
  if (it != entries_.end() && (it->second.clip || it->second.recipe)) return &it->second;
  if (warned_.insert(name).second) Log::Error("no audio clip named '" + name + "' (it plays as silence)");
  return nullptr;
}

std::shared_ptr<const AudioClip> ClipLibrary::Silent(const std::string& name) {
  auto silent = std::make_shared<AudioClip>();
  silent->name = name;
  silent->sampleRate = kSampleRate;
  return silent;
}

// Enters and leaves with the lock held, but gives it up in between, so callers must not rely on
// what they read before the call. The entry itself must stay in the map meanwhile.
std::shared_ptr<const AudioClip> ClipLibrary::MakeLocked(Entry& e, const std::string& name,
                                                         std::unique_lock<std::mutex>& lock) {
  if (e.making) {
    // Another thread is on this clip: wait for its result instead of doing the work twice.
    made_.wait(lock, [&] { return !e.making; });
    if (e.clip) return e.clip;
  }
  e.making = true;
  // Copied under the lock, since Register may reset the recipe while synthesis runs unlocked.
  ClipRecipe recipe = *e.recipe;
  uint64_t version = e.version;
  lock.unlock();
  auto made = std::make_shared<const AudioClip>(Synth::Make(recipe, name, kSampleRate));
  lock.lock();
  e.making = false;
  // If Register replaced the entry meanwhile, the version differs and its clip stays; the one made
  // here is not stored.
  if (e.version == version && !e.clip) e.clip = made;
  made_.notify_all();
  return e.clip ? e.clip : made;
}

// May block for a whole synthesis, either its own or one already running on the worker.
std::shared_ptr<const AudioClip> ClipLibrary::Get(const std::string& name) {
  std::unique_lock<std::mutex> lock(mutex_);
  Entry* e = Find(name);
  if (!e) return Silent(name);
  if (e->clip) return e->clip;
  return MakeLocked(*e, name, lock);
}

std::shared_ptr<const AudioClip> ClipLibrary::Promise(const std::string& name) {
  std::lock_guard<std::mutex> lock(mutex_);
  Entry* e = Find(name);
  if (!e) return Silent(name);
  if (e->clip) return e->clip;
  // Kept in the entry, so repeated calls share one object until the clip exists.
  if (!e->promise) {
    auto promise = std::make_shared<AudioClip>();
    promise->name = name;
    promise->sampleRate = kSampleRate;
    promise->promisedFrames = Synth::Frames(*e->recipe, kSampleRate);
    e->promise = std::move(promise);
  }
  return e->promise;
}

// nullptr means "not yet, ask again", which happens only while the worker runs. With no worker the
// clip is made here, and an unknown name gives silence.
std::shared_ptr<const AudioClip> ClipLibrary::TryGet(const std::string& name) {
  std::unique_lock<std::mutex> lock(mutex_);
  Entry* e = Find(name);
  if (!e) return Silent(name);
  if (e->clip) return e->clip;
  if (working_) {
    // Goes to the front so that the worker takes it next. Repeated calls may queue a name twice;
    // BackgroundLoop skips it once the clip is there.
    queue_.push_front(name);
    return nullptr;
  }
  return MakeLocked(*e, name, lock);
}

bool ClipLibrary::Has(RefKind, std::string_view name) const { return entries_.count(name) > 0; }

bool ClipLibrary::Exists(const std::string& name) const { return entries_.count(name) > 0; }

std::vector<std::string> ClipLibrary::Names() const {
  std::vector<std::string> out;
  for (auto& [name, e] : entries_) out.push_back(name);
  return out;
}

void ClipLibrary::Register(AudioClip clip) {
  // 48000 is kept; 0, a negative rate or one above 384000 is replaced and logged.
  if (clip.sampleRate <= 0 || clip.sampleRate > 384000) {
    Log::Error(Str("audio clip '", clip.name, "' has a sample rate of ", clip.sampleRate, "; it plays at ", kSampleRate));
    clip.sampleRate = kSampleRate;
  }
  clip.promisedFrames = -1;
  // Copied first, because the clip is moved into the entry below.
  std::string name = clip.name;
  std::lock_guard<std::mutex> lock(mutex_);
  Entry& e = entries_[name];
  e.recipe.reset();
  e.promise.reset();
  // Tells a synthesis still under way for this name that its result is out of date.
  ++e.version;
  e.clip = std::make_shared<const AudioClip>(std::move(clip));
}

// MakeLocked drops the lock inside this loop. Entries added meanwhile don't disturb a std::map
// iterator, but clearing the map would.
void ClipLibrary::SynthesizeAll() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (auto& [name, e] : entries_)
    if (!e.clip && e.recipe) MakeLocked(e, name, lock);
}

void ClipLibrary::SynthesizeInBackground() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (working_) return;
  // Assigning to a joinable std::thread ends the program, so the finished one is joined first.
  // Joining under the lock can't deadlock: working_ is cleared as the worker's last act under the
  // mutex.
  if (worker_.joinable()) worker_.join();  // a finished run
  queue_.clear();
  for (auto& [name, e] : entries_)
    if (!e.clip && e.recipe) queue_.push_back(name);
  if (queue_.empty()) return;
  stopping_ = false;
  working_ = true;
  worker_ = std::thread([this] { BackgroundLoop(); });
}

bool ClipLibrary::synthesizingInBackground() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return working_;
}

void ClipLibrary::BackgroundLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stopping_ && !queue_.empty()) {
    std::string name = std::move(queue_.front());
    queue_.pop_front();
    auto it = entries_.find(name);
    if (it == entries_.end()) continue;
    Entry& e = it->second;
    // Since it was queued, the clip may have been made or registered, or another thread may be on
    // it.
    if (e.clip || !e.recipe || e.making) continue;
    MakeLocked(e, name, lock);
  }
  // Set under the same hold of the lock that saw the loop end, so TryGet can't queue a name for a
  // worker that has already finished its loop.
  working_ = false;
}

// Waits for a clip in progress to be finished; the names still queued are dropped.
void ClipLibrary::StopBackground() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  // Joined without the lock, which the worker needs to store its clip and leave.
  if (worker_.joinable()) worker_.join();
  std::lock_guard<std::mutex> lock(mutex_);
  stopping_ = false;
  working_ = false;
  queue_.clear();
}

void ClipLibrary::ForgetSynthesized() {
  StopBackground();
  std::lock_guard<std::mutex> lock(mutex_);
  // Registered clips stay, having no recipe to be rebuilt from. Clips already handed out live on
  // with their holders.
  for (auto& [name, e] : entries_)
    if (e.recipe) e.clip.reset();
}

namespace {
ClipLibrary* Library() {
  Content* c = Content::Current();
  return c ? &c->Get<ClipLibrary>() : nullptr;
}
}  // namespace

// Without an engine this still returns a clip, so callers need no null check. Promise and TryGet
// fall back to it.
std::shared_ptr<const AudioClip> AudioClips::Get(const std::string& name) {
  if (ClipLibrary* lib = Library()) return lib->Get(name);
  Log::Error("no engine is running to give the audio clip '" + name + "' (it plays as silence)");
  auto silent = std::make_shared<AudioClip>();
  silent->name = name;
  silent->sampleRate = kSampleRate;
  return silent;
}

std::shared_ptr<const AudioClip> AudioClips::Promise(const std::string& name) {
  if (ClipLibrary* lib = Library()) return lib->Promise(name);
  return Get(name);
}

std::shared_ptr<const AudioClip> AudioClips::TryGet(const std::string& name) {
  if (ClipLibrary* lib = Library()) return lib->TryGet(name);
  return Get(name);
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

void AudioClips::SynthesizeInBackground() {
  if (ClipLibrary* lib = Library()) lib->SynthesizeInBackground();
}

}  // namespace engine
