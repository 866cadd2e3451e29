// The game modes' names in the analytics and publisher events ("adventure", "1v1", "2v2",
// "classic", "challenge"; "unknown" for any other value).
#pragma once

#include <string>

#include "core/types/shared_types.h"

inline std::string GameModeToString(GameMode mode) {
  switch (mode) {
    case GameMode::Adventure: return "adventure";
    case GameMode::Arena: return "1v1";
    case GameMode::Arena2v2: return "2v2";
    case GameMode::Classic: return "classic";
    case GameMode::Event: return "challenge";
    default: return "unknown";
  }
}
