// Audio costs. Mixing: 64 playing sources (looping battle sounds at several pitches,
// half of them positional) for one second of sound at 44.1 khz. Goal: under 20 ms of
// processor time. Start-up: synthesising every clip of data/audio.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/content/content.h"
#include "engine/core/clock.h"
#include "engine/engine.h"
#include "engine/scene/game_object.h"

using namespace engine;

namespace {

void BM_Mix64SourcesOneSecond(benchmark::State& state) {
  ManualClock clock;
  Engine engine({.clock = &clock});
  engine.content().Load(ContentFolder::Find());
  auto* audio = engine.AddModule<AudioModule>(std::make_unique<SilentAudioDevice>());
  audio->SetMixingSamples(true);  // the silent device wants none: this measures a real mix
  GameObject::Create("Camera")->AddComponent<AudioListener>();
  const char* clips[] = {"engine_hum", "minigun_loop", "flamer_loop", "burning", "rotor_loop", "music_battle"};
  const char* groups[] = {"Engine", "Effects", "Effects", "Effects", "Engine", "Music"};
  for (int i = 0; i < 64; ++i) {
    GameObject* g = GameObject::Create("Source");
    g->transform().SetPosition({static_cast<float>(i - 32), 0, 0});
    auto* s = g->AddComponent<AudioSource>();
    s->SetClip(clips[i % 6]);
    s->SetOutput(groups[i % 6]);
    s->SetLoop(true);
    s->SetPitch(0.75f + 0.01f * static_cast<float>(i));
    if (i % 2) s->SetRollOff(AudioRollOff::Linear);
    s->Play();
  }
  audio->Mix(1024);  // the clips' samples are made when first mixed: not part of the cost
  for (auto _ : state) audio->Mix(44100);
  state.counters["playing"] = audio->playingCount();
}
BENCHMARK(BM_Mix64SourcesOneSecond)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_SynthesizeEveryClip(benchmark::State& state) {
  ManualClock clock;
  Engine engine({.clock = &clock});
  engine.content().Load(ContentFolder::Find());
  ClipLibrary& clips = engine.content().Get<ClipLibrary>();
  for (auto _ : state) {
    clips.ForgetSynthesized();
    clips.SynthesizeAll();
  }
  state.counters["clips"] = static_cast<double>(clips.Names().size());
}
BENCHMARK(BM_SynthesizeEveryClip)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
