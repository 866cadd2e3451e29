// What the server needs of the game's tuning catalogue (data/variables.json): the tank
// ids with their rarity, skin count and highest upgrade level, the booster ids and the
// booster level and card limits. It builds the starter opponents from them and keeps
// posted records inside the same bounds the game uses.
#pragma once

#include <string>
#include <vector>

#include "server/content/content_problem.h"

namespace server {

struct CatalogueTank {
  std::string id;
  int rarity = 1;      // the Rarity as its whole number: 0 Lite, 1 Common, 2 Rare, 3 Epic
  int skins = 1;
  int maxLevel = 0;    // highest upgrade level
};

struct Catalogue {
  std::vector<CatalogueTank> tanks;
  std::vector<std::string> boosters;
  std::vector<int> boosterCardsPerLevel;  // cards needed to reach each booster level

  int maxBoosterLevel() const { return boosterCardsPerLevel.empty() ? 0 : static_cast<int>(boosterCardsPerLevel.size()) - 1; }
  int maxBoosterCards() const { return boosterCardsPerLevel.empty() ? 0 : boosterCardsPerLevel.back(); }
  const CatalogueTank* FindTank(const std::string& id) const;
  bool HasBooster(const std::string& id) const;

  // Reads the catalogue file; false with problems when it lacks what the server needs.
  static bool Load(const std::string& path, Catalogue& out, DataProblems& problems);
};

}  // namespace server
