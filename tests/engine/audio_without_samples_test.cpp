// A headless run mixes no samples unless a test asks for them, and makes no clip: yet
// every source starts, loops and ends when a mix would have it, and a recipe's length is
// known before its samples are made.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "tests/support/harness.h"

using namespace engine;
using testing_support::TestGame;

namespace {

// Runs each scenario twice through PlayThrough, once with sample mixing on and once with it off,
// and compares what the two runs observed, so the mixed run serves as the reference and no
// expected times are written down. Two further tests leave the mixer off at first: one plays a
// recipe clip to its end and then makes its samples, the other turns mixing on in the middle of a
// play. The synthetic clips and the time tolerances are both stated at this sample rate.
constexpr int kRate = 44100;

void RegisterSteady(const std::string& name, int frames) {
  AudioClip c;
  c.name = name;
  c.sampleRate = kRate;
  c.samples.assign(static_cast<size_t>(frames), 0.25f);
  AudioClips::Register(c);
}

// The vectors playing and positions hold one entry per frame, while starts and ends hold one entry
// per play record, so the two pairs differ in length.
struct Observed {
  std::vector<double> starts, ends;
  std::vector<bool> playing;
  std::vector<float> positions;
};

struct Scenario {
  const char* what;
  std::function<void(AudioSource&)> setUp;  // before Play
  float delay = 0;
  double stopAfter = -1;  // seconds, or never
};

// Plays one source through 3 s of frames and notes what a listener of the records sees.
Observed PlayThrough(const Scenario& sc, bool samples) {
  // Each call builds its own game, so the clips are registered again and the play records of one
  // run cannot mix with those of the other.
  TestGame game;
  AudioModule& audio = *AudioModule::Current();
  audio.SetMixingSamples(samples);
  RegisterSteady("test_half", kRate / 2);
  // 100 samples at 44100 Hz last about 2.3 ms, far less than one frame.
  RegisterSteady("test_tiny", 100);
  game.RunFrames(2);
  auto* s = GameObject::Create("Source")->AddComponent<AudioSource>();
  sc.setUp(*s);
  s->PlayDelayed(sc.delay);
  Observed o;
  for (int frame = 0; frame < 180; ++frame) {
    // Stop comes before the frame runs: with stopAfter 2.0 it is called at index 120, after 120
    // frames have passed. A negative value skips it.
    if (sc.stopAfter >= 0 && frame == static_cast<int>(sc.stopAfter * 60)) s->Stop();
    game.RunFrames(1);
    o.playing.push_back(s->isPlaying());
    o.positions.push_back(s->time());
  }
  // Records are read after the last frame, when a source that ended or was stopped has its final
  // end time.
  for (const AudioPlayRecord& r : audio.plays()) {
    o.starts.push_back(r.startTime);
    o.ends.push_back(r.endTime);
  }
  return o;
}

TEST(AudioWithoutSamples, SourcesKeepTheTimesAMixWouldGiveThem) {
  const Scenario scenarios[] = {
      {"a half second", [](AudioSource& s) { s.SetClip("test_half"); }},
      {"after a delay", [](AudioSource& s) { s.SetClip("test_half"); }, 0.3f},
      {"at double pitch", [](AudioSource& s) {
         s.SetClip("test_half");
         s.SetPitch(2);
       }},
      {"looping, stopped", [](AudioSource& s) {
         s.SetClip("test_half");
         s.SetLoop(true);
         // At this pitch one pass of the half-second clip takes about 0.667 s, so the loop wraps
         // before the stop at 2 s.
         s.SetPitch(0.75f);
       }, 0, 2.0},
      {"a tiny loop, fast", [](AudioSource& s) {
         s.SetClip("test_tiny");
         s.SetLoop(true);
         // One pass now lasts about 0.76 ms, so the position wraps some 22 times within a single
         // frame.
         s.SetPitch(3);
       }, 0.1f, 1.5},
      {"a clip from a recipe", [](AudioSource& s) { s.SetClip("ui_chime"); }},
      {"a music loop from a recipe", [](AudioSource& s) {
         s.SetClip("music_boss_end");
         s.SetPitch(1.5f);
       }},
  };
  for (const Scenario& sc : scenarios) {
    Observed mixed = PlayThrough(sc, true), kept = PlayThrough(sc, false);
    EXPECT_EQ(kept.playing, mixed.playing) << sc.what;
    // This must be fatal, because the loop below indexes both runs by the size of one.
    ASSERT_EQ(kept.starts.size(), mixed.starts.size()) << sc.what;
    for (size_t i = 0; i < kept.starts.size(); ++i) {
      EXPECT_NEAR(kept.starts[i], mixed.starts[i], 0.5 / kRate) << sc.what;
      // The end may be off by one sample more than the start: 1.5 samples are about 34
      // microseconds.
      EXPECT_NEAR(kept.ends[i], mixed.ends[i], 1.5 / kRate) << sc.what;
    }
    for (size_t f = 0; f < kept.positions.size(); ++f)
      ASSERT_NEAR(kept.positions[f], mixed.positions[f], 1e-4f) << sc.what << ", frame " << f;
  }
}

TEST(AudioWithoutSamples, AHeadlessRunMakesNoClipAndKnowsEveryLength) {
  TestGame game;
  auto* s = GameObject::Create("Music")->AddComponent<AudioSource>();
  s->SetClip("music_boss_end");
  ASSERT_FALSE(s->clip()->ready()) << "nothing asked for this clip's samples yet";
  float promised = s->clipLength();
  s->Play();
  // The extra half second carries the run past the end of the clip, so the source has to have
  // stopped by itself.
  game.RunSeconds(promised + 0.5);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FALSE(s->clip()->ready()) << "a headless play needs no samples";
  EXPECT_EQ(AudioModule::Current()->masterLevel().peak, 0);
  const AudioPlayRecord* r = AudioModule::Current()->FindPlay(s->playId());
  ASSERT_NE(r, nullptr);
  // The pitch was left alone, so the recorded play spans the clip's own length, to within one
  // sample.
  EXPECT_NEAR(r->endTime - r->startTime, promised, 1.0 / kRate);

  // Made on request, the clip has the length it promised.
  auto made = AudioClips::Get("music_boss_end");
  ASSERT_TRUE(made->ready());
  EXPECT_EQ(made->frames(), s->clip()->frames());
  EXPECT_FLOAT_EQ(made->length(), promised);
  EXPECT_GT(made->samples.size(), 0u);
}

TEST(AudioWithoutSamples, AskingForSamplesMidPlayMixesTheRestOfTheClip) {
  TestGame game;
  AudioModule& audio = *AudioModule::Current();
  auto* s = GameObject::Create("Boom")->AddComponent<AudioSource>();
  s->SetClip("explosion_big");
  s->SetOutput("Effects");
  s->Play();
  game.RunSeconds(0.5);
  // The source is half a second into its clip here, yet the group shows no level because nothing
  // is mixed.
  EXPECT_EQ(audio.groupLevel("Effects").peak, 0);
  audio.SetMixingSamples(true);
  game.RunFrames(1);
  EXPECT_TRUE(s->clip()->ready());
  EXPECT_GT(audio.groupLevel("Effects").peak, 0);
  // 30 frames plus one give about 0.517 s. A play restarted by the switch would be near 0.017 s
  // and fail.
  EXPECT_NEAR(s->time(), 0.5 + 1.0 / 60, 0.02);
}

}  // namespace
