// The starter opponents: records that belong to no player, made from the catalogue so
// that a fresh server has opponents at every rating for one against one and two against
// two. For every band of ratings (data/starter_opponents.json: band width, records per
// band, names and country codes) each mode gets records whose tank, upgrade level,
// booster and booster level grow with the rating: common tanks at the bottom, every
// rarity at the top. They are made anew at every start from a fixed seed, so they follow
// the catalogue and stay the same from start to start.
#pragma once

#include <string>
#include <vector>

#include "server/content/catalogue.h"
#include "server/content/content_problem.h"

namespace server {

class ChallengePool;

struct StarterSettings {
  int bandWidth = 50;
  int perBand = 4;
  int highestRating = 999;
  double vipShare = 0.2;
  std::vector<std::string> names;
  std::vector<std::string> countryCodes;

  static bool Load(const std::string& path, StarterSettings& out, DataProblems& problems);
};

// Replaces the starter records of the pool; false when the database refused them.
bool BuildStarterPool(ChallengePool& pool, const Catalogue& catalogue, const StarterSettings& settings, int64_t now);

// A two-letter upper-case country code.
bool IsCountryCodeForm(const std::string& code);

}  // namespace server
