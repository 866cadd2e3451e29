// A fresh profile with the profile's scene object (the chest queue runs its frame waits
// on it), an empty chest queue and a chest popup that was never shown.
#pragma once

#include "core/player/player_data_manager.h"
#include "engine/scene/game_object.h"
#include "rewards/chests/chest_popup.h"
#include "tests/core/player_test_support.h"

class ChestProfileTest : public PlayerProfileTest {
 protected:
  void SetUp() override {
    PlayerProfileTest::SetUp();
    ForgetQueueInMemory();
    ChestPopup::Reset();
    AddProfileObject();
  }
  static void AddProfileObject() {
    PlayerDataManager::instance = engine::GameObject::Create("profile")->AddComponent<PlayerDataManager>();
  }
  void TearDown() override {
    ForgetQueueInMemory();
    ChestPopup::Reset();
    PlayerProfileTest::TearDown();
  }
  // What a new process starts with: the queue in memory is empty.
  static void ForgetQueueInMemory() { PlayerDataManager::ResetChestQueueSession(); }
  // Applies a catalogue patch from tests/core/data/ and installs the result.
  void UsePatch(const std::string& file) {
    auto problems = catalogue_test::LoadPatched(catalogue_test::TestData(file), catalogue);
    ASSERT_TRUE(problems.empty()) << catalogue_test::Describe(problems);
    Install();
  }
  void Fill(const Tank& t) { PlayerDataManager::SetTankCardCount(t, Variables::instance().GetMaxTankCardCount(t)); }
};
