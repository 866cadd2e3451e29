// The stars won in battles and not yet flown to the main menu's star counter: a battle
// adds them when it is won, the main menu plays the star flight when it is next shown.
// One queue per game mode, kept for the running game (not saved).
#pragma once

#include <array>

#include "core/types/shared_types.h"

struct WonStars {
  static inline std::array<int, static_cast<int>(GameMode::Count)> starsToAdd{};

  // Stars won in a mode; nothing for a mode out of range or a count below 1.
  static void AddStarsFromGameMode(GameMode mode, int count) {
    int i = static_cast<int>(mode);
    if (i < 0 || i >= static_cast<int>(starsToAdd.size()) || count <= 0) return;
    starsToAdd[static_cast<size_t>(i)] += count;
  }
  static bool HaveStarsToAdd() {
    for (int n : starsToAdd)
      if (n > 0) return true;
    return false;
  }
};
