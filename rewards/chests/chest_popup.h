// The chest-opening popup. It shows what the profile opened and credited (it answers
// PlayerDataManager::OnChestReady): it remembers every opening and closes as soon as it
// has shown one (closeAtOnce), so a queue of chests moves on; with closeAtOnce false it
// stays open until Close(), as a player would keep it. The card tiles are not drawn:
// the popup holds the opening's record.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/catalogue/catalogue_records.h"
#include "core/player/player_data_manager.h"
#include "core/types/shared_types.h"

class ChestPopup {
 public:
  // Puts the popup on screen (counted) and returns it.
  static ChestPopup& Show();
  // The one popup, shown or not.
  static ChestPopup& instance();

  // Opens a chest of the rarity: the profile rolls and credits it, then this popup shows
  // it; onComplete runs when the popup closes. showOpenAnother becomes ShowOpenAnother.
  void OpenChest(Rarity rarity, std::function<void()> onComplete, bool showOpenAnother);
  // Shows a chest the profile opened; closed runs when the popup closes.
  void ShowChest(const PlayerDataManager::ChestOpening& opening, std::function<void()> closed);
  // Closes the popup: the pending onComplete runs.
  void Close();
  bool IsOpen() const { return !pending_.empty(); }

  // Whether the popup offers another chest of the same rarity for gems.
  bool ShowOpenAnother = false;

  struct Opening {
    Rarity rarity = Rarity::Lite;
    bool showOpenAnother = false;
    std::optional<ChestRewards> rewards;  // none when the catalogue has no pool
  };
  std::vector<Opening> opened;
  int timesShown = 0;

  static inline bool closeAtOnce = true;
  // Back to a popup that was never shown.
  static void Reset();

 private:
  std::vector<std::function<void()>> pending_;
};
