// Sound on scene objects. An AudioSource plays one clip at its object's position into a
// mixer group; the AudioListener (usually on the camera) is where positional sound is
// heard from, and holds the master volume.
//
// Timing: playback, start delays and clip positions run on the mixer's clock, which is
// real time: a paused game (time scale 0) still plays its sounds to the end.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/scene/component.h"

namespace engine {

class AudioModule;

// How a positional source fades with its distance from the listener.
enum class AudioRollOff {
  None,    // the same everywhere (interface sounds, music)
  Linear,  // full up to minDistance, falling in a straight line to silence at maxDistance
};

class AudioSource final : public Component {
 public:
  // Changing the clip stops the source.
  void SetClip(std::shared_ptr<const AudioClip> clip);
  // By name from AudioClips (at once: the samples come when the mixer needs them); an
  // unknown name logs an error and sets a silent clip.
  void SetClip(const std::string& name);
  const std::shared_ptr<const AudioClip>& clip() const { return clip_; }
  const std::string& clipName() const;

  float volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to 0..1
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);    // clamped to 0..3; 1 is the recorded speed
  bool loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool playOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool on) { playOnAwake_ = on; }

  // The mixer group it plays into ("Master" by default). An unknown group logs an error
  // and the source plays into Master.
  const std::string& output() const { return output_; }
  void SetOutput(const std::string& group);

  AudioRollOff rollOff() const { return rollOff_; }
  void SetRollOff(AudioRollOff mode) { rollOff_ = mode; }
  float minDistance() const { return minDistance_; }
  float maxDistance() const { return maxDistance_; }
  // Distances in world units; max is kept above min.
  void SetDistances(float minDistance, float maxDistance);
  // The roll-off gain at a distance from the listener (1 without roll-off).
  float RollOffGain(float distance) const;

  // Starts from the beginning of the clip, now or after a delay of mixer (real) time.
  // A source that is disabled or on an inactive object logs a warning and stays quiet;
  // a source without a clip stays quiet.
  void Play();
  void PlayDelayed(float delaySeconds);
  void Stop();

  // True from Play until the clip ends or Stop, including the start delay.
  bool isPlaying() const { return playing_; }
  // True while the start delay runs.
  bool isDelayed() const { return playing_ && delayFrames_ > 0; }
  // The delay given to the last Play (0 for Play), and what is left of it.
  float startDelay() const { return startDelay_; }
  float delayRemaining() const;
  // The clip's length in seconds at pitch 1 (0 without a clip).
  float clipLength() const { return clip_ ? clip_->length() : 0.0f; }
  // Playback position in the clip, in seconds.
  float time() const;
  // Seconds until it ends by itself at the current pitch: what is left of the delay and
  // of the clip. 0 when it is not playing; infinite when it loops or its pitch is 0.
  float remainingSeconds() const;
  // Id of the last Play in the module's play records (0 before any).
  uint64_t playId() const { return playId_; }

  static void Register();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioModule;
  void Begin(float delaySeconds);
  void ResolveGroup(AudioModule& module);

  std::shared_ptr<const AudioClip> clip_;
  float volume_ = 1;
  float pitch_ = 1;
  bool loop_ = false;
  bool playOnAwake_ = false;
  std::string output_ = "Master";
  int group_ = 0;
  AudioRollOff rollOff_ = AudioRollOff::None;
  float minDistance_ = 1, maxDistance_ = 500;

  // Voice state, advanced by the module as it mixes.
  bool playing_ = false;
  bool started_ = false;     // the first sample has been mixed
  double position_ = 0;      // in clip frames
  int64_t delayFrames_ = 0;  // mixer frames before the first sample
  float startDelay_ = 0;
  int mixRate_ = 44100;
  float lastGain_ = -1;      // gain of the last mixed block, for smooth changes
  uint64_t playId_ = 0;
};

class AudioListener final : public Component {
 public:
  // The master volume (0..1) of the running engine's audio; every group is scaled by it.
  static float volume();
  static void SetVolume(float volume);

  static void Register();

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
