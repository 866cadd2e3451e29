// A returning player's game with the main menu up, the chest popup, its tiles and the
// new-tank reveal reachable by node path, and a chest of known contents: the tests roll
// chests with the game's own roll and seed, and read what was rolled from the popup.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "core/audio/audio_map.h"
#include "core/catalogue/variables.h"
#include "engine/audio/audio_module.h"
#include "core/menu/menu_controller.h"
#include "core/player/player_data_manager.h"
#include "menus/main/main_menu.h"
#include "rewards/cards/card_element.h"
#include "rewards/chests/chest_popup.h"
#include "rewards/reveal/new_card_popup.h"
#include "tests/menus/loading_test_support.h"
#include "tests/support/harness.h"
#include "tests/support/returning_player.h"
#include "tests/support/ui_driver.h"

namespace reward_test {

inline constexpr const char* kChest = "Menu/MenuCanvas/Container/ChestPopup";
inline constexpr const char* kReveal = "Menu/MenuCanvas/Container/NewCardPopup";
inline constexpr const char* kMainMenu = "Menu/MenuCanvas/Container/MainMenu";
inline std::string Chest(const std::string& path) { return std::string(kChest) + "/" + path; }
inline std::string Reveal(const std::string& path) { return std::string(kReveal) + "/" + path; }

inline ChestPopup* Popup() { return MenuController::GetMenu<ChestPopup>(); }
inline bool PopupUp() { return Popup() && Popup()->isActiveAndEnabled(); }
inline NewCardPopup* RevealPopup() { return MenuController::GetMenu<NewCardPopup>(); }
inline bool RevealUp() { return RevealPopup() && RevealPopup()->isActiveAndEnabled(); }

class RewardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing_support::StartAsReturningPlayer(game));
    ASSERT_TRUE(game.RunUntil(loading_test::InMainMenu, 120));
  }
  // Opens a chest as a full progress bar's chest opens (with the offer of another).
  void Open(Rarity rarity, bool showOpenAnother = true) {
    MenuController::ShowMenu<ChestPopup>();
    ChestPopup::OpenChest(rarity, nullptr, showOpenAnother);
    ASSERT_TRUE(PopupUp());
  }
  // Taps the popup's background, as a finger on the screen.
  void Tap() { ASSERT_TRUE(ui.Press(Chest("Background"))); }
  // Runs until every tile has come up and the doubled-reward show has ended.
  void RunShowToTheEnd() {
    ASSERT_TRUE(game.RunUntil([] { return Popup()->doubleRewardingDone; }, 1200));
  }
  CardElement& Tile(size_t i) { return *Popup()->elements.at(i); }
  testing_support::TestGame game;
  testing_support::UiDriver ui{game};
};

}  // namespace reward_test

namespace reward_test {

// How often the named sound has played so far, and when (real time of each request).
inline std::vector<double> Played(const std::string& sound) {
  std::vector<double> at;
  const auto* list = AudioMap::instance().List(sound);
  auto* audio = engine::AudioModule::Current();
  if (!list || list->empty() || !audio) return at;
  for (const auto& r : audio->plays())
    if (r.clip == list->front().audioClip) at.push_back(r.requestTime);
  return at;
}

}  // namespace reward_test
