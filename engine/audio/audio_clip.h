// Audio clips: mono sample buffers, synthesised from recipes in data/audio/clips/*.json.
// There are no sound files: every clip is made by the synthesiser (see synth.h for the
// recipe format).
//
// The content registry reads every recipe when it loads. A recipe's length is known at
// once; its samples are made only when something needs them: the first Get, a mix
// that needs them, or a background thread (SynthesizeInBackground, which the windowed
// game starts so the first frame waits for no clip and none is made mid-battle). Made
// clips are kept for the engine's life.
//
// A source is given a clip at once even when its samples are not made yet: a promised
// clip, with its name and length but no samples (ready() is false). The mixer trades it
// for the made clip when it needs the samples.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/content/content.h"

namespace engine {

struct AudioClip {
  std::string name;
  int sampleRate = 44100;
  std::vector<float> samples;  // mono, -1..1
  // The length of a promised clip, whose samples are still to be made; -1 once made.
  int64_t promisedFrames = -1;

  bool ready() const { return promisedFrames < 0; }
  int64_t frames() const { return ready() ? static_cast<int64_t>(samples.size()) : promisedFrames; }
  // Length in seconds when played at pitch 1.
  float length() const { return sampleRate > 0 ? static_cast<float>(frames()) / sampleRate : 0.0f; }
};

struct ClipRecipe;

// The clips of one content registry. Its calls are for the main thread; only the
// synthesis runs on its own thread.
class ClipLibrary : public ContentKind {
 public:
  static constexpr int kSampleRate = 44100;

  ClipLibrary();
  ~ClipLibrary() override;
  // Reads every recipe of data/audio/clips; bad recipes are problems and left out.
  void Load(const ContentFolder& folder, std::vector<ContentProblem>& problems) override;
  bool Provides(RefKind kind) const override { return kind == RefKind::Clip; }
  bool Has(RefKind, std::string_view name) const override;

  // The clip by name, synthesised now if it is not made yet (waiting for the background
  // thread when that is making it). An unknown name logs an error (once per name) and
  // gives a silent clip of that name with no samples.
  std::shared_ptr<const AudioClip> Get(const std::string& name);
  // The made clip, or a promised one; never waits. Unknown names as for Get.
  std::shared_ptr<const AudioClip> Promise(const std::string& name);
  // The made clip, or nullptr while the background thread is still to make it (it goes
  // first in that thread's queue); with no background thread running it is made now.
  std::shared_ptr<const AudioClip> TryGet(const std::string& name);
  bool Exists(const std::string& name) const;
  std::vector<std::string> Names() const;
  // A clip made by code (tests, tools); replaces a recipe or clip of the same name.
  void Register(AudioClip clip);
  // Synthesises every recipe not yet made, now.
  void SynthesizeAll();
  // Starts a thread that makes every recipe not yet made, in name order (the ones asked
  // for with TryGet first). It stops when done, or when the library is loaded again or
  // destroyed.
  void SynthesizeInBackground();
  bool synthesizingInBackground() const;
  // Forgets the clips made from recipes (the next Get makes them again).
  void ForgetSynthesized();

 private:
  struct Entry;
  Entry* Find(const std::string& name);
  std::shared_ptr<const AudioClip> Silent(const std::string& name);
  std::shared_ptr<const AudioClip> MakeLocked(Entry& e, const std::string& name, std::unique_lock<std::mutex>& lock);
  void StopBackground();
  void BackgroundLoop();

  std::map<std::string, Entry, std::less<>> entries_;
  std::set<std::string, std::less<>> warned_;
  // Guards the entries' clips and states, and the queue, against the background thread.
  mutable std::mutex mutex_;
  std::condition_variable made_;
  std::deque<std::string> queue_;
  std::thread worker_;
  bool stopping_ = false;
  bool working_ = false;
};

// The clips of the current engine's content.
class AudioClips {
 public:
  static constexpr int kSampleRate = ClipLibrary::kSampleRate;
  static std::shared_ptr<const AudioClip> Get(const std::string& name);
  static std::shared_ptr<const AudioClip> Promise(const std::string& name);
  static std::shared_ptr<const AudioClip> TryGet(const std::string& name);
  static bool Exists(const std::string& name);
  static std::vector<std::string> Names();
  static void Register(AudioClip clip);
  static void SynthesizeAll();
  static void SynthesizeInBackground();
};

}  // namespace engine
