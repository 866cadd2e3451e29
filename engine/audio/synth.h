// The clip synthesiser: recipes of oscillators, noise, envelopes and filters, and note
// patterns for music.
//
// A recipe file is { "clips": { "name": recipe, ... } }. A recipe:
//   { "length": 1.2,              // seconds (0 < length <= 60); music may give tempo and
//     "tempo": 120, "bars": 8,    //   bars instead (beatsPerBar, default 4)
//     "peak": 0.8,                // the finished clip is scaled to this peak (0..1)
//     "loopable": true,           // made to loop without a seam: tails wrap round to
//                                 //   the start, steady pitches fit whole cycles
//     "layers": [ layer, ... ],   // sounds placed in time
//     "tracks": [ track, ... ] }  // note patterns repeated over the whole clip
// A voice (what every layer is, and what a track plays its notes with):
//   "wave": "sine" | "square" | "triangle" | "saw" | "noise", "duty": 0.5 (square),
//   "gain": 1, "envelope": { "attack": s, "decay": s, "sustain": 0..1, "release": s },
//   "lowpass": hz or [from, to], "highpass": hz or [from, to] (swept over the sound),
//   "vibrato": { "rate": hz, "depth": semitones }, "tremolo": { "rate": hz, "depth": 0..1 }
// A layer adds "freq": hz or [from, to] (a sweep), "start": s, "length": s (default:
// to the clip's end); its envelope releases so that it ends by start + length.
// A track: { "voice": voice, "notes": "C4 - E4 . x ...", "stepsPerBeat": 4,
//   "octave": 0, "freq": hz or [from, to] (for "x"), "glide": ratio }. Tokens are
// note names ("C4", "F#3", "Bb2"), chords ("C4+E4+G4"), "x" (a hit at "freq"), "-"
// (holds the previous note one more step), "." (a rest) and "|" (ignored, for bars).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/content/content.h"

namespace engine {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Sweep {
  float from = 0, to = 0;  // exponential from..to over the sound; equal for a steady value
  bool set = false;
};

struct Envelope {
  float attack = 0.005f, decay = 0, sustain = 1, release = 0.05f;
};

struct Voice {
  Wave wave = Wave::Sine;
  float duty = 0.5f;
  float gain = 1;
  Envelope envelope;
  Sweep lowpass, highpass;
  float vibratoRate = 0, vibratoDepth = 0;  // hz, semitones
  float tremoloRate = 0, tremoloDepth = 0;  // hz, 0..1
};

struct Layer {
  Voice voice;
  Sweep freq;
  float start = 0;
  float length = -1;  // -1: to the clip's end
};

// One sounding note of a track, in steps from the pattern's start.
struct NoteEvent {
  int step = 0;
  int steps = 1;
  std::vector<float> freqs;  // several for a chord
  float glide = 1;           // end frequency = start x glide
};

struct Track {
  Voice voice;
  int stepsPerBeat = 4;
  int patternSteps = 0;
  std::vector<NoteEvent> notes;
};

struct ClipRecipe {
  float length = 0;
  float tempo = 0;
  float peak = 0.8f;
  bool loopable = false;
  std::vector<Layer> layers;
  std::vector<Track> tracks;
};

class Synth {
 public:
  static constexpr float kMaxLength = 60;

  // Reads one recipe; every problem is added with its JSON path. Nothing is returned
  // when there is any problem.
  static std::optional<ClipRecipe> Read(const nlohmann::json& j, const std::string& file, const std::string& path,
                                        std::vector<ContentProblem>& problems);
  // How many frames Make gives the recipe, worked out without making them.
  static int64_t Frames(const ClipRecipe& recipe, int sampleRate);
  // Makes the samples. The noise is seeded from the name, so a clip comes out the same
  // on every run.
  static AudioClip Make(const ClipRecipe& recipe, const std::string& name, int sampleRate);
  // Frequency of a note name ("A4" = 440 hz), or nullopt when it is not one.
  static std::optional<float> NoteFrequency(const std::string& note);
};

}  // namespace engine
