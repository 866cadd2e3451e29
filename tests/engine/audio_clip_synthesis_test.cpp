// Clips made on a thread of their own: the same samples as made at once, a replaced
// clip stays replaced, and a device that wants samples plays a promised clip once it is
// made instead of waiting for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cmath>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::TestGame;

namespace {

ContentFolder Folder() { return ContentFolder::Find(); }

// Keeps time like the silent device but wants the samples, as a sound card does.
class ListeningDevice final : public AudioDevice {
 public:
  const char* name() const override { return "listening"; }
  int sampleRate() const override { return 44100; }
  int64_t FramesWanted(double realTime) override { return clock_.FramesWanted(realTime); }
  void Submit(const float* samples, int64_t frames) override {
    clock_.Submit(samples, frames);
    for (int64_t i = 0; i < frames; ++i) peak = std::max(peak, std::fabs(samples[i]));
  }
  float peak = 0;

 private:
  SilentAudioDevice clock_;
};

TEST(AudioClipSynthesis, TheBackgroundMakesEveryClipAsMakingItAtOnceWould) {
  std::vector<ContentProblem> problems;
  ClipLibrary background, atOnce;
  background.Load(Folder(), problems);
  atOnce.Load(Folder(), problems);
  ASSERT_TRUE(problems.empty());
  ASSERT_GT(background.Names().size(), 20u);

  background.SynthesizeInBackground();
  // Asked for while the thread runs: waited for (or made here), never made twice.
  auto early = background.Get("music_menu");
  EXPECT_TRUE(early->ready());
  atOnce.SynthesizeAll();
  for (const std::string& name : background.Names()) {
    auto made = background.Get(name);
    auto reference = atOnce.Get(name);
    ASSERT_TRUE(made->ready()) << name;
    EXPECT_EQ(made->samples, reference->samples) << name;
    EXPECT_EQ(made->frames(), background.Promise(name)->frames()) << name;
  }
  EXPECT_EQ(background.Get("music_menu"), early) << "a made clip is kept";
  EXPECT_FALSE(background.synthesizingInBackground());
}

TEST(AudioClipSynthesis, AClipRegisteredMeanwhileIsNotOverwritten) {
  std::vector<ContentProblem> problems;
  ClipLibrary lib;
  lib.Load(Folder(), problems);
  lib.SynthesizeInBackground();
  AudioClip mine;
  mine.name = "music_battle";
  mine.samples.assign(10, 0.5f);
  lib.Register(mine);
  lib.SynthesizeAll();  // waits for whatever the thread is making
  EXPECT_EQ(lib.Get("music_battle")->samples.size(), 10u);
}

TEST(AudioClipSynthesis, ASoundCardPlaysAPromisedClipOnceItIsMade) {
  TestGame game;
  AudioModule& audio = *AudioModule::Current();
  auto device = std::make_unique<ListeningDevice>();
  ListeningDevice* card = device.get();
  audio.SetDevice(std::move(device));
  AudioClips::SynthesizeInBackground();
  auto* s = GameObject::Create("Music")->AddComponent<AudioSource>();
  s->SetClip("music_boss");
  s->SetLoop(true);
  s->Play();
  const AudioPlayRecord* record = audio.FindPlay(s->playId());
  ASSERT_NE(record, nullptr);
  // However long the making takes, the frames go on and the music starts once it is made.
  game.RunFrames(1);
  for (int wait = 0; wait < 10000 && !record->started(); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    game.RunFrames(1);
  }
  ASSERT_TRUE(record->started());
  game.RunFrames(2);
  EXPECT_TRUE(s->clip()->ready());
  EXPECT_GT(card->peak, 0);
}

}  // namespace
