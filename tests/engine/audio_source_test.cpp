// Sources, the listener and the module's mix on the silent device, samples mixed: what
// played, when, where, on which group and how loud.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"
#include "tests/support/harness.h"
#include "tests/support/logged_errors.h"

using namespace engine;
using testing_support::TestGame;

namespace {

// Plays sources in a running game and checks both the record kept of each play and the sound that
// came out. A typical test registers a clip, hands it to a source through the fixture, starts it
// and runs frames. Each frame mixes 1/60 s, which is 735 samples at this rate, and the group peaks
// then tell how loud it was. With steady clips at 0.5 a peak reads as 0.5 times the gain. Levels
// come from mixed samples, so frames have to run between a change and its measurement.
constexpr int kRate = 44100;
constexpr double kFrame = 1.0 / 60;

// A clip of one steady level, so mixed levels read back exactly.
std::shared_ptr<const AudioClip> Steady(const std::string& name, float seconds, float level = 0.5f) {
  AudioClip c;
  c.name = name;
  c.sampleRate = kRate;
  // The count is cut to whole samples: 0.5 s gives 22050, exactly 30 frames of 735.
  c.samples.assign(static_cast<size_t>(seconds * kRate), level);
  AudioClips::Register(c);
  return AudioClips::Get(name);
}

// Holds the game and shortcuts to its audio module. The game member is constructed before SetUp
// runs, so audio() has a current module to return.
class AudioSourceTest : public ::testing::Test {
 protected:
  // The silent device wants no samples; these tests read levels, so they ask for them.
  void SetUp() override { audio().SetMixingSamples(true); }
  AudioModule& audio() { return *AudioModule::Current(); }

  // A null clip or an unknown group is passed on as it is, which the test for unknown names relies
  // on. The returned pointer is good only as long as its object lives.
  AudioSource* Source(const std::string& name, std::shared_ptr<const AudioClip> clip, const std::string& group,
                      Vec3 at = {}) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(at);
    auto* s = g->AddComponent<AudioSource>();
    s->SetClip(std::move(clip));
    s->SetOutput(group);
    return s;
  }
  // Reads the peak of recent output, not of the whole run: it falls back to 0 once a clip is over.
  float Peak(const char* group) { return audio().groupLevel(group).peak; }

  TestGame game;
};

}  // namespace

TEST_F(AudioSourceTest, APlayIsRecordedWithItsClipGroupPlaceAndTimes) {
  // Moves the clock off zero, so a request time of 0 would not pass.
  game.RunFrames(3);
  AudioSource* s = Source("Cannon", Steady("test_half_second", 0.5f), "Effects", {3, 2, 0});
  double asked = Time::unscaledTime();
  s->Play();
  // A source counts as playing from the call on, before a sample of it is mixed.
  EXPECT_TRUE(s->isPlaying());
  game.RunFrames(1);

  auto plays = audio().PlaysOf("test_half_second");
  ASSERT_EQ(plays.size(), 1u);
  const AudioPlayRecord& r = *plays[0];
  EXPECT_EQ(r.group, "Effects");
  EXPECT_EQ(r.object, "Cannon");
  EXPECT_EQ(r.position.x, 3);
  EXPECT_EQ(r.position.y, 2);
  EXPECT_DOUBLE_EQ(r.requestTime, asked);
  EXPECT_NEAR(r.startTime, asked, 1.0 / kRate);  // its first sample is the next one mixed
  EXPECT_FALSE(r.ended());
  EXPECT_NEAR(Peak("Effects"), 0.5f, 1e-6f);
  EXPECT_EQ(Peak("Music"), 0);
  EXPECT_EQ(Peak("UI"), 0);

  // With the frame above this makes 31. The clip fills exactly 30, so the last block is silent.
  game.RunSeconds(0.5);
  EXPECT_FALSE(s->isPlaying());
  ASSERT_TRUE(r.ended());
  EXPECT_NEAR(r.endTime - r.startTime, 0.5, 1.0 / kRate);
  EXPECT_EQ(Peak("Effects"), 0);
}

TEST_F(AudioSourceTest, ADelayedSourceReportsDelayAndLengthAndPlaysItsWholeClip) {
  game.RunFrames(1);
  AudioSource* s = Source("Boom", Steady("test_long", 1.5f), "Effects");
  double asked = Time::unscaledTime();
  s->PlayDelayed(0.5f);
  EXPECT_FLOAT_EQ(s->startDelay(), 0.5f);
  EXPECT_FLOAT_EQ(s->clipLength(), 1.5f);
  // 0.5 s of delay plus 1.5 s of clip.
  EXPECT_NEAR(s->remainingSeconds(), 2.0f, 1e-4f);
  // The owner keeps the object for the delay plus the length, as a delayed sound needs.
  Destroy(&s->gameObject(), s->startDelay() + s->clipLength());

  game.RunSeconds(0.25);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_TRUE(s->isDelayed());
  // The tolerance is a little over one frame of 0.0167 s.
  EXPECT_NEAR(s->delayRemaining(), 0.25f, 0.02f);
  EXPECT_EQ(Peak("Effects"), 0);
  // The record outlives the source's object, which the end of this test needs: by then only r may
  // be read, not s.
  const AudioPlayRecord* r = audio().FindPlay(s->playId());
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(r->started());

  game.RunSeconds(0.5);
  EXPECT_FALSE(s->isDelayed());
  // The start falls on its exact sample rather than on the next frame, hence a tolerance of one
  // sample.
  EXPECT_NEAR(r->startTime - asked, 0.5, 1.0 / kRate);
  EXPECT_GT(Peak("Effects"), 0.4f);

  // 0.25 + 0.5 + 1.5 = 2.25 s have run after this, past the 2 s at which the object is destroyed.
  game.RunSeconds(1.5);
  ASSERT_TRUE(r->ended());
  EXPECT_NEAR(r->endTime - r->startTime, 1.5, kFrame);
}

TEST_F(AudioSourceTest, GroupLevelsFollowTheirDecibelParameters) {
  struct Case {
    float db, gain;
  } cases[] = {{0, 1}, {-20, 0.1f}, {-80, 0}};
  AudioSource* shot = Source("Shot", Steady("test_loop", 1), "Effects");
  // Shares the clip that Steady has just registered, and plays on UI to show that EffectsVolume
  // leaves that group alone.
  AudioSource* click = Source("Click", AudioClips::Get("test_loop"), "UI");
  // Both loop so that neither runs out while the levels change.
  shot->SetLoop(true);
  click->SetLoop(true);
  shot->Play();
  click->Play();
  for (auto& c : cases) {
    ASSERT_TRUE(audio().mixer().SetFloat("EffectsVolume", c.db));
    game.RunFrames(2);  // the first block glides to the new level
    EXPECT_NEAR(Peak("Effects"), 0.5f * c.gain, 1e-5f) << c.db;
    EXPECT_NEAR(Peak("UI"), 0.5f, 1e-6f) << c.db;
  }
  AudioListener::SetVolume(0);
  game.RunFrames(2);
  EXPECT_EQ(audio().masterLevel().peak, 0);
  EXPECT_EQ(Peak("UI"), 0);
  AudioListener::SetVolume(1);
  game.RunFrames(2);
  // The last case left Effects at -80 dB, so the master peak is the click alone, 0.5, and not a
  // sum of two sources.
  EXPECT_NEAR(audio().masterLevel().peak, 0.5f, 1e-6f);
}

TEST_F(AudioSourceTest, LinearRollOffFromTheListener) {
  GameObject::Create("Camera")->AddComponent<AudioListener>()->transform().SetPosition({10, 0, 0});
  // Between the distances 1 and 11 the gain falls in a straight line: at 6 it is (11 - 6) / (11 -
  // 1) = 0.5. Nearer than 1 it stays 1, beyond 11 it stays 0.
  struct Case {
    float distance, gain;
  } cases[] = {{0, 1}, {1, 1}, {6, 0.5f}, {11, 0}, {30, 0}};
  auto clip = Steady("test_loop", 1);
  for (auto& c : cases) {
    AudioSource* s = Source("Far", clip, "Effects", {10 + c.distance, 0, 0});
    s->SetRollOff(AudioRollOff::Linear);
    s->SetDistances(1, 11);
    s->SetLoop(true);
    s->Play();
    game.RunFrames(1);
    EXPECT_NEAR(Peak("Effects"), 0.5f * c.gain, 1e-5f) << c.distance;
    // The source goes and a frame runs without it, or its level would add to the next case's.
    Destroy(&s->gameObject());
    game.RunFrames(1);
  }
  // Without roll-off the distance does not matter.
  AudioSource* flat = Source("Flat", clip, "Effects", {500, 0, 0});
  flat->Play();
  game.RunFrames(1);
  EXPECT_NEAR(Peak("Effects"), 0.5f, 1e-6f);
}

TEST_F(AudioSourceTest, PitchLoopAndPauseMoveThroughTheClipInRealTime) {
  auto clip = Steady("test_second", 1);
  AudioSource* fast = Source("Fast", clip, "Engine");
  // Twice the pitch reads the clip twice as fast, so its 1 s is over in 0.5 s.
  fast->SetPitch(2);
  AudioSource* looped = Source("Hum", clip, "Engine");
  looped->SetLoop(true);
  // This source is never paused itself; it plays through its 1 s while game time stands still.
  AudioSource* paused = Source("Paused", clip, "Effects");
  fast->Play();
  looped->Play();
  paused->Play();
  EXPECT_NEAR(fast->remainingSeconds(), 0.5f, 1e-4f);
  EXPECT_EQ(looped->remainingSeconds(), std::numeric_limits<float>::infinity());
  Time::SetTimeScale(0);  // game time stops; sound does not
  // 0.55 s is past the fast source's end but well short of 1 s; the next 0.5 s take the clock to
  // 1.05 s, past the end of the plain one.
  game.RunSeconds(0.55);
  EXPECT_FALSE(fast->isPlaying());
  EXPECT_TRUE(paused->isPlaying());
  game.RunSeconds(0.5);
  EXPECT_FALSE(paused->isPlaying());
  game.RunSeconds(2);
  EXPECT_TRUE(looped->isPlaying());
  // Only the looped source is left on Engine, so the peak is one clip's level.
  EXPECT_NEAR(Peak("Engine"), 0.5f, 1e-6f);
  // Stop ends the play and its record at once, without a frame in between.
  looped->Stop();
  EXPECT_FALSE(looped->isPlaying());
  EXPECT_TRUE(audio().FindPlay(looped->playId())->ended());
  Time::SetTimeScale(1);
}

TEST_F(AudioSourceTest, UnknownClipsAndGroupsAreLoggedAndPlaySafely) {
  LogCapture log;
  Log::SetStderr(false);
  AudioSource* s = Source("Odd", nullptr, "Nowhere");
  s->SetClip("no_such_clip");
  // Asking again for the same missing clip must not log a second error.
  s->SetClip("no_such_clip");
  EXPECT_EQ(s->clipName(), "no_such_clip");
  EXPECT_EQ(s->clipLength(), 0);
  // Playing without a usable clip still leaves a record, which has ended after one frame and names
  // Master in place of the unknown group.
  s->Play();
  game.RunFrames(1);
  EXPECT_FALSE(s->isPlaying());
  auto plays = audio().PlaysOf("no_such_clip");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0]->group, "Master");
  EXPECT_TRUE(plays[0]->ended());
  Log::SetStderr(true);
  EXPECT_EQ(log.Count(LogLevel::Error), 2);  // the clip once, the group once
  testing_support::ExpectLoggedError("no audio clip named 'no_such_clip'");
  testing_support::ExpectLoggedError("no mixer group 'Nowhere'");

  AudioClip odd;
  odd.name = "test_no_rate";
  // Register logs an error for this rate and stores the clip at the default rate instead of
  // refusing it.
  odd.sampleRate = 0;
  odd.samples.assign(100, 0.5f);
  Log::SetStderr(false);
  AudioClips::Register(odd);
  Log::SetStderr(true);
  EXPECT_EQ(AudioClips::Get("test_no_rate")->sampleRate, AudioClips::kSampleRate);
  testing_support::ExpectLoggedError("has a sample rate of 0");
}

TEST_F(AudioSourceTest, DestroyingOrDisablingEndsThePlay) {
  auto clip = Steady("test_second", 1);
  AudioSource* gone = Source("Gone", clip, "Effects");
  AudioSource* off = Source("Off", clip, "Effects");
  gone->Play();
  off->Play();
  // Copied now, because gone must not be read once its object is destroyed.
  uint64_t goneId = gone->playId();
  game.RunFrames(3);
  Destroy(&gone->gameObject());
  // Disabling ends the play at once; the destroyed source is checked only after frames have run.
  off->SetEnabled(false);
  EXPECT_FALSE(off->isPlaying());
  game.RunFrames(2);
  EXPECT_TRUE(audio().FindPlay(goneId)->ended());
  EXPECT_TRUE(audio().FindPlay(off->playId())->ended());
  EXPECT_EQ(audio().playingCount(), 0);
  EXPECT_EQ(Peak("Effects"), 0);

  LogCapture log;
  Log::SetStderr(false);
  off->Play();
  Log::SetStderr(true);
  EXPECT_FALSE(off->isPlaying());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "cannot play while disabled"));
}

TEST_F(AudioSourceTest, TheMixCarriesTheClipsSamplesAndKeepsTheEnginesTime) {
  AudioClip ramp;
  ramp.name = "test_ramp";
  // A sawtooth of 100 different values, so output shifted by even one sample would not match.
  for (int i = 0; i < 2000; ++i) ramp.samples.push_back(static_cast<float>(i % 100) / 100.0f);
  AudioClips::Register(ramp);
  game.RunFrames(1);
  AudioSource* s = Source("Ramp", AudioClips::Get("test_ramp"), "UI");
  s->SetVolume(0.5f);
  // Capture starts before Play, so out[0] is the clip's first sample.
  audio().StartCapture(1);
  s->Play();
  game.RunFrames(4);
  const auto& out = audio().captured();
  // 4 * 735 = 2940 samples: the clip fills 2000 and the other 940 must be exactly silent.
  ASSERT_EQ(out.size(), 4u * 735);
  for (size_t i = 0; i < 2000; ++i) ASSERT_FLOAT_EQ(out[i], ramp.samples[i] * 0.5f) << i;
  for (size_t i = 2000; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;

  game.RunSeconds(2);
  EXPECT_NEAR(audio().time(), Time::unscaledTime(), 1.0 / kRate);
  // A fresh silent device carries on from the mixer's clock instead of catching up.
  audio().SetDevice(std::make_unique<SilentAudioDevice>(kRate));
  game.RunFrames(1);
  EXPECT_NEAR(audio().time(), Time::unscaledTime(), 1.0 / kRate);
}

TEST_F(AudioSourceTest, TemplatesSetSourcesAndNameBadClipsAndGroups) {
  std::vector<ContentProblem> problems;
  auto node = nlohmann::json::parse(R"({"name": "Music", "components": [
      {"type": "AudioSource", "clip": "music_menu", "volume": 0.7, "pitch": 1.5, "loop": true,
       "output": "Music", "rollOff": "Linear", "minDistance": 2, "maxDistance": 40},
      {"type": "AudioListener"}]})");
  GameObject* g = Templates::BuildTree(node, nullptr, "templates/t.json", "", problems);
  ASSERT_NE(g, nullptr);
  for (auto& p : problems) ADD_FAILURE() << p.ToString();
  auto* s = g->GetComponent<AudioSource>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->clipName(), "music_menu");
  EXPECT_FLOAT_EQ(s->volume(), 0.7f);
  EXPECT_FLOAT_EQ(s->pitch(), 1.5f);
  EXPECT_TRUE(s->loop());
  EXPECT_EQ(s->output(), "Music");
  EXPECT_EQ(s->rollOff(), AudioRollOff::Linear);
  EXPECT_FLOAT_EQ(s->minDistance(), 2);
  EXPECT_FLOAT_EQ(s->maxDistance(), 40);
  // Neither the clip nor the loop flag starts a source built from a template.
  EXPECT_FALSE(s->isPlaying());

  problems.clear();
  auto bad = nlohmann::json::parse(R"({"name": "Bad", "components": [
      {"type": "AudioSource", "clip": "no_such_clip", "output": "Nowhere", "rollOff": "Log"}]})");
  Templates::BuildTree(bad, nullptr, "templates/bad.json", "", problems);
  // Joined into one string because the order of the three problems does not matter here.
  std::string all;
  for (auto& p : problems) all += p.ToString() + "\n";
  EXPECT_NE(all.find("no audio clip named 'no_such_clip'"), std::string::npos) << all;
  EXPECT_NE(all.find("no mixer group 'Nowhere'"), std::string::npos) << all;
  EXPECT_NE(all.find("expected \"None\" or \"Linear\""), std::string::npos) << all;
}
