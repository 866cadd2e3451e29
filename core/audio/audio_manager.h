// The device-level sound switch and the mixer volumes. This is the part the profile's
// start-up needs; the mixer side comes with the audio work.
#pragma once

class AudioManager {
 public:
  // A missing "audioOn" preference counts as on.
  static bool IsSoundOn();
  static void SetSoundOn();
  static void SetSoundOff();
};
