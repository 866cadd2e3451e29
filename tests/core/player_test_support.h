// A fresh profile over a catalogue the test may adjust: the shipped catalogue loaded and
// installed, the recorders of the stand-in services emptied, and the save-file writes
// counted, so a test can tell which operations save.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "core/catalogue/variables.h"
#include "core/player/player_data_manager.h"
#include "core/save/tank_prefs.h"
#include "engine/core/log.h"
#include "rewards/shop/out_of_currency_popup.h"
#include "services/analytics/tank_analytics.h"
#include "services/backend/backend_manager.h"
#include "services/platform/platform_manager.h"
#include "tests/core/catalogue_test_support.h"
#include "tests/support/harness.h"

class PlayerProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetStderr(false);
    game.faults();  // count the writes from here on
    auto problems = catalogue_test::LoadPatched(nlohmann::json::object(), catalogue);
    ASSERT_TRUE(problems.empty()) << catalogue_test::Describe(problems);
    Install();
    PlayerDataManager::ResetSession();
    PlatformManager::Scripted().Clear();
    PlatformManager::Scripted().signedIn = true;  // achievements are reported only while signed in
    TankAnalytics::recorded.clear();
    OutOfCurrencyPopup::timesShown = 0;
    BackendManager::eventStartTime = DateTime::MinValue();
    TankPrefs::Initialize();  // a fresh profile writes itself once
    TankPrefs::SavingEOF = false;
    writesAtStart = game.faults().writes();
  }
  void TearDown() override {
    PlatformManager::Scripted().Clear();
    Variables::SetInstance(nullptr);
    engine::Log::SetStderr(true);
  }
  // Makes the (changed) catalogue the one the profile reads.
  void Install() { Variables::SetInstance(std::make_shared<Variables>(catalogue)); }
  // Save-file writes since the profile loaded.
  int Saves() const { return game.faults().writes() - writesAtStart; }
  // The recorded analytics events of that name.
  std::vector<TankAnalytics::Event> Events(const std::string& name) const {
    std::vector<TankAnalytics::Event> out;
    for (const auto& e : TankAnalytics::recorded)
      if (e.name == name) out.push_back(e);
    return out;
  }
  const Tank& TankAt(int index) const { return Variables::instance().tanks.at(static_cast<size_t>(index)); }

  mutable testing_support::TestGame game;
  Variables catalogue;
  int writesAtStart = 0;
};
