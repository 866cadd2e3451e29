/*
 * Holds the settings and voice state of a scene sound source and passes the source to the current
 * AudioModule, which advances it while mixing. Play goes through PlayDelayed, Stop and Begin;
 * Begin resets the voice fields before it reports the play, and Stop reports the end. Enabling
 * resolves the mixer group and attaches, disabling stops and detaches. Without a current module
 * the settings still work, but no play begins.
 */
#include "engine/audio/audio_source.h"

#include <cmath>
#include <limits>

#include "engine/audio/audio_module.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"

namespace engine {

namespace {
// Callers pass the current value as fallback, so a NaN or infinity leaves the setting unchanged
// and the clamps that follow see finite input.
float Finite(float v, float fallback, const char* what) {
  if (std::isfinite(v)) return v;
  Log::Warning(Str("AudioSource: ", what, " ", v, " is not a number; kept ", fallback));
  return fallback;
}
}  // namespace

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  Stop();
  clip_ = std::move(clip);
}

// The clip's samples may still be made: the mixer fetches them when it needs them.
void AudioSource::SetClip(const std::string& name) { SetClip(AudioClips::Promise(name)); }

const std::string& AudioSource::clipName() const {
  static const std::string none;
  return clip_ ? clip_->name : none;
}

void AudioSource::SetVolume(float volume) { volume_ = Mathf::Clamp01(Finite(volume, volume_, "volume")); }

void AudioSource::SetPitch(float pitch) { pitch_ = Mathf::Clamp(Finite(pitch, pitch_, "pitch"), 0.0f, 3.0f); }

void AudioSource::SetOutput(const std::string& group) {
  output_ = group;
  // Without a module the index stays at Master until OnEnable resolves output_ again.
  group_ = 0;
  if (AudioModule* m = AudioModule::Current()) ResolveGroup(*m);
}

void AudioSource::ResolveGroup(AudioModule& module) {
  group_ = module.mixer().FindGroup(output_);
  if (group_ < 0) {
    Log::Error("AudioSource on '" + gameObject().name() + "': no mixer group '" + output_ + "'; it plays into Master");
    group_ = AudioMixer::kMaster;
  }
}

void AudioSource::SetDistances(float minDistance, float maxDistance) {
  // The minimum is settled first because it bounds the maximum: SetDistances(10, 5) stores 10 and
  // 10.001.
  minDistance_ = std::max(0.0f, Finite(minDistance, minDistance_, "minimum distance"));
  maxDistance_ = std::max(minDistance_ + 0.001f, Finite(maxDistance, maxDistance_, "maximum distance"));
}

float AudioSource::RollOffGain(float distance) const {
  if (rollOff_ == AudioRollOff::None) return 1;
  if (distance <= minDistance_) return 1;
  // With distances 10 and 20, a listener 15 away gets 1 - 5 / 10 = 0.5; past 20 the value turns
  // negative and clamps to 0.
  return Mathf::Clamp01(1 - (distance - minDistance_) / (maxDistance_ - minDistance_));
}

void AudioSource::Play() { PlayDelayed(0); }

void AudioSource::PlayDelayed(float delaySeconds) {
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource on '" + gameObject().name() + "' cannot play while disabled or inactive");
    return;
  }
  // Ends a running play first, so the module gets OnEnded for it before OnPlay for the new one.
  Stop();
  if (!clip_) return;
  // The negated test also catches NaN, which would pass a plain "<= 0" check.
  if (!(delaySeconds > 0) || !std::isfinite(delaySeconds)) delaySeconds = 0;
  Begin(delaySeconds);
}

void AudioSource::Begin(float delaySeconds) {
  AudioModule* module = AudioModule::Current();
  if (!module) return;  // no audio in this engine: nothing can sound
  mixRate_ = module->sampleRate();
  playing_ = true;
  started_ = false;
  position_ = 0;
  startDelay_ = delaySeconds;
  // Half a second at 44100 Hz becomes 22050 frames.
  delayFrames_ = static_cast<int64_t>(std::llround(static_cast<double>(delaySeconds) * mixRate_));
  lastGain_ = -1;
  playId_ = module->OnPlay(*this);
}

void AudioSource::Stop() {
  if (!playing_) return;
  // Cleared before the callback, so a Stop made from within OnEnded returns at once.
  playing_ = false;
  if (AudioModule* m = AudioModule::Current()) m->OnEnded(*this);
}

float AudioSource::delayRemaining() const {
  return isDelayed() ? static_cast<float>(static_cast<double>(delayFrames_) / mixRate_) : 0.0f;
}

float AudioSource::time() const {
  return clip_ && clip_->sampleRate > 0 ? static_cast<float>(position_ / clip_->sampleRate) : 0.0f;
}

float AudioSource::remainingSeconds() const {
  if (!playing_) return 0;
  if (loop_ || pitch_ <= 0) return std::numeric_limits<float>::infinity();
  // The delay does not scale with pitch: 1 s of delay and 4 s of clip at pitch 2 leave 3 s.
  return delayRemaining() + std::max(0.0f, clipLength() - time()) / pitch_;
}

void AudioSource::OnEnable() {
  if (AudioModule* m = AudioModule::Current()) {
    ResolveGroup(*m);
    m->Attach(this);
  }
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
  // Stops while still attached, so OnEnded reaches the module before Detach.
  Stop();
  if (AudioModule* m = AudioModule::Current()) m->Detach(this);
}

void AudioSource::OnDestroy() {
  if (AudioModule* m = AudioModule::Current()) m->Detach(this);
}

float AudioListener::volume() {
  AudioModule* m = AudioModule::Current();
  return m ? m->listenerVolume() : 1.0f;
}

void AudioListener::SetVolume(float volume) {
  if (AudioModule* m = AudioModule::Current()) m->SetListenerVolume(volume);
}

void AudioListener::OnEnable() {
  if (AudioModule* m = AudioModule::Current()) m->Attach(this);
}

void AudioListener::OnDisable() {
  if (AudioModule* m = AudioModule::Current()) m->Detach(this);
}

}  // namespace engine
