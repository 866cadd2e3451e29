/*
 * Reads the settings for the starter opponents and fills the pool with generated records. Load
 * checks the whole settings file and hands over a result only when it found no problem.
 * BuildStarterPool then walks both modes, every rating band and each place in a band, deriving a
 * record from its rating and adding it through ChallengePool. It relies on the checks in Load: a
 * positive band width and non-empty lists of names and country codes.
 */
#include "server/arena/starter_pool.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <random>

#include "server/arena/challenge_pool.h"
#include "services/messages/wire_json.h"

namespace server {
namespace {

constexpr const char* kFile = "starter_opponents.json";

}  // namespace

// Checks the form only: "ZZ" passes, while "us" and "USA" do not.
bool IsCountryCodeForm(const std::string& code) {
  return code.size() == 2 && code[0] >= 'A' && code[0] <= 'Z' && code[1] >= 'A' && code[1] <= 'Z';
}

// Gathers as many problems as it can before failing, so one run shows them all. `out` stays
// untouched unless everything is valid.
bool StarterSettings::Load(const std::string& path, StarterSettings& out, DataProblems& problems) {
  nlohmann::json j;
  if (!ReadJsonFile(path, kFile, j, problems)) return false;
  // The list may already hold problems from elsewhere, so success is judged by whether it grew.
  size_t before = problems.size();
  auto problem = [&](const std::string& at, const std::string& expected) { problems.push_back({kFile, at, expected}); };
  if (!j.is_object()) {
    problem("", "expected an object");
    return false;
  }
  StarterSettings s;
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "bandWidth" && it.key() != "perBand" && it.key() != "highestRating" && it.key() != "vipShare" &&
        it.key() != "names" && it.key() != "countryCodes")
      problem(wire::PointerTo("", it.key()), "unknown key");
  // A missing key is a problem too, so the defaults of StarterSettings never stand in for one. A
  // number written as 50.0 is refused because it is not an integer in JSON terms.
  auto whole = [&](const char* key, int lo, int hi, int& v) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer() || it->get<int64_t>() < lo || it->get<int64_t>() > hi)
      problem(wire::PointerTo("", key), "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    else
      v = it->get<int>();
  };
  whole("bandWidth", 1, 1000, s.bandWidth);
  whole("perBand", 1, 20, s.perBand);
  whole("highestRating", 0, 100000, s.highestRating);
  if (auto it = j.find("vipShare"); it == j.end() || !it->is_number() || it->get<double>() < 0 || it->get<double>() > 1)
    problem("/vipShare", "expected a number from 0 to 1");
  else
    s.vipShare = it->get<double>();
  auto texts = [&](const char* key, std::vector<std::string>& v, bool country) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->empty()) {
      problem(wire::PointerTo("", key), "expected a non-empty array of texts");
      return;
    }
    for (size_t i = 0; i < it->size(); ++i) {
      const auto& e = (*it)[i];
      std::string at = wire::PointerTo(wire::PointerTo("", key), i);
      if (!e.is_string() || e.get_ref<const std::string&>().empty())
        problem(at, "expected a non-empty text");
      else if (country && !IsCountryCodeForm(e.get<std::string>()))
        problem(at, "expected a two-letter upper-case country code");
      else
        v.push_back(e.get<std::string>());
    }
  };
  texts("names", s.names, false);
  texts("countryCodes", s.countryCodes, true);
  if (problems.size() != before) return false;
  out = std::move(s);
  return true;
}

// The catalogue needs at least one tank and one booster, and a card count for every booster level
// from 0 to the highest. With width 50, highest rating 999 and 4 per band there are 999 / 50 + 1 =
// 20 bands, so 20 * 4 * 2 = 160 records.
bool BuildStarterPool(ChallengePool& pool, const Catalogue& catalogue, const StarterSettings& settings, int64_t now) {
  // Adding never replaces a starter, so without this each run would stack another full set on the
  // last.
  if (!pool.ClearStarters()) return false;
  // All values come from this one stream in a fixed order; an added, removed or moved draw changes
  // the records after it.
  std::mt19937 random(20260101u);
  // The upper bound is raised to `lo` when it is smaller, since the distribution must not get an
  // empty range; a tank with 0 skins thus gets skin 0.
  auto roll = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, std::max(lo, hi))(random); };
  int bands = settings.highestRating / settings.bandWidth + 1;
  int nameIndex = 0;
  for (int versusMode = 1; versusMode <= 2; ++versusMode) {
    for (int band = 0; band < bands; ++band) {
      for (int k = 0; k < settings.perBand; ++k) {
        Challenge c;
        int lo = band * settings.bandWidth;
        // The last band can reach past the top: with highest rating 1000 and width 50 it rolls
        // 1000 to 1049, and all of it becomes 1000.
        c.rating = std::min(roll(lo, lo + settings.bandWidth - 1), settings.highestRating);
        c.actualRating = c.rating;
        double f = settings.highestRating > 0 ? static_cast<double>(c.rating) / settings.highestRating : 0;
        // Rarer tanks only higher up: common below 30 %, up to rare below 60 %.
        int bestRarity = f < 0.3 ? 1 : f < 0.6 ? 2 : 3;
        std::vector<const CatalogueTank*> allowed;
        for (const auto& t : catalogue.tanks)
          if (t.rarity <= bestRarity) allowed.push_back(&t);
        // When no tank is common enough for this rating, any tank may be drawn, so the list is not
        // empty below.
        if (allowed.empty())
          for (const auto& t : catalogue.tanks) allowed.push_back(&t);
        const CatalogueTank& tank = *allowed[static_cast<size_t>(roll(0, static_cast<int>(allowed.size()) - 1))];
        c.tankId = tank.id;
        c.skin = roll(0, tank.skins - 1);
        // Rating 450 of 999 gives f = 0.45; with a highest level of 10 that rounds to 5, and the
        // roll makes it 4 to 6. The clamp keeps the ends within 1 and the highest level.
        int level = static_cast<int>(std::lround(f * tank.maxLevel)) + roll(-1, 1);
        c.tankLevel = std::clamp(level, 1, std::max(1, tank.maxLevel));
        c.boosterId = catalogue.boosters[static_cast<size_t>(roll(0, static_cast<int>(catalogue.boosters.size()) - 1))];
        int maxBooster = catalogue.maxBoosterLevel();
        c.boosterLevel = std::clamp(static_cast<int>(std::lround(f * maxBooster)) + roll(-1, 1), 0, maxBooster);
        c.boosterCount = catalogue.boosterCardsPerLevel[static_cast<size_t>(c.boosterLevel)];
        // The index runs on across bands and modes, so names repeat only after the whole list has
        // been used.
        c.name = settings.names[static_cast<size_t>(nameIndex++) % settings.names.size()];
        c.countryCode = settings.countryCodes[static_cast<size_t>(roll(0, static_cast<int>(settings.countryCodes.size()) - 1))];
        // The draw is below 1, so a share of 0 gives no VIPs and a share of 1 gives only VIPs.
        c.isVip = std::uniform_real_distribution<double>(0, 1)(random) < settings.vipShare;
        if (!pool.AddStarter(versusMode, c, now)) return false;
      }
    }
  }
  return true;
}

}  // namespace server
