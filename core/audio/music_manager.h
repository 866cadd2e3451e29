// The music player: a menu channel and a battle channel with timed cross-fades, the boss
// music, and the boss-end jingle that hands back to the battle music. One object that
// lives for the whole run (it sits in the start scene).
#pragma once

#include <string>

#include "core/startup/manager.h"
#include "engine/audio/audio_source.h"

class MusicManager : public Manager<MusicManager> {
 public:
  struct MusicSource {
    engine::Handle<engine::AudioSource> source;
    float volume = 1;  // the channel's full volume
    engine::RoutineHandle fadeRoutine;
    // The channel's most recent fade: where it started and where it ends.
    float fadeFrom = 0;
    float fadeTo = 0;
  };

  static MusicSource menuSource;
  static MusicSource gameSource;

  std::string gameMusic = "music_battle";
  std::string bossMusic = "music_boss";
  std::string bossEndMusic = "music_boss_end";
  float menuVolume = 0.6f;  // full volumes of the two channels
  float gameVolume = 0.6f;
  std::string menuMusic = "music_menu";

  static void CrossFadeToGame(float time, bool stop);
  static void CrossFadeToMenu(float time, bool stop);
  static void FadeOut(MusicSource& source, float time, bool stop);
  static void FadeIn(MusicSource& source, float time);
  static void SetToBossMusic();
  static void SetToBossEndMusic();
  static engine::RoutineHandle StartBossEndMusicRoutine();
  static void Play(MusicSource& source);
  static void Stop(MusicSource& source);

  static void Register();

 protected:
  void OnEnable() override;

 private:
  static engine::Routine FadeRoutine(MusicSource* source, float fromVolume, float toVolume, float totalTime, bool stop);
  static engine::Routine BossEndRoutine();
  static engine::RoutineHandle StartFade(MusicSource& source, float from, float to, float time, bool stop);
};
