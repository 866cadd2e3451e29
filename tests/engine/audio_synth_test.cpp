// The clip synthesiser and the shipped recipes.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/audio/synth.h"
#include "tests/support/expect_problem.h"
#include "tests/support/harness.h"

using namespace engine;
using nlohmann::json;
using testing_support::HasProblem;

namespace {

// Follows recipes from text to samples: Synth::Read turns JSON into a recipe or a list of
// problems, and Synth::Make turns the recipe into a clip. One helper is for recipes that should be
// refused, another for those that should sound. The sound is then measured, by loudness over a
// stretch of time or by counting sign changes for pitch, in windows chosen to lie clear of the
// edges of a note. At the end the shipped clips go through the same kind of check.
std::vector<ContentProblem> Problems(const json& recipe) {
  std::vector<ContentProblem> problems;
  Synth::Read(recipe, "audio/clips/test.json", "/clips/t", problems);
  return problems;
}

// A recipe that cannot be read fails the test but still returns an empty clip, so the caller runs
// on. The name matters for noise, which is seeded by it.
AudioClip MakeClip(const json& recipe, const std::string& name = "t") {
  std::vector<ContentProblem> problems;
  auto r = Synth::Read(recipe, "test", "", problems);
  EXPECT_TRUE(r.has_value()) << (problems.empty() ? "" : problems[0].ToString());
  return r ? Synth::Make(*r, name, 44100) : AudioClip{};
}

// Root mean square over a stretch given in seconds. The sum stops at the clip's end but is divided
// by the full width, so time past the end counts as silence. An empty stretch gives 0 instead of a
// division by zero.
float Rms(const AudioClip& c, float from, float to) {
  size_t a = static_cast<size_t>(from * c.sampleRate), b = static_cast<size_t>(to * c.sampleRate);
  double sum = 0;
  for (size_t i = a; i < b && i < c.samples.size(); ++i) sum += c.samples[i] * c.samples[i];
  return b > a ? static_cast<float>(std::sqrt(sum / static_cast<double>(b - a))) : 0.0f;
}

// Counts sign changes, two for each cycle of a sine: 800 Hz over 0.1 s gives about 160. It starts
// one sample in because it looks back by one. The stretch must lie inside the clip, as the index
// is not checked against its size.
int Crossings(const AudioClip& c, float from, float to) {
  int n = 0;
  for (size_t i = static_cast<size_t>(from * c.sampleRate) + 1; i < static_cast<size_t>(to * c.sampleRate); ++i)
    if ((c.samples[i - 1] < 0) != (c.samples[i] < 0)) ++n;
  return n;
}

}  // namespace

TEST(AudioSynthTest, NoteNames) {
  struct Case {
    const char* note;
    float hz;  // 0: not a note
  } cases[] = {{"A4", 440.0f}, {"C4", 261.63f}, {"F#3", 185.0f}, {"Bb2", 116.54f}, {"C8", 4186.0f},
               {"H4", 0},      {"C", 0},        {"C#", 0},       {"C44", 0},      {"c4", 0}};
  // The frequencies are equal-tempered from A4 = 440: C4 lies nine semitones lower, 440 *
  // 2^(-9/12) = 261.63. A German H, a missing octave, a two-digit octave and a small letter are
  // all refused.
  for (auto& c : cases) {
    auto f = Synth::NoteFrequency(c.note);
    if (c.hz == 0) {
      EXPECT_FALSE(f.has_value()) << c.note;
    } else {
      ASSERT_TRUE(f.has_value()) << c.note;
      EXPECT_NEAR(*f, c.hz, 0.05f) << c.note;
    }
  }
}

TEST(AudioSynthTest, BadRecipesNameTheirPlace) {
  struct Case {
    const char* recipe;
    const char* path;
    const char* fragment;
  } cases[] = {
      {R"({"length": 1, "layers": [{"wave": "buzz", "freq": 100}]})", "/clips/t/layers/0/wave", "expected one of"},
      {R"({"length": 1, "layers": [{"wave": "sine"}]})", "/clips/t/layers/0", "missing \"freq\""},
      {R"({"length": 600, "layers": [{"wave": "noise"}]})", "/clips/t/length", "from 0.01 to 60"},
      {R"({"length": 1, "layers": [{"wave": "noise", "colour": 1}]})", "/clips/t/layers/0/colour", "unknown key"},
      {R"({"length": 1, "layers": [{"wave": "sine", "freq": 100000}]})", "/clips/t/layers/0/freq", "from 10 to 12000"},
      {R"({"length": 1, "layers": [{"wave": "noise", "start": 2}]})", "/clips/t/layers/0", "starts after"},
      {R"({"tempo": 120, "bars": 1, "tracks": [{"voice": {"wave": "sine"}, "notes": "- C4"}]})",
       "/clips/t/tracks/0/notes", "no note comes before"},
      {R"({"tempo": 120, "bars": 1, "tracks": [{"voice": {"wave": "sine"}, "notes": "C4 Q9"}]})",
       "/clips/t/tracks/0/notes", "token 2"},
      {R"({"tempo": 120, "bars": 1, "tracks": [{"voice": {"wave": "sine"}, "notes": "x"}]})",
       "/clips/t/tracks/0/notes", "needs the track's \"freq\""},
      {R"({"length": 2, "tracks": [{"voice": {"wave": "sine"}, "notes": "C4"}]})", "/clips/t", "need a \"tempo\""},
      {R"({"tempo": 20, "bars": 64, "tracks": [{"voice": {"wave": "sine"}, "notes": "C4"}]})", "/clips/t",
       "at most 60"},
      {R"({"length": 1})", "/clips/t", "expected \"layers\" or \"tracks\""},
  };
  // Each case looks for one matching problem and does not mind others beside it. Tokens are
  // counted from 1, so Q9 in "C4 Q9" is token 2. At tempo 20 a beat lasts 3 s, so 64 bars would
  // pass 60 s even with one beat to a bar.
  for (auto& c : cases)
    EXPECT_TRUE(HasProblem(Problems(json::parse(c.recipe)), "audio/clips/test.json", c.path, c.fragment)) << c.recipe;
}

TEST(AudioSynthTest, MakesTheLengthAndPeakAskedForTheSameEveryTime) {
  json recipe = json::parse(R"({"length": 0.5, "peak": 0.6, "layers": [
      {"wave": "noise", "lowpass": [4000, 200], "envelope": {"attack": 0.001, "decay": 0.4, "sustain": 0}}]})");
  AudioClip a = MakeClip(recipe, "boom"), b = MakeClip(recipe, "boom"), other = MakeClip(recipe, "bang");
  // 0.5 s * 44100 = 22050 samples.
  EXPECT_EQ(a.frames(), 22050);
  EXPECT_FLOAT_EQ(a.length(), 0.5f);
  float peak = 0;
  for (float s : a.samples) peak = std::max(peak, std::fabs(s));
  EXPECT_NEAR(peak, 0.6f, 1e-5f);
  EXPECT_EQ(a.samples, b.samples);
  EXPECT_NE(a.samples, other.samples);  // noise is seeded by the name
  // The envelope decays: the burst is loud at first and nearly gone by the end.
  EXPECT_GT(Rms(a, 0, 0.05f), 10 * Rms(a, 0.4f, 0.5f));
}

TEST(AudioSynthTest, SweepsRiseAndPatternsSoundOnTheirSteps) {
  AudioClip sweep = MakeClip(json::parse(
      R"({"length": 1, "layers": [{"wave": "sine", "freq": [200, 800], "envelope": {"attack": 0, "release": 0}}]})"));
  // A steady 200 Hz would cross 40 times in 0.1 s and 800 Hz 160 times. The factor asked for is 3
  // and not 4 because the pitch is already moving inside both windows.
  EXPECT_GT(Crossings(sweep, 0.9f, 1.0f), 3 * Crossings(sweep, 0.0f, 0.1f));

  // 120 bpm, two steps a beat: 0.25 s a step; hits on steps 0 and 2 only.
  AudioClip beat = MakeClip(json::parse(R"({"tempo": 120, "bars": 1, "beatsPerBar": 2, "tracks": [
      {"voice": {"wave": "square", "envelope": {"attack": 0.001, "decay": 0, "sustain": 1, "release": 0.01}},
       "notes": "x . x .", "stepsPerBeat": 2, "freq": 440}]})"));
  // One bar of two beats at 120 bpm is 2 * 0.5 s = 1 s.
  EXPECT_FLOAT_EQ(beat.length(), 1.0f);
  EXPECT_GT(Rms(beat, 0.02f, 0.2f), 0.3f);
  // Step 1 begins at 0.25 s, but the hit before it still has a release of 0.01 s, so the window
  // opens at 0.3 s.
  EXPECT_LT(Rms(beat, 0.3f, 0.48f), 1e-4f);
  EXPECT_GT(Rms(beat, 0.52f, 0.7f), 0.3f);
  EXPECT_LT(Rms(beat, 0.8f, 0.98f), 1e-4f);
}

TEST(AudioSynthTest, LoopableClipsWrapTheirTailsToTheStart) {
  const char* recipe = R"({"length": 1, "loopable": %s, "layers": [
      {"wave": "sine", "freq": 440, "start": 0.9, "length": 0.3, "envelope": {"attack": 0.001, "release": 0}}]})";
  char text[512];
  // Fills the %s with true or false; any other percent sign in the recipe text would be taken as a
  // format too.
  std::snprintf(text, sizeof text, recipe, "true");
  AudioClip looped = MakeClip(json::parse(text));
  std::snprintf(text, sizeof text, recipe, "false");
  AudioClip cut = MakeClip(json::parse(text));
  // The layer runs from 0.9 to 1.2 s in a 1 s clip. Wrapped, its last 0.2 s sound from 0 to 0.2 s,
  // which covers this window; without the wrap they are dropped and the start stays silent.
  EXPECT_GT(Rms(looped, 0.0f, 0.15f), 0.3f);
  EXPECT_LT(Rms(cut, 0.0f, 0.15f), 1e-6f);
}

TEST(AudioSynthTest, ShippedRecipesAreValidAndMakeEveryClipTheGameNeeds) {
  testing_support::TestGame game;
  // Only problems in files under audio/ count here; rfind with position 0 tests for that prefix.
  for (auto& p : game.content().problems())
    if (p.file.rfind("audio/", 0) == 0) ADD_FAILURE() << p.ToString();

  for (const char* name : {"explosion", "shot", "engine_hum", "ui_click", "ui_chime", "coin", "music_menu",
                           "music_battle", "music_boss", "music_boss_end"})
    EXPECT_TRUE(AudioClips::Exists(name)) << name;
  for (const std::string& name : AudioClips::Names()) {
    auto clip = AudioClips::Get(name);
    ASSERT_GT(clip->frames(), 0) << name;
    float peak = 0;
    for (float s : clip->samples) {
      // Checked before the peak, since std::max(peak, NaN) returns peak and would hide a NaN
      // sample.
      ASSERT_TRUE(std::isfinite(s)) << name;
      peak = std::max(peak, std::fabs(s));
    }
    EXPECT_GT(peak, 0.1f) << name << " is nearly silent";
    EXPECT_LE(peak, 1.0f) << name;
  }
}
