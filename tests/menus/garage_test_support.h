// The fixture of the garage and booster popup tests: a returning player's started game
// whose channel host is scripted (videos are answered by the test), with the UI driver.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "services/sdk/scripted_channel_host.h"
#include "services/sdk/sdk.h"
#include "tests/support/returning_player.h"
#include "tests/support/ui_driver.h"

namespace garage_test {

class StartedGame : public testing::Test {
 protected:
  void SetUp() override {
    host = std::make_shared<ScriptedChannelHost>();
    SDK::SetHost(host);
    game = std::make_unique<testing_support::TestGame>();
    ASSERT_TRUE(testing_support::StartAsReturningPlayer(*game));
    game->RunSeconds(1.5);  // the loading screen has faded out
    ui = std::make_unique<testing_support::UiDriver>(*game);
  }
  void TearDown() override {
    ui.reset();
    game.reset();
    SDK::SetHost(nullptr);
  }

  std::shared_ptr<ScriptedChannelHost> host;
  std::unique_ptr<testing_support::TestGame> game;
  std::unique_ptr<testing_support::UiDriver> ui;
};

}  // namespace garage_test
