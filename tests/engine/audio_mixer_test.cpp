// Mixer groups and their decibel parameters.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/audio/mixer.h"
#include "engine/core/log.h"
#include "tests/support/expect_problem.h"
#include "tests/support/harness.h"
#include "tests/support/logged_errors.h"

using namespace engine;
using nlohmann::json;

// Pins down how decibels become gains, for the bare conversion and for a tree of groups. The tests
// take the shipped mixer or load a small one from JSON text, change levels through the exposed
// parameters and read back a group's effective gain, its own times those above it. The exact
// comparisons with zero matter: -80 dB has to mute a group wholly, although 10^(-80/20) alone
// would still leave 0.0001.
TEST(AudioMixerTest, DecibelsToGain) {
  struct Case {
    float db, gain;
  } cases[] = {{0, 1}, {-20, 0.1f}, {-6.0206f, 0.5f}, {20, 10}, {-80, 0}, {-120, 0}};
  for (auto& c : cases) EXPECT_NEAR(AudioMixer::DecibelsToGain(c.db), c.gain, 1e-4f) << c.db;
  EXPECT_NEAR(AudioMixer::GainToDecibels(0.1f), -20, 1e-4f);
  EXPECT_EQ(AudioMixer::GainToDecibels(0), AudioMixer::kMinDecibels);
}

TEST(AudioMixerTest, ShippedMixerExposesTheGameVolumes) {
  testing_support::TestGame game;
  AudioMixer m = AudioMixer::FromData();
  for (const char* group : {"Master", "Music", "Engine", "Effects", "UI"}) EXPECT_GE(m.FindGroup(group), 0) << group;
  for (const char* p : {"MusicVolume", "EngineVolume", "EffectsVolume"}) {
    // Starts at 1 so that a 0 read back proves GetFloat wrote it.
    float db = 1;
    EXPECT_TRUE(m.GetFloat(p, db)) << p;
    EXPECT_EQ(db, 0) << p;
  }
  // The interface group is not lowered with the game audio.
  EXPECT_TRUE(m.SetFloat("EffectsVolume", -20));
  EXPECT_TRUE(m.SetFloat("EngineVolume", -20));
  EXPECT_NEAR(m.EffectiveGain(m.FindGroup("Effects")), 0.1f, 1e-5f);
  EXPECT_EQ(m.EffectiveGain(m.FindGroup("UI")), 1);
}

TEST(AudioMixerTest, ParametersClampAndRefuseWhatIsNotALevel) {
  testing_support::ExpectLoggedError("nan is not a level");
  testing_support::TestGame game;
  AudioMixer m = AudioMixer::FromData();
  LogCapture log;
  Log::SetStderr(false);
  float db = 0;
  // A level below the floor is accepted and stored as -80, so the call still returns true.
  EXPECT_TRUE(m.SetFloat("MusicVolume", -200));
  EXPECT_TRUE(m.GetFloat("MusicVolume", db));
  EXPECT_EQ(db, -80);
  EXPECT_EQ(m.EffectiveGain(m.FindGroup("Music")), 0);
  // NaN is refused rather than clamped, and the -80 set before it must survive.
  EXPECT_FALSE(m.SetFloat("MusicVolume", std::nanf("")));
  EXPECT_TRUE(m.GetFloat("MusicVolume", db));
  EXPECT_EQ(db, -80);
  EXPECT_FALSE(m.SetFloat("musicvolume", 0));  // names are exact
  EXPECT_FALSE(m.GetFloat("NoSuchVolume", db));
  Log::SetStderr(true);
  // The two refused SetFloat calls make the two errors; the failed GetFloat returns false without
  // logging one.
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
  testing_support::ExpectLoggedError("no parameter 'musicvolume'");
}

TEST(AudioMixerTest, GroupGainsMultiplyDownTheTree) {
  AudioMixer m;
  std::vector<ContentProblem> problems;
  ASSERT_TRUE(m.Load(json::parse(R"({"groups": [
      {"name": "Master", "volume": -6.0206},
      {"name": "Game", "parameter": "GameVolume"},
      {"name": "Shots", "parent": "Game", "volume": -20}]})"),
                     "mix.json", problems));
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(m.parentOf(m.FindGroup("Shots")), m.FindGroup("Game"));
  // Master gives 0.5, Game at 0 dB gives 1 and Shots gives 0.1, so the product is 0.05. Game names
  // no parent, yet Master's half is in there: a group without a parent hangs under Master.
  EXPECT_NEAR(m.EffectiveGain(m.FindGroup("Shots")), 0.05f, 1e-5f);
  m.SetFloat("GameVolume", -80);
  EXPECT_EQ(m.EffectiveGain(m.FindGroup("Shots")), 0);
}

TEST(AudioMixerTest, BadMixerFilesNameTheirPlaceAndChangeNothing) {
  struct Case {
    const char* text;
    const char* path;
    const char* fragment;
  } cases[] = {
      {R"({"groups": [{"name": "A", "parent": "B"}]})", "/groups/0/parent", "no group 'B'"},
      {R"({"groups": [{"name": "A"}, {"name": "A"}]})", "/groups/1/name", "named twice"},
      {R"({"groups": [{"name": "A", "parameter": "V"}, {"name": "B", "parameter": "V"}]})", "/groups/1/parameter",
       "exposed twice"},
      {R"({"groups": [{"name": "A", "volume": "loud"}]})", "/groups/0/volume", "expected a number"},
      {R"({"groups": [{"name": "A", "volume": 30}]})", "/groups/0/volume", "expected decibels"},
      {R"({"groups": [{"name": "A", "gain": 1}]})", "/groups/0/gain", "unknown key"},
      {R"({"groups": [{"parent": "Master"}]})", "/groups/0/name", "missing field"},
      {R"([1, 2])", "", "expected { \"groups\""},
  };
  for (auto& c : cases) {
    AudioMixer m;
    std::vector<ContentProblem> problems;
    EXPECT_FALSE(m.Load(json::parse(c.text), "mix.json", problems)) << c.text;
    EXPECT_TRUE(testing_support::HasProblem(problems, "mix.json", c.path, c.fragment)) << c.text;
    // A new mixer already holds one group. A refused file must leave it at that, even when an
    // earlier entry was valid, as the first "A" is in the case of two equal names.
    EXPECT_EQ(m.groupCount(), 1) << c.text;
  }
}
