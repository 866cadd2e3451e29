#include "engine/audio/audio_device.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// How far ahead of playback the SDL queue is kept: enough to ride out a slow frame,
// short enough that a shot is heard with its flash.
constexpr double kQueueAheadSeconds = 0.07;
}  // namespace

int64_t SilentAudioDevice::FramesWanted(double realTime) {
  int64_t due = static_cast<int64_t>(std::floor(std::max(0.0, realTime) * rate_ + 1e-6));
  return std::max<int64_t>(0, due - submitted_);
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(int sampleRate, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("cannot start SDL audio: ") + SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts our mono float stream to whatever the card takes.
  SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) {
    error = std::string("cannot open an audio device: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(id, 0);
  return std::unique_ptr<SdlAudioDevice>(new SdlAudioDevice(id, sampleRate));
}

SdlAudioDevice::~SdlAudioDevice() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int64_t SdlAudioDevice::FramesWanted(double) {
  int64_t queued = static_cast<int64_t>(SDL_GetQueuedAudioSize(device_) / sizeof(float));
  int64_t target = static_cast<int64_t>(kQueueAheadSeconds * rate_);
  return std::max<int64_t>(0, target - queued);
}

void SdlAudioDevice::Submit(const float* samples, int64_t frames) {
  if (frames > 0) SDL_QueueAudio(device_, samples, static_cast<Uint32>(frames * sizeof(float)));
}

}  // namespace engine
