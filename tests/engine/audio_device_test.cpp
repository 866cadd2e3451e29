// Choosing the output device: silent for headless runs, SDL in a window, and silent with
// a warning when a windowed run finds no sound device.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_module.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

// Brings SDL video up on its dummy driver (as a windowed run has it, without a screen)
// with the given audio driver, and takes it down again.
class SdlVideoUp {
 public:
  explicit SdlVideoUp(const char* audioDriver) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", audioDriver, 1);
    ok = SDL_Init(SDL_INIT_VIDEO) == 0;
  }
  ~SdlVideoUp() {
    SDL_Quit();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("SDL_AUDIODRIVER");
  }
  bool ok;
};

}  // namespace

TEST(AudioDeviceTest, HeadlessRunsGetTheSilentDeviceThatFollowsRealTime) {
  ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
  auto device = AudioModule::OpenDeviceForRun();
  EXPECT_STREQ(device->name(), "silent");
  SilentAudioDevice silent(44100);
  EXPECT_EQ(silent.FramesWanted(0.5), 22050);
  silent.Submit(nullptr, 22050);
  EXPECT_EQ(silent.FramesWanted(0.5), 0);
  EXPECT_EQ(silent.FramesWanted(1.0), 22050);
  EXPECT_EQ(silent.FramesWanted(-3), 0);
}

TEST(AudioDeviceTest, AWindowWithoutASoundDeviceFallsBackToSilenceWithAWarning) {
  SdlVideoUp sdl("no_such_audio_driver");
  ASSERT_TRUE(sdl.ok) << SDL_GetError();
  LogCapture log;
  Log::SetStderr(false);
  auto device = AudioModule::OpenDeviceForRun();
  Log::SetStderr(true);
  EXPECT_STREQ(device->name(), "silent");
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no sound:"));
}

TEST(AudioDeviceTest, TheSdlDeviceQueuesALittleAheadOfPlayback) {
  SdlVideoUp sdl("dummy");
  ASSERT_TRUE(sdl.ok) << SDL_GetError();
  std::string error;
  auto device = SdlAudioDevice::Open(44100, error);
  if (!device) GTEST_SKIP() << "SDL has no dummy audio driver here: " << error;
  int64_t wanted = device->FramesWanted(0);
  EXPECT_GT(wanted, 0);
  EXPECT_LT(wanted, 44100);
  std::vector<float> block(static_cast<size_t>(wanted), 0.0f);
  device->Submit(block.data(), wanted);
  EXPECT_LT(device->FramesWanted(0), wanted);
}
