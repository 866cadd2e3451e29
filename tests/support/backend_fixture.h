// A test fixture of the game's server client against the fake game server: the client
// on its own object, pointed at the server, the save store loaded so the device login
// goes out, and short time-outs so fault tests end quickly.
#pragma once

#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "services/backend/backend_manager.h"
#include "tests/support/fake_game_server.h"
#include "tests/support/harness.h"

namespace testing_support {

class BackendFixture : public ::testing::Test {
 protected:
  // Starts the client; with acceptLogins the server issues tokens to new users.
  void StartClient(bool acceptLogins = true);
  void TearDown() override;
  bool PumpUntil(const std::function<bool()>& condition, double maxRealSeconds = 20) {
    return Pump(game, server, condition, maxRealSeconds);
  }
  bool PumpReplies() { return testing_support::PumpReplies(game, server); }
  bool LoggedIn() { return PumpUntil([] { return BackendManager::IsAuthenticated(); }); }

  TestGame game;
  FakeGameServer server;
  engine::Handle<BackendManager> client;
};

}  // namespace testing_support
