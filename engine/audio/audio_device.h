// Where mixed sound goes. The mixer asks the device how many frames it wants and hands
// it that many mono float samples, all on the main thread, once a frame.
//
// SilentAudioDevice keeps time with the engine's real time and wants no samples:
// headless runs, tests and machines without a sound card keep every source's time as
// the game would without mixing a sample, unless a test asks for them.
// SdlAudioDevice queues the samples on an SDL2 audio device a little ahead of playback.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual const char* name() const = 0;
  virtual int sampleRate() const = 0;
  // Frames to mix now, given the engine's real time in seconds.
  virtual int64_t FramesWanted(double realTime) = 0;
  // False for a device that throws the samples away: it is handed no samples (nullptr)
  // unless someone asked the module for them.
  virtual bool wantsSamples() const { return true; }
  virtual void Submit(const float* samples, int64_t frames) = 0;
};

class SilentAudioDevice final : public AudioDevice {
 public:
  explicit SilentAudioDevice(int sampleRate = 44100) : rate_(sampleRate) {}
  const char* name() const override { return "silent"; }
  int sampleRate() const override { return rate_; }
  int64_t FramesWanted(double realTime) override;
  bool wantsSamples() const override { return false; }
  void Submit(const float*, int64_t frames) override { submitted_ += frames; }
  int64_t submitted() const { return submitted_; }
  // Continues a clock that another device kept so far (when devices are swapped).
  void ContinueFrom(int64_t frames) { submitted_ = frames; }

 private:
  int rate_;
  int64_t submitted_ = 0;
};

class SdlAudioDevice final : public AudioDevice {
 public:
  // Opens the default output; on failure (no sound card, no driver) returns nullptr and
  // says why in error.
  static std::unique_ptr<SdlAudioDevice> Open(int sampleRate, std::string& error);
  ~SdlAudioDevice() override;
  const char* name() const override { return "sdl"; }
  int sampleRate() const override { return rate_; }
  int64_t FramesWanted(double realTime) override;
  void Submit(const float* samples, int64_t frames) override;

 private:
  SdlAudioDevice(uint32_t device, int rate) : device_(device), rate_(rate) {}
  uint32_t device_;
  int rate_;
};

}  // namespace engine
