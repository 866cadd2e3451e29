// A fresh profile with the profile's scene object (the chest queue runs its frame waits
// on it), an empty chest queue and a stand-in for the chest screen that records what the
// profile hands it.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/player/player_data_manager.h"
#include "engine/scene/game_object.h"
#include "tests/core/player_test_support.h"

// Answers the profile's OnChestReady as the chest screen does, without a screen: it
// remembers every opening and closes as soon as it has shown one (closeAtOnce), so a
// queue moves on; with closeAtOnce false it stays open until Close(), as a player would
// keep it. A queued chest keeps the screen's offer of another chest (ShowOpenAnother).
class ChestScreenRecorder {
 public:
  struct Opening {
    Rarity rarity = Rarity::Lite;
    bool showOpenAnother = false;
    std::optional<ChestRewards> rewards;
  };
  ChestScreenRecorder() {
    link_ = PlayerDataManager::OnChestReady.Add([this](const PlayerDataManager::ChestOpening& o,
                                                       std::function<void()> closed) {
      if (o.showOpenAnother) ShowOpenAnother = *o.showOpenAnother;
      opened.push_back({o.rarity, ShowOpenAnother, o.rewards});
      if (closed) pending_.push_back(std::move(closed));
      if (closeAtOnce) Close();
      return true;
    });
  }
  ~ChestScreenRecorder() { PlayerDataManager::OnChestReady.Remove(link_); }
  ChestScreenRecorder(const ChestScreenRecorder&) = delete;
  ChestScreenRecorder& operator=(const ChestScreenRecorder&) = delete;

  void Close() {
    std::vector<std::function<void()>> done;
    done.swap(pending_);
    for (auto& f : done) f();
  }
  // Back to a screen that was never shown.
  void Reset() {
    opened.clear();
    pending_.clear();
    ShowOpenAnother = false;
    closeAtOnce = true;
  }

  bool ShowOpenAnother = false;
  bool closeAtOnce = true;
  std::vector<Opening> opened;

 private:
  std::vector<std::function<void()>> pending_;
  int link_ = 0;
};

class ChestProfileTest : public PlayerProfileTest {
 protected:
  void SetUp() override {
    PlayerProfileTest::SetUp();
    ForgetQueueInMemory();
    chests.Reset();
    AddProfileObject();
  }
  static void AddProfileObject() {
    PlayerDataManager::instance = engine::GameObject::Create("profile")->AddComponent<PlayerDataManager>();
  }
  void TearDown() override {
    ForgetQueueInMemory();
    chests.Reset();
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
  ChestScreenRecorder chests;
  void Fill(const Tank& t) { PlayerDataManager::SetTankCardCount(t, Variables::instance().GetMaxTankCardCount(t)); }
};
