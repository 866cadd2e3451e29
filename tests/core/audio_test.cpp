// The sound table, the mixer volumes and the music channels.
#include <gtest/gtest.h>

#include "core/audio/audio_manager.h"
#include "core/audio/audio_map.h"
#include "core/audio/music_manager.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_module.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/storage/preferences.h"
#include "tests/support/harness.h"

using testing_support::TestGame;

namespace {

// If the mixer does not fill in the value, the 999 comes back and fails the comparison, where a
// start of 0 could pass for full volume.
float MixerValue(const char* name) {
  float v = 999;
  engine::AudioModule::Current()->mixer().GetFloat(name, v);
  return v;
}

// An empty component, there only to give routines something to run on.
struct Host : engine::Component {};

class AudioGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = engine::GameObject::Create("host")->AddComponent<Host>();
  }
  Host* host = nullptr;
  TestGame game;
  // Each entry holds the gameplay draws of one run and then one draw from the presentation stream.
  std::vector<std::pair<std::vector<int>, int>> runs;
};

TEST_F(AudioGameTest, TheShippedTableNamesEverySound) {
  for (auto& p : game.content().problems())
    if (p.file == AudioMap::kFile) ADD_FAILURE() << p.ToString();
  for (auto name : AudioMap::SoundNames()) EXPECT_NE(AudioMap::instance().Item(name), nullptr) << name;
}

TEST_F(AudioGameTest, UnknownNamesPlayNothing) {
  // The capture is set up before the failing lookups so that it sees their warning. Stderr is off
  // just around them, because the warning is expected.
  engine::LogCapture capture;
  engine::Log::SetStderr(false);
  EXPECT_EQ(AudioMap::instance().Item("noSuchSound"), nullptr);
  EXPECT_EQ(AudioMap::PlayClipAt("noSuchSound", {0, 0, 0}, "Effects"), nullptr);
  engine::Log::SetStderr(true);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "CLIP NULL"));
}

TEST_F(AudioGameTest, ACosmeticSoundPickDoesNotMoveTheGameplaySequence) {
  // Two runs from one seed: the second plays a sound of two variants between gameplay
  // draws. The variant picks come from the presentation stream, so the gameplay draws
  // (chest rolls, spawns) come out the same.
  ASSERT_GT(AudioMap::instance().List("playerTankFiring")->size(), 1u);
  // Results go to the runs member because an ASSERT inside the lambda needs a void return. It
  // leaves the lambda alone, not the test, so the size check after both calls catches a run that
  // stopped early.
  auto run = [&](bool withSounds) {
    engine::Random::Seed(77);
    std::vector<int> gameplay;
    for (int i = 0; i < 6; ++i) {
      if (withSounds) {
        ASSERT_NE(AudioMap::PlayClipAt("playerTankFiring", {0, 0, 0}, "Effects"), nullptr);
      }
      gameplay.push_back(engine::Random::Gameplay().Range(0, 1 << 30));
    }
    // One draw at the end shows how far the presentation stream has moved: after no picks in the
    // silent run, after six in the other.
    runs.push_back({gameplay, engine::Random::Presentation().Range(0, 1 << 30)});
  };
  run(false);
  run(true);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].first, runs[1].first);
  EXPECT_NE(runs[0].second, runs[1].second) << "the sounds drew from the presentation stream";
}

TEST_F(AudioGameTest, ASoundObjectLivesForItsDelayPlusItsLength) {
  engine::AudioSource* s = AudioMap::PlayClipAt("promotion", {3, 4, 0}, "UI", 0.5f);
  ASSERT_NE(s, nullptr);
  // The handle turns false once the object is destroyed, so it can be tested after the end, when
  // the plain source pointer must no longer be used.
  engine::Handle<engine::GameObject> obj(&s->gameObject());
  float length = s->clipLength();
  ASSERT_GT(length, 0.1f);
  EXPECT_EQ(obj->name(), "promotion");
  // Stops 0.05 s before the end, delay included; the next 0.1 s goes 0.05 s past it.
  game.RunSeconds(0.5 + length - 0.05);
  EXPECT_TRUE(obj) << "still playing the end of the clip";
  game.RunSeconds(0.1);
  EXPECT_FALSE(obj);
}

TEST_F(AudioGameTest, MusicFadeRunsInRealTimeButTheJingleWaitsForGameTime) {
  // With game time stopped, a fade that finishes can only have used real time.
  engine::Time::SetTimeScale(0);
  host->StartRoutine(AudioManager::FadeMusicTo(-30, 0.5f));
  game.RunSeconds(0.55);
  EXPECT_FLOAT_EQ(MixerValue("MusicVolume"), -30);
  // Takes the music back from -30 to 0, so the jingle starts from full volume and the last check
  // is not about the earlier fade.
  AudioManager::SetMusicTo(0);
  engine::RoutineHandle jingle = host->StartRoutine(AudioManager::FadeMusicForSound("promotion"));
  game.RunSeconds(10);
  EXPECT_TRUE(jingle.IsRunning()) << "the jingle's wait is game time";
  // The effects are already turned down although game time stands still; only the wait for the
  // jingle holds up their return to 0.
  EXPECT_FLOAT_EQ(MixerValue("EffectsVolume"), -20);
  engine::Time::SetTimeScale(1);
  game.RunSeconds(10);
  EXPECT_FALSE(jingle.IsRunning());
  EXPECT_FLOAT_EQ(MixerValue("EffectsVolume"), 0);
  EXPECT_FLOAT_EQ(MixerValue("MusicVolume"), 0);
}

TEST_F(AudioGameTest, SoundSwitch) {
  EXPECT_TRUE(AudioManager::IsSoundOn()) << "a fresh device has sound";
  AudioManager::ToggleSound();
  EXPECT_FALSE(AudioManager::IsSoundOn());
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0);
  AudioManager::ToggleSound();
  // Two toggles end where a fresh device starts, but now the choice is also stored.
  EXPECT_EQ(engine::Prefs::GetInt("audioOn"), 1);
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1);
}

class MusicTest : public AudioGameTest {
 protected:
  void SetUp() override {
    AudioGameTest::SetUp();
    music = engine::GameObject::Create("music")->AddComponent<MusicManager>();
  }
  // The volume the source is playing at now, as opposed to the channel's own volume field, which
  // is the level a finished fade-in reaches.
  float Volume(MusicManager::MusicSource& ch) { return ch.source->volume(); }
  MusicManager* music = nullptr;
};

TEST_F(MusicTest, ChannelsStartSilentAndASecondManagerGivesWay) {
  EXPECT_FLOAT_EQ(Volume(MusicManager::menuSource), 0);
  EXPECT_FALSE(MusicManager::gameSource.source->isPlaying());
  engine::Handle<engine::GameObject> second(engine::GameObject::Create("second"));
  second->AddComponent<MusicManager>();
  game.RunFrames(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(MusicManager::instance.Get(), music);
}

TEST_F(MusicTest, CrossFadesEndAtTheNewestTargets) {
  // The channels are static members of MusicManager, so the tests reach them without going through
  // the object made in SetUp.
  MusicManager::CrossFadeToGame(3, true);
  game.RunSeconds(3.1);
  EXPECT_NEAR(Volume(MusicManager::gameSource), MusicManager::gameSource.volume, 1e-5);
  EXPECT_FALSE(MusicManager::menuSource.source->isPlaying());
  MusicManager::CrossFadeToMenu(3, true);
  game.RunSeconds(1);
  MusicManager::CrossFadeToMenu(3, true);  // interrupts both channels' fades
  // Counted from the second call: 3.1 s covers its full 3 s, and the first fade, cut off after 1
  // s, must not leave its own end values behind.
  game.RunSeconds(3.1);
  EXPECT_NEAR(Volume(MusicManager::menuSource), MusicManager::menuSource.volume, 1e-5);
  EXPECT_FLOAT_EQ(Volume(MusicManager::gameSource), 0);
  EXPECT_FALSE(MusicManager::gameSource.source->isPlaying());
  EXPECT_TRUE(MusicManager::menuSource.source->isPlaying());
  // A finished channel is never snapped by another channel's interrupted fade.
  MusicManager::FadeOut(MusicManager::gameSource, 3, true);
  game.RunSeconds(0.5);
  MusicManager::FadeOut(MusicManager::gameSource, 3, true);
  game.RunSeconds(3.1);
  EXPECT_NEAR(Volume(MusicManager::menuSource), MusicManager::menuSource.volume, 1e-5);
}

TEST_F(MusicTest, BossEndMusicHandsBackToTheBattleMusicInRealTime) {
  MusicManager::CrossFadeToGame(3, true);
  MusicManager::SetToBossMusic();
  EXPECT_EQ(MusicManager::gameSource.source->clip()->name, "music_boss");
  // The routine puts on the end clip without looping, which is why the loop flag is checked before
  // any time has passed.
  engine::RoutineHandle h = MusicManager::StartBossEndMusicRoutine();
  float length = engine::AudioClips::Get("music_boss_end")->length();
  EXPECT_FALSE(MusicManager::gameSource.source->loop());
  engine::Time::SetTimeScale(0);  // paused in between
  // Game time is stopped, so only a wait in real time can end within the clip's length plus 0.05
  // s.
  game.RunSeconds(length + 0.05);
  EXPECT_FALSE(h.IsRunning());
  EXPECT_EQ(MusicManager::gameSource.source->clip()->name, "music_battle");
  EXPECT_TRUE(MusicManager::gameSource.source->loop());
  // The time scale is global, not part of the fixture, so it is set back to 1.
  engine::Time::SetTimeScale(1);
}

}  // namespace
