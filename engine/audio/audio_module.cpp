/*
 * Turns playing sources into one mono output stream and keeps the play records and levels that
 * describe it. OnRender asks the device for a frame count, and Mix cuts it into blocks that either
 * mix real samples through group buses or, when nobody needs samples, only move the voices'
 * positions by the same arithmetic. Both routes share the delay, start and end handling, so
 * records agree whichever ran. mixedFrames_ is the common clock: it advances once a block is
 * finished, so start and end times are computed as its value plus an offset within the block.
 */
#include "engine/audio/audio_module.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {
// Blocks are mixed at most this long; a slow frame is mixed in several.
constexpr int kBlockFrames = 1024;
}  // namespace

AudioModule::AudioModule(std::unique_ptr<AudioDevice> device) {
  mixer_ = AudioMixer::FromData();
  SetDevice(device ? std::move(device) : OpenDeviceForRun());
}

AudioModule::~AudioModule() = default;

AudioModule* AudioModule::Current() {
  Engine* e = Engine::Current();
  AudioModule* m = e ? e->GetModule<AudioModule>() : nullptr;
  // After OnShutdown the module counts as absent, so callers during teardown get nullptr even
  // while the object still exists.
  return m && !m->shutDown_ ? m : nullptr;
}

std::unique_ptr<AudioDevice> AudioModule::OpenDeviceForRun() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    std::string error;
    if (auto sdl = SdlAudioDevice::Open(AudioClips::kSampleRate, error)) {
      // A windowed game makes every clip on a thread of its own from the start, so the
      // first frame waits for none and none is made in the middle of a battle.
      AudioClips::SynthesizeInBackground();
      return sdl;
    }
    Log::Warning("no sound: " + error + "; the game plays on without a sound device");
  }
  return std::make_unique<SilentAudioDevice>(AudioClips::kSampleRate);
}

void AudioModule::SetDevice(std::unique_ptr<AudioDevice> device) {
  device_ = device ? std::move(device) : std::make_unique<SilentAudioDevice>(AudioClips::kSampleRate);
  // rate_ divides in time() and in the voices' step, so it is held at 1 or more.
  rate_ = std::max(1, device_->sampleRate());
  // A new silent device counts from zero and would ask again for all the frames since the engine's
  // start; handing it the frames already mixed makes it ask only for new ones.
  if (auto* silent = dynamic_cast<SilentAudioDevice*>(device_.get())) silent->ContinueFrom(mixedFrames_);
  if (std::string(device_->name()) != "silent") Log::Info(Str("audio: ", device_->name(), " device at ", rate_, " hz"));
}

void AudioModule::SetListenerVolume(float volume) {
  // A rejected value leaves the previous volume in force, so NaN never reaches the gains.
  if (!std::isfinite(volume)) {
    Log::Error(Str("AudioListener volume ", volume, " is not a number"));
    return;
  }
  listenerVolume_ = Mathf::Clamp01(volume);
}

Vec3 AudioModule::ListenerPosition() const {
  for (auto& h : listeners_)
    if (AudioListener* l = h.Get()) return l->transform().position();
  return Vec3::Zero();
}

double AudioModule::time() const { return static_cast<double>(mixedFrames_) / rate_; }

void AudioModule::Attach(AudioSource* source) {
  Handle<AudioSource> h(source);
  if (std::find(sources_.begin(), sources_.end(), h) == sources_.end()) sources_.push_back(h);
}

void AudioModule::Detach(AudioSource* source) {
  Handle<AudioSource> h(source);
  auto it = std::find(sources_.begin(), sources_.end(), h);
  if (it == sources_.end()) return;
  *it = sources_.back();
  sources_.pop_back();
}

void AudioModule::Attach(AudioListener* listener) {
  Handle<AudioListener> h(listener);
  if (std::find(listeners_.begin(), listeners_.end(), h) == listeners_.end()) listeners_.push_back(h);
}

void AudioModule::Detach(AudioListener* listener) {
  // Unlike the sources, listeners keep their order, because ListenerPosition takes the first live
  // one.
  std::erase(listeners_, Handle<AudioListener>(listener));
}

uint64_t AudioModule::OnPlay(AudioSource& source) {
  AudioPlayRecord r;
  r.id = nextPlayId_++;
  r.clip = source.clipName();
  r.group = mixer_.groupName(source.group_);
  r.object = source.gameObject().name();
  r.position = source.transform().position();
  r.volume = source.volume();
  r.pitch = source.pitch();
  r.delay = source.startDelay();
  r.loop = source.loop();
  r.requestTime = Time::unscaledTime();
  records_.push_back(std::move(r));
  // The new record goes in before the oldest leaves, so the 4097th play pushes out the first and
  // back() is still the new one.
  if (records_.size() > kMaxRecords) records_.pop_front();
  return records_.back().id;
}

AudioPlayRecord* AudioModule::Record(uint64_t id) {
  // Binary search works because ids only grow, records join at the back and old ones leave from
  // the front.
  auto it = std::lower_bound(records_.begin(), records_.end(), id,
                             [](const AudioPlayRecord& r, uint64_t v) { return r.id < v; });
  return it != records_.end() && it->id == id ? &*it : nullptr;
}

const AudioPlayRecord* AudioModule::FindPlay(uint64_t id) const {
  return const_cast<AudioModule*>(this)->Record(id);
}

void AudioModule::OnEnded(AudioSource& source) {
  // The record may already have been dropped, and an end time once written is kept, so a second
  // end changes nothing.
  if (AudioPlayRecord* r = Record(source.playId_))
    if (r->endTime < 0) r->endTime = time();
}

std::vector<const AudioPlayRecord*> AudioModule::PlaysOf(std::string_view clip) const {
  std::vector<const AudioPlayRecord*> out;
  for (auto& r : records_)
    if (r.clip == clip) out.push_back(&r);
  return out;
}

AudioLevel AudioModule::groupLevel(std::string_view group) const {
  int g = mixer_.FindGroup(group);
  // An unknown group, or a call before the first block has sized the levels, gives zero levels.
  return g >= 0 && static_cast<size_t>(g) < groupLevels_.size() ? groupLevels_[static_cast<size_t>(g)] : AudioLevel{};
}

void AudioModule::StartCapture(double maxSeconds) {
  capture_.clear();
  capturing_ = true;
  // The limit is in samples: 2 seconds at 44100 Hz is 88200. Capturing also turns on real mixing
  // for a silent device, from the next block.
  captureLimit_ = static_cast<size_t>(std::max(0.0, maxSeconds) * rate_);
}

int AudioModule::playingCount() const {
  int n = 0;
  for (auto& h : sources_)
    if (AudioSource* s = h.Get(); s && s->isPlaying()) ++n;
  return n;
}

void AudioModule::OnRender() {
  if (shutDown_) return;
  // Never more than a second at once, whatever the device asks: the rest is mixed in the next calls.
  Mix(std::min<int64_t>(device_->FramesWanted(Time::unscaledTime()), rate_));
}

void AudioModule::OnShutdown() { shutDown_ = true; }

void AudioModule::Mix(int64_t frames) {
  while (frames > 0) {
    // A request for 2500 frames becomes blocks of 1024, 1024 and 452; zero or less mixes nothing.
    int n = static_cast<int>(std::min<int64_t>(frames, kBlockFrames));
    MixBlock(n);
    frames -= n;
  }
}

void AudioModule::AdvanceBlock(int frames) {
  groupLevels_.assign(static_cast<size_t>(mixer_.groupCount()), {});
  master_ = {};
  const Vec3 listener = ListenerPosition();
  // The index moves on only past a live source, since a dead one is replaced by the last, which
  // must be visited too.
  for (size_t i = 0; i < sources_.size();) {
    AudioSource* s = sources_[i].Get();
    if (!s) {
      sources_[i] = sources_.back();
      sources_.pop_back();
      continue;
    }
    if (s->playing_) AdvanceVoice(*s, frames, listener);
    ++i;
  }
  device_->Submit(nullptr, frames);
  mixedFrames_ += frames;
}

void AudioModule::MixBlock(int frames) {
  if (!mixingSamples()) {
    AdvanceBlock(frames);
    return;
  }
  const size_t groups = static_cast<size_t>(mixer_.groupCount());
  buses_.resize(groups);
  // -1 marks a group with no earlier gain; it starts straight at its target instead of ramping up
  // to it.
  groupGains_.resize(groups, -1);
  groupLevels_.assign(groups, {});
  for (auto& bus : buses_) bus.assign(static_cast<size_t>(frames), 0.0f);

  const Vec3 listener = ListenerPosition();
  for (size_t i = 0; i < sources_.size();) {
    AudioSource* s = sources_[i].Get();
    if (!s) {  // gone without saying so: forget it
      sources_[i] = sources_.back();
      sources_.pop_back();
      continue;
    }
    if (s->playing_) {
      // A group index outside the mixer's range falls back to bus 0.
      size_t g = s->group_ >= 0 && static_cast<size_t>(s->group_) < groups ? static_cast<size_t>(s->group_) : 0;
      MixVoice(*s, buses_[g].data(), frames, listener);
    }
    ++i;
  }

  out_.assign(static_cast<size_t>(frames), 0.0f);
  double masterSquares = 0;
  float masterPeak = 0;
  for (size_t g = 0; g < groups; ++g) {
    // The listener volume is folded in here so that changes to it are ramped over the block as
    // well, avoiding clicks.
    float target = mixer_.EffectiveGain(static_cast<int>(g)) * listenerVolume_;
    float gain = groupGains_[g] < 0 ? target : groupGains_[g];
    const float step = (target - gain) / static_cast<float>(frames);
    groupGains_[g] = target;
    double squares = 0;
    float peak = 0;
    const float* bus = buses_[g].data();
    for (int i = 0; i < frames; ++i) {
      gain += step;
      float v = bus[i] * gain;
      out_[static_cast<size_t>(i)] += v;
      squares += static_cast<double>(v) * v;
      peak = std::max(peak, std::fabs(v));
    }
    groupLevels_[g] = {peak, static_cast<float>(std::sqrt(squares / frames))};
  }
  for (float& v : out_) {
    // Groups can add up past full scale, so 0.7 and 0.7 give 1.4, cut to 1. Group levels are taken
    // before this cut, the master level and the capture after it.
    v = Mathf::Clamp(v, -1.0f, 1.0f);
    masterSquares += static_cast<double>(v) * v;
    masterPeak = std::max(masterPeak, std::fabs(v));
  }
  master_ = {masterPeak, static_cast<float>(std::sqrt(masterSquares / frames))};
  if (capturing_) {
    // The comparison keeps the unsigned subtraction from wrapping. With a limit of 1500 and 1024
    // held, 476 more samples fit.
    size_t room = captureLimit_ > capture_.size() ? captureLimit_ - capture_.size() : 0;
    capture_.insert(capture_.end(), out_.begin(), out_.begin() + static_cast<long>(std::min(room, out_.size())));
  }
  device_->Submit(out_.data(), frames);
  mixedFrames_ += frames;
}

bool AudioModule::HasSamples(AudioSource& s) {
  if (s.clip_->ready()) return true;
  // A real device never waits for a clip still being made: the voice starts once it is.
  auto made = device_->wantsSamples() ? AudioClips::TryGet(s.clip_->name) : AudioClips::Get(s.clip_->name);
  // The voice is left untouched: its delay does not run down and no start is recorded until the
  // clip is made.
  if (!made) return false;
  s.clip_ = std::move(made);
  return true;
}

bool AudioModule::BeginVoiceBlock(AudioSource& s, int frames, int& first) {
  first = 0;
  if (s.delayFrames_ > 0) {
    // With a delay of 1500 frames, a first block of 1024 is all silence and leaves 476; the next
    // block starts the voice at frame 476.
    int64_t skip = std::min<int64_t>(s.delayFrames_, frames);
    s.delayFrames_ -= skip;
    first = static_cast<int>(skip);
    if (first >= frames) return false;
  }
  if (!s.started_) {
    s.started_ = true;
    if (AudioPlayRecord* r = Record(s.playId_)) r->startTime = static_cast<double>(mixedFrames_ + first) / rate_;
  }
  return true;
}

void AudioModule::EndVoice(AudioSource& s, int frame) {
  s.playing_ = false;
  if (AudioPlayRecord* r = Record(s.playId_))
    if (r->endTime < 0) r->endTime = static_cast<double>(mixedFrames_ + frame) / rate_;
}

void AudioModule::AdvanceVoice(AudioSource& s, int frames, Vec3 listener) {
  int i = 0;
  if (!BeginVoiceBlock(s, frames, i)) return;
  const AudioClip& clip = *s.clip_;
  const int64_t n = clip.frames();
  // An empty clip, such as the silent one for an unknown name, ends at the frame where it starts.
  if (n == 0 || s.position_ >= static_cast<double>(n)) {
    EndVoice(s, i);
    return;
  }
  float target = s.volume_;
  if (s.rollOff_ != AudioRollOff::None) target *= s.RollOffGain(Vec3::Distance(s.transform().position(), listener));
  s.lastGain_ = target;
  // Where the mix's step by step would take it: the end in the step that passes the
  // clip's last frame, or the position after the block (wrapped when it loops).
  const double step = static_cast<double>(s.pitch_) * clip.sampleRate / rate_;
  const int left = frames - i;
  double pos = s.position_ + step * left;
  if (pos >= static_cast<double>(n)) {
    if (!s.loop_) {
      // Step is above zero here, since the position began below n and reached it. From 900 in a
      // 1000-frame clip at step 1.5, 100 / 1.5 rounds up to 67 steps, ending at 1000.5 just as the
      // sample loop would.
      double need = std::ceil((static_cast<double>(n) - s.position_) / step);
      int steps = static_cast<int>(std::clamp(need, 1.0, static_cast<double>(left)));
      s.position_ += step * steps;
      EndVoice(s, i + steps);
      return;
    }
    pos = std::fmod(pos, static_cast<double>(n));
  }
  s.position_ = pos;
}

void AudioModule::MixVoice(AudioSource& s, float* bus, int frames, Vec3 listener) {
  if (!HasSamples(s)) return;
  int i = 0;
  if (!BeginVoiceBlock(s, frames, i)) return;
  const AudioClip& clip = *s.clip_;
  const float* samples = clip.samples.data();
  const int64_t n = clip.frames();
  if (n == 0 || s.position_ >= static_cast<double>(n)) {
    EndVoice(s, i);
    return;
  }
  float target = s.volume_;
  if (s.rollOff_ != AudioRollOff::None) target *= s.RollOffGain(Vec3::Distance(s.transform().position(), listener));
  // A negative lastGain_ means no block has been heard yet, so the attack plays at full gain
  // rather than fading in.
  float gain = s.lastGain_ < 0 ? target : s.lastGain_;
  const float gainStep = (target - gain) / static_cast<float>(frames - i);
  s.lastGain_ = target;

  // Clip frames per output frame: a 44100 Hz clip at pitch 1 on a 48000 Hz device moves 0.91875
  // each time.
  const double step = static_cast<double>(s.pitch_) * clip.sampleRate / rate_;
  const bool loop = s.loop_;
  double pos = s.position_;
  int endedAt = -1;
  for (; i < frames; ++i) {
    int64_t k = static_cast<int64_t>(pos);
    float frac = static_cast<float>(pos - static_cast<double>(k));
    float a = samples[k];
    // Position 10.25 blends three quarters of sample 10 with a quarter of sample 11. The last
    // sample blends towards the first when looping, otherwise towards silence.
    float b = k + 1 < n ? samples[k + 1] : (loop ? samples[0] : 0.0f);
    gain += gainStep;
    bus[i] += (a + (b - a) * frac) * gain;
    pos += step;
    if (pos >= static_cast<double>(n)) {
      if (!loop) {
        endedAt = i + 1;
        break;
      }
      // The fraction survives the wrap, so 1000.4 in a 1000-frame loop goes on at 0.4, and fmod
      // also copes with a step longer than the clip.
      pos = std::fmod(pos, static_cast<double>(n));
    }
  }
  s.position_ = pos;
  if (endedAt >= 0) EndVoice(s, endedAt);
}

}  // namespace engine
