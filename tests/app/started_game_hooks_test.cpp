// Hooks of the game as started (StartGame, then the start routine up to the main menu):
// the catalogue's current level, the short time texts' words, the screen's aspect
// ratio, the menu stack's UI camera under the currency flights, the menu music, and the
// screens that stop the flights.
#include <gtest/gtest.h>

#include "app/game_setup.h"
#include "core/audio/music_manager.h"
#include "core/catalogue/variables.h"
#include "core/currency/animated_currency_controller.h"
#include "core/helpers/extensions.h"
#include "core/helpers/utilities.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "app/main_manager.h"
#include "engine/audio/audio_module.h"
#include "engine/i18n/localization.h"
#include "engine/ui/rect_transform.h"
#include "menus/main/main_menu.h"
#include "rewards/shop/shop_menu.h"
#include "tests/support/harness.h"
#include "tests/support/returning_player.h"

namespace {

using PDM = PlayerDataManager;

class StartedGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing_support::StartAsReturningPlayer(game));
    ASSERT_TRUE(MenuController::instance);
    game.RunFrames(2);  // the main menu, shown in the last frame, starts in the next
  }
  // Starts a coin flight from the coin counter to itself.
  AnimatedCurrencyController& FlyCoinsFromTheCounter() {
    engine::RectTransform* counter = MenuController::instance->topTotalCoinsTarget.Get();
    EXPECT_NE(counter, nullptr);
    MenuController::AnimateCurrency(CurrencyType::Coins, 10, counter->transform().position(), 5);
    game.RunFrames(1);
    return *AnimatedCurrencyController::instance;
  }
  testing_support::TestGame game;
};

TEST_F(StartedGameTest, TheCurrentLevelGettersFollowTheSelectedLevel) {
  const Variables& v = Variables::instance();
  ASSERT_EQ(v.levels.size(), 5u);
  struct Case {
    const char* name;
    GameMode mode;
    int level;
  };
  for (const Case& c : {Case{"classic", GameMode::Classic, 2}, Case{"adventure", GameMode::Adventure, 4},
                        Case{"arena", GameMode::Arena, 3}, Case{"classic again", GameMode::Classic, 0}}) {
    PDM::SelectedGameMode = c.mode;
    if (c.mode == GameMode::Arena) PDM::SelectedArenaLevel = c.level;
    else PDM::SetSelectedLevel(c.level, c.mode);
    EXPECT_EQ(&v.CurrentLevel(), &v.levels[static_cast<size_t>(c.level)]) << c.name;
    EXPECT_EQ(v.gravity(), v.levels[static_cast<size_t>(c.level)].gravity) << c.name;
    EXPECT_EQ(&v.hills(), &v.levels[static_cast<size_t>(c.level)].hills) << c.name;
  }
  EXPECT_NE(v.levels[4].gravity, v.levels[0].gravity) << "the moon level shows the getters really move";
}

TEST_F(StartedGameTest, ShortTimeTextsSpeakTheCurrentLanguage) {
  const TimeSpan twoDaysFiveHours(2, 5, 0, 0);
  EXPECT_EQ(Extensions::ToShortString(twoDaysFiveHours), "2d 5h");
  ASSERT_TRUE(engine::Localization::SetLanguage("de"));
  EXPECT_EQ(Extensions::ToShortString(twoDaysFiveHours), "2T 5Std");
  EXPECT_EQ(Extensions::ToShortString(TimeSpan(0, 1, 30)), "1Min 30s");
  ASSERT_TRUE(engine::Localization::SetLanguage("en"));
}

TEST_F(StartedGameTest, TheAspectRatioIsTheEnginesScreen) {
  EXPECT_NEAR(Utilities::AspectRatio(), 1280.0f / 720.0f, 1e-4f);
}

TEST_F(StartedGameTest, AFlightFromTheCoinCounterStartsAtTheCounter) {
  // AnimateCurrency takes a world point of the menu (here the counter's own): through the
  // UI camera it becomes the counter's viewport point, where every image's path begins.
  ASSERT_NE(MenuController::UICamera(), nullptr) << "the menu stack has its UI camera";
  AnimatedCurrencyController& flights = FlyCoinsFromTheCounter();
  ASSERT_EQ(flights.animatedCurrenciesInFlight.size(), 2u);
  engine::Vec3 counter = flights.ViewportToCanvas(MenuController::TotalCoinsPositionViewport());
  for (const auto& e : flights.animatedCurrenciesInFlight) {
    engine::Vec3 start = e.spline->Evaluate(0);
    EXPECT_NEAR(start.x, counter.x, 0.5f);
    EXPECT_NEAR(start.y, counter.y, 0.5f);
  }
}

TEST_F(StartedGameTest, TheMainMenusStartFadesTheMenuMusicIn) {
  ASSERT_TRUE(MusicManager::menuSource.source);
  EXPECT_TRUE(MusicManager::menuSource.source->isPlaying());
  EXPECT_EQ(MusicManager::menuSource.source->clipName(), MusicManager::instance->menuMusic);
  EXPECT_FALSE(engine::AudioModule::Current()->PlaysOf(MusicManager::instance->menuMusic).empty());
  game.RunSeconds(3.1);
  EXPECT_NEAR(MusicManager::menuSource.source->volume(), MusicManager::menuSource.volume, 1e-4f)
      << "faded in over 3 s";
}

TEST_F(StartedGameTest, LeavingTheMainMenuOrClosingTheShopStopsTheFlights) {
  AnimatedCurrencyController& flights = FlyCoinsFromTheCounter();
  ASSERT_FALSE(flights.animatedCurrenciesInFlight.empty());
  MenuController::ShowMenu<ShopMenu>();  // the main menu stops being the top
  EXPECT_TRUE(flights.animatedCurrenciesInFlight.empty());

  FlyCoinsFromTheCounter();
  ASSERT_FALSE(flights.animatedCurrenciesInFlight.empty());
  MenuController::HideMenu<ShopMenu>();  // HideMenu alone cancels nothing; the shop's closing does
  EXPECT_TRUE(flights.animatedCurrenciesInFlight.empty());
}

}  // namespace
