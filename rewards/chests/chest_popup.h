// The chest-opening popup. The animated screen with its card tiles comes with the
// rewards screens; until then this stand-in does what its callers rely on: it rolls the
// chest, credits it, counts it for the luck counters and saves, remembers every opening,
// and closes as soon as the chest is credited (closeAtOnce), so a queue of chests moves
// on. With closeAtOnce false it stays open until Close(), as a player would keep it.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/catalogue/catalogue_records.h"
#include "core/types/shared_types.h"

class ChestPopup {
 public:
  // Puts the popup on screen (the menu stack's ShowMenu, for now a count) and returns it.
  static ChestPopup& Show();
  // The one popup, shown or not.
  static ChestPopup& instance();

  // Opens a chest of the rarity; onComplete runs when the popup closes. showOpenAnother
  // becomes ShowOpenAnother.
  void OpenChest(Rarity rarity, std::function<void()> onComplete, bool showOpenAnother);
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
