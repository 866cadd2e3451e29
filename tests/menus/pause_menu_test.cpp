// The pause menu over a running adventure battle, as a player uses it: the back key
// opens and closes it, it holds the game still and silent whatever else sets the time
// scale, its sound toggle is stored, and its way back ends in the main menu with the
// menu music.
#include "battle/hud/game_menu.h"
#include "core/audio/audio_manager.h"
#include "core/audio/music_manager.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/storage/preferences.h"
#include "menus/pause/pause_menu.h"
#include "services/analytics/tank_analytics.h"
#include "tests/menus/loading_test_support.h"

namespace {

using namespace loading_test;

constexpr const char* kPanel = "Menu/MenuCanvas/Container/PauseMenu/Panel/";

// The battle is started in SetUp, so each test body begins inside a running adventure and only has
// to press the back key to reach the pause menu.
class PauseMenuTest : public LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    // A fatal failure while starting the battle ends SetUp here, and googletest then skips the
    // test body instead of running it without a battle.
    ASSERT_NO_FATAL_FAILURE(PlayAdventureFromTheMenu());
  }
  // Press and release are queued in separate frames, so the game sees the key go down in one frame
  // and up in the next. A second call therefore counts as a new press.
  void PressKey(engine::Key key) {
    engine::InputModule::Current()->QueueKey(key, true);
    game.RunFrames(1);
    engine::InputModule::Current()->QueueKey(key, false);
    game.RunFrames(1);
  }
  // The instance is tested first because it can be unset, and an existing but inactive menu does
  // not count as paused.
  static bool Paused() { return PauseMenu::instance && PauseMenu::instance->isActiveAndEnabled(); }
  static float Db(const char* parameter) {
    float db = 0;
    engine::AudioModule::Current()->mixer().GetFloat(parameter, db);
    return db;
  }
};

TEST_F(PauseMenuTest, TheBackKeyPausesAndResumesAndTheGameStaysFrozenWhateverSetsTheTimeScale) {
  PressKey(engine::Key::Escape);
  ASSERT_TRUE(Paused());
  EXPECT_EQ(MenuController::TopMenu(), PauseMenu::instance.Get());
  // Each pass overwrites the time scale, then gives the game one frame to force it back to 0.
  for (float other : {1.0f, 0.5f, 2.0f}) {
    engine::Time::SetTimeScale(other);  // a slow-motion effect, a popup that unfreezes time
    game.RunFrames(1);
    EXPECT_EQ(engine::Time::timeScale(), 0) << "set to " << other << " while paused";
    EXPECT_EQ(Db("EngineVolume"), PauseMenu::kSilentDb);
    EXPECT_EQ(Db("EffectsVolume"), PauseMenu::kSilentDb);
  }
  // The comparison is exact: with the time scale held at 0, a second of frames must not add even a
  // rounding error to the position.
  float x = TankGame::instance->playerTankContainer->transform().position().x;
  game.RunSeconds(1);
  EXPECT_EQ(TankGame::instance->playerTankContainer->transform().position().x, x) << "nothing moves";

  PressKey(engine::Key::Escape);
  EXPECT_FALSE(Paused());
  // The loop last set the scale to 2, so resuming has to restore normal speed rather than the
  // value set during the pause.
  EXPECT_EQ(engine::Time::timeScale(), 1);
  EXPECT_EQ(Db("EngineVolume"), 0);
  EXPECT_EQ(Db("EffectsVolume"), 0);
  EXPECT_TRUE(TankGame::Running) << "resume goes back to the battle where it stood";
  EXPECT_EQ(MenuController::TopMenu(), GameMenu::instance.Get());
}

TEST_F(PauseMenuTest, TheSoundToggleIsStoredAndItsPictureFollowsFromTheNextFrame) {
  PressKey(engine::Key::Escape);
  ASSERT_TRUE(Paused());
  // The sprite is looked up anew on each call, so every check reads the picture shown at that
  // moment.
  auto icon = [&] { return ui.Find(std::string(kPanel) + "Sound/Icon")->GetComponent<engine::UiImage>()->sprite()->name; };
  EXPECT_EQ(icon(), "icon_sound_on");
  struct Step {
    int stored;
    const char* picture;
  };
  for (const Step& s : {Step{0, "icon_sound_off"}, Step{1, "icon_sound_on"}, Step{0, "icon_sound_off"}}) {
    ASSERT_TRUE(ui.Press(std::string(kPanel) + "Sound"));
    // The default of -1 matches neither expected value, so a setting that was never stored fails
    // the check.
    EXPECT_EQ(engine::Prefs::GetInt("audioOn", -1), s.stored);
    EXPECT_EQ(AudioManager::IsSoundOn(), s.stored == 1);
    EXPECT_EQ(icon(), s.picture);
  }
  // Three presses from on end at off, so the sound is switched back on before the test ends.
  AudioManager::SetSoundOn();
}

TEST_F(PauseMenuTest, BackToTheMenuEndsTheBattleAndReachesTheMainMenuWithTheMenuMusic) {
  // The first pass resigns from the battle SetUp started; the second starts its own from the main
  // menu where the first ended.
  for (bool firstTime : {false, true}) {
    SCOPED_TRACE(firstTime);
    if (firstTime) { ASSERT_NO_FATAL_FAILURE(PlayAdventureFromTheMenu()); }
    PlayerDataManager::IsFirstTimeUser = firstTime;
    // Events from starting the battle or from the previous pass must not enter this pass's count.
    TankAnalytics::recorded.clear();
    PressKey(engine::Key::Escape);
    ASSERT_TRUE(Paused());
    ASSERT_TRUE(ui.Press(std::string(kPanel) + "Resign"));
    EXPECT_FALSE(TankGame::Running);
    EXPECT_FALSE(Paused());
    EXPECT_FALSE(GameMenu::instance && GameMenu::instance->isActiveAndEnabled()) << "the HUD goes with it";
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_EQ(PlayerDataManager::SelectedGameMode, GameMode::Adventure);
    // Counting instead of searching also catches an event recorded twice: a first-time user gives
    // exactly one, anyone else none.
    size_t resigned = std::count_if(TankAnalytics::recorded.begin(), TankAnalytics::recorded.end(), [](const auto& e) {
      return e.name == "FirstTime" && e.Get("Progress") == "ResignedToMain";
    });
    EXPECT_EQ(resigned, firstTime ? 1u : 0u);
    ASSERT_TRUE(game.RunUntil([] { return InMainMenu() && !TankGame::instance; }, 600));
    // The music fade needs time to finish before its level is compared with its target.
    game.RunSeconds(3.5);
    EXPECT_TRUE(MusicManager::menuSource.source && MusicManager::menuSource.source->isPlaying());
    EXPECT_EQ(MusicManager::menuSource.fadeTo, MusicManager::menuSource.volume) << "the menu track faded in";
    EXPECT_FALSE(MusicManager::gameSource.source && MusicManager::gameSource.source->isPlaying())
        << "the battle track stopped";
  }
  // The flag is static and outlives the fixture, and the last pass left it true.
  PlayerDataManager::IsFirstTimeUser = false;
}

}  // namespace
