/*
 * Turns the game's variables.json into the small Catalogue the server works with. Load lets the
 * schema reader accept or refuse the whole file, then copies the fields it needs into a fresh
 * Catalogue and checks them. Problems from both stages join the caller's list, and the caller's
 * Catalogue is replaced only on success.
 */
#include "server/content/catalogue.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/catalogue/variables_schema.h"

namespace server {
namespace {

constexpr const char* kFile = "variables.json";

}  // namespace

const CatalogueTank* Catalogue::FindTank(const std::string& id) const {
  // The result points into tanks, so it holds only while that vector is unchanged.
  for (const auto& t : tanks)
    if (t.id == id) return &t;
  return nullptr;
}

bool Catalogue::HasBooster(const std::string& id) const {
  return std::find(boosters.begin(), boosters.end(), id) != boosters.end();
}

bool Catalogue::Load(const std::string& path, Catalogue& out, DataProblems& problems) {
  nlohmann::json j;
  if (!ReadJsonFile(path, kFile, j, problems)) return false;
  // The game's own schema reads the file, so the server takes it exactly as the game does.
  std::vector<engine::ContentProblem> found;
  engine::RecordReader reader(kFile, found);
  Variables v;
  engine::ReadRecord(reader, j, v);
  for (const auto& p : found) problems.push_back({kFile, p.path, p.message});
  if (!found.empty()) return false;
  // The list may already hold problems from other files, so success means that it did not grow,
  // not that it is empty.
  size_t before = problems.size();
  auto problem = [&](const std::string& at, const std::string& expected) { problems.push_back({kFile, at, expected}); };
  Catalogue c;
  for (size_t i = 0; i < v.tanks.size(); ++i) {
    const Tank& t = v.tanks[i];
    if (t.id.empty()) {
      problem(engine::JsonPath(engine::JsonPath("/tanks", i), "id"), "expected a tank id");
      continue;
    }
    CatalogueTank tank;
    tank.id = t.id;
    tank.rarity = static_cast<int>(t.rarity);
    tank.skins = std::max(static_cast<int>(t.tankSkins.size()), 1);
    // Highest upgrade level: one level-up cost per level above the first.
    for (const TankRarityProgression& p : v.tankRarityProgression)
      if (p.rarity == t.rarity) tank.maxLevel = std::max(0, static_cast<int>(p.levelUpCostCards.size()) - 1);
    // Five level-up costs give maxLevel 4; a rarity without a progression entry leaves it at 0.
    c.tanks.push_back(tank);
  }
  if (c.tanks.empty()) problem("/tanks", "expected at least one tank");
  for (const Booster& b : v.boosters)
    if (!b.id.empty()) c.boosters.push_back(b.id);
  if (c.boosters.empty()) problem("/boosters", "expected at least one booster");
  c.boosterCardsPerLevel = v.boosterCardsPerLevelUp;
  if (c.boosterCardsPerLevel.empty()) problem("/boosterCardsPerLevelUp", "expected an array of card counts");
  if (problems.size() != before) return false;
  out = std::move(c);
  return true;
}

}  // namespace server
