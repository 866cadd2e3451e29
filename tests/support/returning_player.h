// Starting the game as a player who has played before. A first run goes straight from
// the start-up load into the first adventure battle; a returning player's start-up ends
// in the main menu.
//
//   testing_support::TestGame game;
//   ASSERT_TRUE(testing_support::StartAsReturningPlayer(game));   // the main menu is up
#pragma once

#include "app/game_setup.h"
#include "app/main_manager.h"
#include "menus/loading/loading_screen.h"
#include "tests/support/harness.h"

namespace testing_support {

// The main menu is up and no load runs.
inline bool StartedUp() {
  return MainManager::instance && MainManager::instance->startRoutineDone && !LoadingScreen::IsLoading;
}

// A first run that writes its profile, then a new start on the same data folder, run
// until the main menu is up and no load runs. False when it did not get there.
inline bool StartAsReturningPlayer(TestGame& game, int maxFrames = 600) {
  if (!app::StartGame(game.engine())) return false;
  game.RunFrames(2);
  game.Restart();
  if (!app::StartGame(game.engine())) return false;
  return game.RunUntil(StartedUp, maxFrames);
}

}  // namespace testing_support
