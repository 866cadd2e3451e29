/*
 * Turns JSON sound recipes into samples by synthesis. Synth::Read checks a recipe and gives one
 * back only if it recorded no error; its helpers fill layers, which are single sounds, and tracks,
 * which are note patterns repeated through the clip. Synth::Make adds the layers and notes into
 * one buffer through Render, then scales that buffer to the recipe's peak. Noise is seeded from
 * the clip name and a running sound number, so the same recipe, name and sample rate give the same
 * samples.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/content/record_fields.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
// The lower bounds here and for cutoffs are above zero because sweeps are geometric and divide by
// their start value.
constexpr float kMinFreq = 10, kMaxFreq = 12000;
constexpr float kMinCutoff = 10, kMaxCutoff = 20000;
constexpr int kMaxSteps = 4096;

using json = nlohmann::json;

// Reads recipe values into their fields; each problem is recorded with its JSON path.
// The allowed keys of every object are listed once, beside the code that reads them.
class Reader {
 public:
  Reader(const std::string& file, std::vector<ContentProblem>& problems) : file_(file), problems_(problems) {}

  void Error(const std::string& path, const std::string& message) {
    problems_.push_back({file_, path, message});
    ++errors_;
  }
  int errors() const { return errors_; }

  // Returns true even after unknown keys, so the caller goes on to check the known ones; the
  // recipe still fails through errors_.
  bool Object(const json& j, const std::string& path, const std::set<std::string>& keys) {
    if (!j.is_object()) {
      Error(path, "expected an object, found " + j.dump());
      return false;
    }
    size_t before = problems_.size();
    RecordReader reader(file_, problems_);
    RefuseUnknownKeys(reader, j, path, keys);
    // RefuseUnknownKeys reports into the shared list without passing through Error, so its
    // problems are counted here.
    errors_ += static_cast<int>(problems_.size() - before);
    return true;
  }

  // An optional number within lo..hi; false only when present and wrong.
  bool Number(const json& obj, const char* key, const std::string& path, float lo, float hi, float& out) {
    auto it = obj.find(key);
    // An absent key leaves out untouched, so the default already in the field stands.
    if (it == obj.end()) return true;
    std::string at = JsonPath(path, key);
    if (!it->is_number()) {
      Error(at, "expected a number, found " + it->dump());
      return false;
    }
    // The range is checked in double, before the value is narrowed to float.
    double v = it->get<double>();
    if (!std::isfinite(v) || v < lo || v > hi) {
      Error(at, Str("expected a number from ", lo, " to ", hi, ", found ", it->dump()));
      return false;
    }
    out = static_cast<float>(v);
    return true;
  }

  bool Int(const json& obj, const char* key, const std::string& path, int lo, int hi, int& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    // A number written as 4.0 is a float to the JSON library and is refused. The range is checked
    // in 64 bits, since narrowing first would turn 4294967297 into 1.
    if (!it->is_number_integer() || it->get<int64_t>() < lo || it->get<int64_t>() > hi) {
      Error(JsonPath(path, key), Str("expected a whole number from ", lo, " to ", hi, ", found ", it->dump()));
      return false;
    }
    out = static_cast<int>(it->get<int64_t>());
    return true;
  }

  bool Bool(const json& obj, const char* key, const std::string& path, bool& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_boolean()) {
      Error(JsonPath(path, key), "expected true or false, found " + it->dump());
      return false;
    }
    out = it->get<bool>();
    return true;
  }

  // A steady value or a [from, to] sweep.
  bool SweepOf(const json& obj, const char* key, const std::string& path, float lo, float hi, Sweep& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    std::string at = JsonPath(path, key);
    auto ok = [&](const json& v) { return v.is_number() && v.get<double>() >= lo && v.get<double>() <= hi; };
    if (ok(*it)) {
      // A single number becomes a sweep with equal ends, so 440 is stored as 440 to 440; the last
      // member marks the value as given.
      out = {it->get<float>(), it->get<float>(), true};
      return true;
    }
    if (it->is_array() && it->size() == 2 && ok((*it)[0]) && ok((*it)[1])) {
      out = {(*it)[0].get<float>(), (*it)[1].get<float>(), true};
      return true;
    }
    Error(at, Str("expected a number or [from, to], each from ", lo, " to ", hi, ", found ", it->dump()));
    return false;
  }

 private:
  // Held by reference, so the file name and the problem list must outlive the reader.
  const std::string& file_;
  std::vector<ContentProblem>& problems_;
  // Counts this reader's problems alone, as the shared list may hold others from before.
  int errors_ = 0;
};

const std::set<std::string> kVoiceKeys = {"wave", "duty", "gain", "envelope", "lowpass", "highpass", "vibrato", "tremolo"};

// Fills the voice of a layer or a track. The caller has already checked that j is an object and
// refused unknown keys. A wrong value is recorded and reading continues, so one pass can report
// several mistakes.
void ReadVoice(Reader& r, const json& j, const std::string& path, Voice& v) {
  static const std::map<std::string, Wave> waves = {{"sine", Wave::Sine},     {"square", Wave::Square},
                                                    {"triangle", Wave::Triangle}, {"saw", Wave::Saw},
                                                    {"noise", Wave::Noise}};
  auto wave = j.find("wave");
  if (wave == j.end()) {
    r.Error(path, "missing \"wave\"");
  } else {
    // A wave that is not a string gets the end iterator, like an unknown name, so both reach the
    // same message.
    auto it = wave->is_string() ? waves.find(wave->get<std::string>()) : waves.end();
    if (it == waves.end())
      r.Error(JsonPath(path, "wave"), "expected one of sine, square, triangle, saw, noise, found " + wave->dump());
    else
      v.wave = it->second;
  }
  r.Number(j, "duty", path, 0.05f, 0.95f, v.duty);
  r.Number(j, "gain", path, 0, 4, v.gain);
  r.SweepOf(j, "lowpass", path, kMinCutoff, kMaxCutoff, v.lowpass);
  r.SweepOf(j, "highpass", path, kMinCutoff, kMaxCutoff, v.highpass);
  if (auto env = j.find("envelope"); env != j.end()) {
    std::string at = JsonPath(path, "envelope");
    if (r.Object(*env, at, {"attack", "decay", "sustain", "release"})) {
      r.Number(*env, "attack", at, 0, 10, v.envelope.attack);
      r.Number(*env, "decay", at, 0, 30, v.envelope.decay);
      r.Number(*env, "sustain", at, 0, 1, v.envelope.sustain);
      r.Number(*env, "release", at, 0, 10, v.envelope.release);
    }
  }
  if (auto vib = j.find("vibrato"); vib != j.end()) {
    std::string at = JsonPath(path, "vibrato");
    if (r.Object(*vib, at, {"rate", "depth"})) {
      r.Number(*vib, "rate", at, 0, 50, v.vibratoRate);
      r.Number(*vib, "depth", at, 0, 12, v.vibratoDepth);
    }
  }
  if (auto trem = j.find("tremolo"); trem != j.end()) {
    std::string at = JsonPath(path, "tremolo");
    if (r.Object(*trem, at, {"rate", "depth"})) {
      r.Number(*trem, "rate", at, 0, 50, v.tremoloRate);
      r.Number(*trem, "depth", at, 0, 1, v.tremoloDepth);
    }
  }
}

void ReadLayer(Reader& r, const json& j, const std::string& path, Layer& layer) {
  std::set<std::string> keys = kVoiceKeys;
  keys.insert({"freq", "start", "length"});
  if (!r.Object(j, path, keys)) return;
  ReadVoice(r, j, path, layer.voice);
  r.SweepOf(j, "freq", path, kMinFreq, kMaxFreq, layer.freq);
  r.Number(j, "start", path, 0, Synth::kMaxLength, layer.start);
  // Make takes a length of 0 or less as "up to the end of the clip"; the lower bound keeps a
  // written length from meaning that.
  r.Number(j, "length", path, 0.001f, Synth::kMaxLength, layer.length);
  if (layer.voice.wave != Wave::Noise && !layer.freq.set) r.Error(path, "missing \"freq\" (only noise needs none)");
}

// Parses a pattern such as "C4 - E4 . x | G4+B4 -".
void ReadNotes(Reader& r, const std::string& text, const std::string& path, int octave, const Sweep& hit, Track& t) {
  // Every token but a bar takes one step. The pattern above gives C4 at step 0 for 2 steps, E4 at
  // 2, a hit at 4 and the chord at 5 for 2 steps, which makes patternSteps 7.
  std::istringstream in(text);
  std::string token;
  // step counts time, while index counts tokens, bars included, for the messages.
  int step = 0, index = 0;
  bool holding = false;  // the last token sounded a note that "-" may extend
  while (in >> token) {
    ++index;
    if (token == "|") continue;
    if (step >= kMaxSteps) {
      r.Error(path, Str("a pattern holds at most ", kMaxSteps, " steps"));
      return;
    }
    if (token == ".") {
      // A rest ends the note, so a "-" right after it is an error.
      holding = false;
    } else if (token == "-") {
      if (!holding) {
        r.Error(path, Str("token ", index, ": '-' holds a note, but no note comes before it"));
        return;
      }
      // Lengthens the last note instead of adding one, so its envelope is not restarted.
      ++t.notes.back().steps;
    } else if (token == "x") {
      if (!hit.set) {
        r.Error(path, Str("token ", index, ": 'x' needs the track's \"freq\""));
        return;
      }
      // A hit keeps its sweep as a start frequency and an end-to-start ratio: [200, 50] becomes
      // 200 with a glide of 0.25.
      t.notes.push_back({step, 1, {hit.from}, hit.to / hit.from});
      holding = true;
    } else {
      NoteEvent e{step, 1, {}, 1};
      std::istringstream chord(token);
      std::string part;
      while (std::getline(chord, part, '+')) {
        auto f = Synth::NoteFrequency(part);
        if (!f) {
          r.Error(path, Str("token ", index, ": '", token, "' is not a note, chord, 'x', '-', '.' or '|'"));
          return;
        }
        // Each octave doubles or halves the frequency: A4 with an octave of -1 is 220 Hz.
        float freq = *f * std::pow(2.0f, static_cast<float>(octave));
        if (freq < kMinFreq || freq > kMaxFreq) {
          r.Error(path, Str("token ", index, ": '", token, "' is out of range after the octave shift"));
          return;
        }
        e.freqs.push_back(freq);
      }
      t.notes.push_back(std::move(e));
      holding = true;
    }
    ++step;
  }
  t.patternSteps = step;
  if (step == 0) r.Error(path, "expected at least one step");
}

void ReadTrack(Reader& r, const json& j, const std::string& path, Track& t) {
  if (!r.Object(j, path, {"voice", "notes", "stepsPerBeat", "octave", "freq", "glide"})) return;
  auto voice = j.find("voice");
  if (voice == j.end()) {
    r.Error(path, "missing \"voice\"");
  } else if (r.Object(*voice, JsonPath(path, "voice"), kVoiceKeys)) {
    ReadVoice(r, *voice, JsonPath(path, "voice"), t.voice);
  }
  r.Int(j, "stepsPerBeat", path, 1, 16, t.stepsPerBeat);
  int octave = 0;
  r.Int(j, "octave", path, -4, 4, octave);
  // Serves the "x" tokens alone; named notes bring their own frequency.
  Sweep hit;
  r.SweepOf(j, "freq", path, kMinFreq, kMaxFreq, hit);
  float glide = 1;
  r.Number(j, "glide", path, 0.125f, 8, glide);
  auto notes = j.find("notes");
  if (notes == j.end() || !notes->is_string()) {
    r.Error(notes == j.end() ? path : JsonPath(path, "notes"), "expected \"notes\": a text of note tokens");
    return;
  }
  ReadNotes(r, notes->get<std::string>(), JsonPath(path, "notes"), octave, hit, t);
  // The track's glide goes to notes whose ratio is still 1, which are named notes and steady hits.
  // A hit with a sweep of its own keeps it.
  for (auto& n : t.notes)
    if (n.glide == 1) n.glide = glide;
}

// Small, fast and seedable: the noise of a clip must come out the same on every run.
struct NoiseSource {
  // Must not be zero, because shifts and XORs of zero stay zero and the noise would be a constant.
  uint64_t state;
  float Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // The top 24 bits are scaled to -1..1: 0 gives -1 and 16777215 gives 2 - 1 = 1.
    return static_cast<float>((state >> 40) & 0xFFFFFF) / 8388607.5f - 1.0f;
  }
};

uint64_t HashName(const std::string& name) {
  uint64_t h = 1469598103934665603ull;
  // Reading the bytes as unsigned gives the same hash whether the platform's char is signed or
  // not.
  for (unsigned char c : name) h = (h ^ c) * 1099511628211ull;
  // Zero is replaced because the result is used to seed NoiseSource.
  return h ? h : 1;
}

// One-pole coefficient for a cutoff; the cheap form is close enough below Nyquist.
float PoleCoefficient(float cutoff, int rate) {
  float w = kTwoPi * cutoff / static_cast<float>(rate);
  // For a positive cutoff this lies between 0 and 1, so a filter step moves towards its input
  // without passing it. A cutoff of 1000 Hz at 44100 Hz gives w of about 0.142 and a coefficient
  // of about 0.125.
  return w / (1 + w);
}

// Rises in a straight line to 1 during the attack, then falls along a square curve to the sustain
// level; Render applies the release. The strict comparisons skip an attack or decay of 0, which
// avoids dividing by it. Halfway through the decay with a sustain of 0.5, u is 0.5 and the level
// is 0.5 + 0.5 * 0.25 = 0.625.
float EnvelopeLevel(const Envelope& e, float t) {
  if (t < e.attack) return t / e.attack;
  t -= e.attack;
  if (t < e.decay) {
    float u = 1 - t / e.decay;
    return e.sustain + (1 - e.sustain) * u * u;
  }
  return e.sustain;
}

// Adds one sound (a layer or one note) to out, starting at sample `at`.
struct SoundSpec {
  // Borrowed: the voice must live until Render returns.
  const Voice* voice;
  float f0, f1;    // start and end frequency (unused by noise)
  float gate;      // seconds the note is held; the release follows
  float release;
  int64_t at;
  uint64_t seed;
};

// For each sample the oscillator or noise runs through the lowpass, the highpass and the envelope,
// and the result is added to out, so overlapping sounds mix. With wrap set, samples past the end
// go back to the beginning.
void Render(std::vector<float>& out, int rate, bool wrap, const SoundSpec& s) {
  const Voice& v = *s.voice;
  const int64_t size = static_cast<int64_t>(out.size());
  const float total = s.gate + s.release;
  const int64_t n = static_cast<int64_t>(total * static_cast<float>(rate));
  if (n <= 0 || size == 0) return;
  const float invN = 1.0f / static_cast<float>(n);
  const float dt = 1.0f / static_cast<float>(rate);
  float f = s.f0;
  // The step is the n-th root of the ratio, so n multiplications lead from f0 to f1 at an even
  // rate in pitch: 200 to 800 Hz passes 400 Hz halfway. A frequency of 0, possible for noise,
  // keeps the step at 1.
  const float fStep = (s.f0 > 0 && s.f1 > 0) ? std::pow(s.f1 / s.f0, invN) : 1.0f;
  float lp = v.lowpass.set ? v.lowpass.from : 0, hp = v.highpass.set ? v.highpass.from : 0;
  const float lpStep = v.lowpass.set ? std::pow(v.lowpass.to / v.lowpass.from, invN) : 1.0f;
  const float hpStep = v.highpass.set ? std::pow(v.highpass.to / v.highpass.from, invN) : 1.0f;
  NoiseSource noise{s.seed};
  float phase = 0, lp1 = 0, lp2 = 0, hpState = 0;
  for (int64_t i = 0; i < n; ++i) {
    float t = static_cast<float>(i) * dt;
    float freq = f;
    // The depth is in semitones: 12 swings between half and double the frequency.
    if (v.vibratoDepth > 0) freq *= std::exp2(v.vibratoDepth / 12 * std::sin(kTwoPi * v.vibratoRate * t));
    // The phase is accumulated rather than computed from t, so a changing frequency causes no
    // jumps in the wave. Dropping the whole part keeps it within one cycle, as the shapes below
    // expect.
    phase += freq * dt;
    phase -= std::floor(phase);
    float x;
    switch (v.wave) {
      case Wave::Sine: x = std::sin(kTwoPi * phase); break;
      case Wave::Square: x = phase < v.duty ? 1.0f : -1.0f; break;
      // Starts at 1, reaches -1 at phase 0.5 and climbs back.
      case Wave::Triangle: x = 4 * std::fabs(phase - 0.5f) - 1; break;
      case Wave::Saw: x = 2 * phase - 1; break;
      default: x = noise.Next(); break;
    }
    if (v.lowpass.set) {
      float a = PoleCoefficient(lp, rate);
      // Two one-pole stages in series cut more steeply than one.
      lp1 += a * (x - lp1);
      lp2 += a * (lp1 - lp2);
      x = lp2;
      lp *= lpStep;
    }
    if (v.highpass.set) {
      // hpState follows the slow part of the signal, and subtracting it leaves the high
      // frequencies.
      hpState += PoleCoefficient(hp, rate) * (x - hpState);
      x -= hpState;
      hp *= hpStep;
    }
    float level = EnvelopeLevel(v.envelope, t);
    // The release multiplies the envelope, which keeps running underneath, by a falling square:
    // halfway through, u is 0.5 and the level is a quarter. With no release the sound is cut at
    // the gate.
    if (t > s.gate) {
      float u = s.release > 0 ? 1 - (t - s.gate) / s.release : 0;
      level *= u > 0 ? u * u : 0;
    }
    // Tremolo lowers the level and does not raise it: it starts at 1 and dips to 1 - depth.
    if (v.tremoloDepth > 0) level *= 1 - v.tremoloDepth * (0.5f - 0.5f * std::cos(kTwoPi * v.tremoloRate * t));
    int64_t k = s.at + i;
    // In a looping clip the tail is folded onto the start, where it sounds on the next round;
    // otherwise it is cut at the clip's end.
    if (k >= size) {
      if (!wrap) break;
      k %= size;
    }
    out[static_cast<size_t>(k)] += x * level * v.gain;
    f *= fStep;
  }
}

// A steady rate that fits a whole number of cycles into a looping clip.
float FitCycles(float hz, float length) {
  // A rate of 0 stays 0, so a vibrato or tremolo that is off is not switched on by the minimum of
  // one cycle below.
  if (hz <= 0 || length <= 0) return hz;
  // For 100.3 Hz over 2 s, 200.6 cycles round to 201, which gives 100.5 Hz.
  return std::max(1.0f, std::round(hz * length)) / length;
}

}  // namespace

std::optional<float> Synth::NoteFrequency(const std::string& note) {
  // Semitones are counted from C, because the octave number changes at C and not at A.
  static const int semitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') return std::nullopt;
  int semi = semitones[note[0] - 'A'];
  size_t i = 1;
  if (note[i] == '#') ++semi, ++i;
  else if (note[i] == 'b') --semi, ++i;
  // The size is tested first, so "C#" without an octave is refused before a digit is looked for.
  if (i + 1 != note.size() || note[i] < '0' || note[i] > '8') return std::nullopt;
  // A4 gives 12 * 5 + 9 = 69, the reference for 440 Hz; C4 gives 60, about 261.6 Hz.
  int midi = 12 * (note[i] - '0' + 1) + semi;
  return 440.0f * std::exp2(static_cast<float>(midi - 69) / 12.0f);
}

std::optional<ClipRecipe> Synth::Read(const json& j, const std::string& file, const std::string& path,
                                      std::vector<ContentProblem>& problems) {
  Reader r(file, problems);
  ClipRecipe recipe;
  if (!r.Object(j, path, {"length", "tempo", "bars", "beatsPerBar", "peak", "loopable", "layers", "tracks"}))
    return std::nullopt;
  r.Number(j, "length", path, 0.01f, kMaxLength, recipe.length);
  r.Number(j, "tempo", path, 20, 300, recipe.tempo);
  int bars = 0, beatsPerBar = 4;
  r.Int(j, "bars", path, 1, 256, bars);
  r.Int(j, "beatsPerBar", path, 1, 16, beatsPerBar);
  r.Number(j, "peak", path, 0, 1, recipe.peak);
  r.Bool(j, "loopable", path, recipe.loopable);
  // A length given directly wins over tempo and bars. Otherwise 4 bars of 4 beats at tempo 120
  // make 16 * 60 / 120 = 8 s.
  if (recipe.length == 0 && recipe.tempo > 0 && bars > 0) {
    recipe.length = static_cast<float>(bars * beatsPerBar) * 60.0f / recipe.tempo;
    if (recipe.length > kMaxLength) r.Error(path, Str("tempo and bars make ", recipe.length, " s; at most ", kMaxLength));
  }
  // Asked only while no error is recorded, since a refused length also leaves the field unset and
  // would be reported twice.
  if (recipe.length <= 0 && r.errors() == 0) r.Error(path, "missing \"length\" (or \"tempo\" and \"bars\")");
  auto list = [&](const char* key, auto& out, auto read) {
    auto it = j.find(key);
    if (it == j.end()) return;
    std::string at = JsonPath(path, key);
    if (!it->is_array()) {
      r.Error(at, "expected an array");
      return;
    }
    // Sized before reading, so each reader fills its element in place. An element that fails stays
    // incomplete, but its error keeps the recipe from being returned.
    out.resize(it->size());
    for (size_t i = 0; i < it->size(); ++i) read(r, (*it)[i], JsonPath(at, i), out[i]);
  };
  list("layers", recipe.layers, ReadLayer);
  list("tracks", recipe.tracks, ReadTrack);
  if (recipe.layers.empty() && recipe.tracks.empty()) r.Error(path, "expected \"layers\" or \"tracks\"");
  if (!recipe.tracks.empty() && recipe.tempo <= 0) r.Error(path, "tracks need a \"tempo\"");
  for (size_t i = 0; i < recipe.layers.size(); ++i)
    if (recipe.layers[i].start >= recipe.length && recipe.length > 0)
      r.Error(JsonPath(JsonPath(path, "layers"), i), "starts after the clip ends");
  if (r.errors() > 0) return std::nullopt;
  return recipe;
}

int64_t Synth::Frames(const ClipRecipe& recipe, int sampleRate) {
  // Make sizes its buffer with this same function, so both agree on the count; a fraction of a
  // frame is dropped.
  return static_cast<int64_t>(std::clamp(recipe.length, 0.0f, kMaxLength) * static_cast<float>(sampleRate));
}

AudioClip Synth::Make(const ClipRecipe& recipe, const std::string& name, int sampleRate) {
  AudioClip clip;
  clip.name = name;
  clip.sampleRate = sampleRate;
  float length = std::clamp(recipe.length, 0.0f, kMaxLength);
  clip.samples.assign(static_cast<size_t>(Frames(recipe, sampleRate)), 0.0f);
  const uint64_t seed = HashName(name);
  const bool wrap = recipe.loopable;
  // Numbers the sounds so that each gets its own seed; with a shared seed, two noise layers would
  // produce the same sequence.
  uint64_t sound = 0;
  for (const Layer& layer : recipe.layers) {
    Voice voice = layer.voice;
    Sweep freq = layer.freq;
    if (wrap) {
      // In a looping clip, steady tones and modulation rates move to a whole number of cycles per
      // clip, so they line up where the loop restarts. Sweeps keep their frequencies.
      if (freq.from == freq.to) freq.from = freq.to = FitCycles(freq.from, length);
      voice.vibratoRate = FitCycles(voice.vibratoRate, length);
      voice.tremoloRate = FitCycles(voice.tremoloRate, length);
    }
    float span = layer.length > 0 ? layer.length : length - layer.start;
    // A layer's release lies inside its span: 2 s with a release of 0.5 s leaves a gate of 1.5 s.
    // The release of a track's note comes after its held steps instead.
    float release = std::min(voice.envelope.release, span);
    Render(clip.samples, sampleRate, wrap,
           {&voice, freq.from, freq.to, span - release, release,
            static_cast<int64_t>(layer.start * static_cast<float>(sampleRate)), seed + 7919 * ++sound});
  }
  for (const Track& track : recipe.tracks) {
    if (track.patternSteps <= 0 || recipe.tempo <= 0) continue;
    // Tempo 120 with 4 steps per beat gives 60 / 120 / 4 = 0.125 s a step, so a pattern of 16
    // steps repeats every 2 s.
    const double step = 60.0 / recipe.tempo / track.stepsPerBeat;
    const double pattern = step * track.patternSteps;
    // The small margin keeps rounding in the repeated additions from starting one more round at
    // the very end.
    for (double from = 0; from < length - 1e-6; from += pattern) {
      for (const NoteEvent& e : track.notes) {
        double at = from + e.step * step;
        // ReadNotes stores notes in rising step order, so the first one past the end finishes the
        // round.
        if (at >= length) break;
        for (float f : e.freqs)
          Render(clip.samples, sampleRate, wrap,
                 {&track.voice, f, f * e.glide, static_cast<float>(e.steps * step), track.voice.envelope.release,
                  static_cast<int64_t>(at * sampleRate), seed + 7919 * ++sound});
      }
    }
  }
  float peak = 0;
  for (float s : clip.samples) peak = std::max(peak, std::fabs(s));
  // A silent clip is left alone, which avoids dividing by zero. Otherwise the loudest sample lands
  // on the recipe's peak: a maximum of 2 with a peak of 0.5 scales everything by 0.25, and quiet
  // clips are raised the same way.
  if (peak > 1e-9f) {
    float scale = recipe.peak / peak;
    for (float& s : clip.samples) s *= scale;
  }
  return clip;
}

}  // namespace engine
