// The audio module: our mixer over an output device. Every frame, in the render step, it
// mixes the frames the device wants: each playing source into its group's bus at its
// volume and roll-off, each bus at its group's gain, the sum at the listener volume.
// Mixing before the frame's deferred destroys means a sound whose object goes at time T
// has been heard up to T.
//
// What played is recorded (clip, group, object, place, when it was asked for, when its
// first sample was mixed and when it ended) and the last block's levels are kept per
// group, so tests and tools can check what a player would have heard. Headless runs
// play into a SilentAudioDevice that follows the engine's real time and wants no
// samples: sources start, loop and end on the same clock, but no sample is mixed (and
// no clip made) unless a test asks for them (SetMixingSamples, StartCapture).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"
#include "engine/core/math.h"
#include "engine/engine.h"
#include "engine/scene/object.h"

namespace engine {

class AudioSource;
class AudioListener;

struct AudioPlayRecord {
  uint64_t id = 0;
  std::string clip;
  std::string group;
  std::string object;     // name of the source's object
  Vec3 position;          // where the source was when it was played
  float volume = 1, pitch = 1, delay = 0;
  bool loop = false;
  double requestTime = 0;  // the engine's real time of the Play call
  double startTime = -1;   // mixer time of its first sample; -1 before it starts
  double endTime = -1;     // mixer time it ended or was stopped; -1 while it plays
  bool started() const { return startTime >= 0; }
  bool ended() const { return endTime >= 0; }
};

struct AudioLevel {
  float peak = 0;  // largest absolute sample of the last mixed block
  float rms = 0;
};

class AudioModule final : public EngineModule {
 public:
  static constexpr size_t kMaxRecords = 4096;

  // nullptr: the device for this run (see OpenDeviceForRun).
  explicit AudioModule(std::unique_ptr<AudioDevice> device = nullptr);
  ~AudioModule() override;

  // The module of the current engine, or nullptr.
  static AudioModule* Current();
  // The SDL device when this process shows a window (SDL video is up), else the silent
  // one. An SDL device that cannot open logs a warning and gives the silent one.
  static std::unique_ptr<AudioDevice> OpenDeviceForRun();

  void SetDevice(std::unique_ptr<AudioDevice> device);
  AudioDevice& device() { return *device_; }
  AudioMixer& mixer() { return mixer_; }
  const AudioMixer& mixer() const { return mixer_; }

  float listenerVolume() const { return listenerVolume_; }
  void SetListenerVolume(float volume);  // clamped to 0..1
  // Where positional sound is heard: the first enabled listener, else the world origin.
  Vec3 ListenerPosition() const;

  // Seconds of sound mixed so far.
  double time() const;
  int sampleRate() const { return rate_; }
  // Mixes the given number of frames now and hands them to the device.
  void Mix(int64_t frames);
  // Mixes samples for a device that wants none (levels and captures need them).
  void SetMixingSamples(bool on) { mixingAsked_ = on; }
  bool mixingSamples() const { return mixingAsked_ || capturing_ || device_->wantsSamples(); }

  const std::deque<AudioPlayRecord>& plays() const { return records_; }
  // The record of a play id, or nullptr once it has been dropped (the oldest go first).
  const AudioPlayRecord* FindPlay(uint64_t id) const;
  std::vector<const AudioPlayRecord*> PlaysOf(std::string_view clip) const;
  void ClearPlays() { records_.clear(); }

  // Levels of the last mixed block: of one group's contribution, and of the output.
  AudioLevel groupLevel(std::string_view group) const;
  AudioLevel masterLevel() const { return master_; }
  // Keeps the mixed output (up to maxSeconds) for inspection.
  void StartCapture(double maxSeconds);
  const std::vector<float>& captured() const { return capture_; }
  void StopCapture() { capturing_ = false; }

  int playingCount() const;

  void OnRender() override;
  void OnShutdown() override;

 private:
  friend class AudioSource;
  friend class AudioListener;
  uint64_t OnPlay(AudioSource& source);
  void OnEnded(AudioSource& source);
  void Attach(AudioSource* source);
  void Detach(AudioSource* source);
  void Attach(AudioListener* listener);
  void Detach(AudioListener* listener);
  AudioPlayRecord* Record(uint64_t id);
  void MixBlock(int frames);
  void MixVoice(AudioSource& s, float* bus, int frames, Vec3 listener);
  // A block without samples: every voice's delay, position, start and end move on as a
  // mix would move them.
  void AdvanceBlock(int frames);
  void AdvanceVoice(AudioSource& s, int frames, Vec3 listener);
  // The part of a voice's block before its first sample (its delay, its start record);
  // false when the block ends first. Shared by mixing and advancing.
  bool BeginVoiceBlock(AudioSource& s, int frames, int& first);
  void EndVoice(AudioSource& s, int frame);
  // Trades a promised clip for the made one; false while it is still being made.
  bool HasSamples(AudioSource& s);

  std::unique_ptr<AudioDevice> device_;
  AudioMixer mixer_;
  int rate_ = 44100;
  int64_t mixedFrames_ = 0;
  float listenerVolume_ = 1;
  bool shutDown_ = false;

  std::vector<Handle<AudioSource>> sources_;
  std::vector<Handle<AudioListener>> listeners_;
  std::deque<AudioPlayRecord> records_;
  uint64_t nextPlayId_ = 1;

  std::vector<std::vector<float>> buses_;
  std::vector<float> groupGains_;  // last block's, for smooth changes
  std::vector<AudioLevel> groupLevels_;
  std::vector<float> out_;
  AudioLevel master_;
  bool capturing_ = false;
  bool mixingAsked_ = false;
  size_t captureLimit_ = 0;
  std::vector<float> capture_;
};

}  // namespace engine
