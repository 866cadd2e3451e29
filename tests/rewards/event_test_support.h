// A returning player's game against the game's own embedded server (data/events.json,
// the starter opponents, a fresh database in the data folder), with the event screens
// reachable by node path.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "core/menu/menu_controller.h"
#include "rewards/events/event_menu.h"
#include "services/backend/backend_manager.h"
#include "tests/menus/loading_test_support.h"
#include "tests/support/harness.h"
#include "tests/support/returning_player.h"
#include "tests/support/ui_driver.h"

namespace event_test {

inline constexpr const char* kContainer = "Menu/MenuCanvas/Container/";
inline std::string Path(const std::string& screen, const std::string& rest = "") {
  return std::string(kContainer) + screen + (rest.empty() ? "" : "/" + rest);
}

template <class T>
bool Up() {
  T* screen = T::instance.Get();
  return screen && screen->isActiveAndEnabled();
}

class EventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(testing_support::StartAsReturningPlayer(game));
    ASSERT_TRUE(game.RunUntil(loading_test::InMainMenu, 120));
    ASSERT_TRUE(RunReal([] { return BackendManager::IsAuthenticated(); }));
    if (!BackendManager::serverTimeSynced) BackendManager::FetchEventStatus(nullptr, true);
    ASSERT_TRUE(RunReal([] { return BackendManager::serverTimeSynced; }));
  }
  // Runs frames while the embedded server answers on its own threads.
  bool RunReal(const std::function<bool()>& done, double seconds = 20) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      game.RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // The event screen up with its run and its track loaded.
  EventMenu* OpenEventScreen() {
    EventMenu* menu = MenuController::ShowMenu<EventMenu>();
    EXPECT_NE(menu, nullptr);
    EXPECT_TRUE(RunReal([menu] { return menu->rewardsSet && !menu->IsLoadingRun() && BackendManager::activeRunFetched; }));
    return menu;
  }
  testing_support::TestGame game;
  testing_support::UiDriver ui{game};
};

}  // namespace event_test
