#include "server/content/catalogue.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "services/messages/wire_json.h"

namespace server {
namespace {

constexpr const char* kFile = "variables.json";

int RarityValue(const std::string& name) {
  if (name == "Lite") return 0;
  if (name == "Common") return 1;
  if (name == "Rare") return 2;
  if (name == "Epic") return 3;
  return -1;
}

}  // namespace

const CatalogueTank* Catalogue::FindTank(const std::string& id) const {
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
  size_t before = problems.size();
  auto problem = [&](const std::string& at, const std::string& expected) { problems.push_back({kFile, at, expected}); };
  Catalogue c;
  // Highest upgrade level per rarity: one level-up cost per level above the first.
  std::vector<int> maxLevelByRarity(4, 0);
  if (auto it = j.find("tankRarityProgression"); it != j.end() && it->is_array()) {
    for (const auto& p : *it) {
      if (!p.is_object() || !p.contains("rarity") || !p["rarity"].is_string() || !p.contains("levelUpCostCards") ||
          !p["levelUpCostCards"].is_array())
        continue;
      int r = RarityValue(p["rarity"].get<std::string>());
      if (r >= 0) maxLevelByRarity[r] = std::max(0, static_cast<int>(p["levelUpCostCards"].size()) - 1);
    }
  } else {
    problem("/tankRarityProgression", "expected an array");
  }
  if (auto it = j.find("tanks"); it != j.end() && it->is_array()) {
    for (size_t i = 0; i < it->size(); ++i) {
      const auto& t = (*it)[i];
      std::string at = wire::PointerTo("/tanks", i);
      if (!t.is_object() || !t.contains("id") || !t["id"].is_string() || t["id"].get<std::string>().empty()) {
        problem(wire::PointerTo(at, "id"), "expected a tank id");
        continue;
      }
      CatalogueTank tank;
      tank.id = t["id"].get<std::string>();
      tank.rarity = t.contains("rarity") && t["rarity"].is_string() ? RarityValue(t["rarity"].get<std::string>()) : -1;
      if (tank.rarity < 0) {
        problem(wire::PointerTo(at, "rarity"), "expected Lite, Common, Rare or Epic");
        continue;
      }
      tank.skins = t.contains("tankSkins") && t["tankSkins"].is_array() ? static_cast<int>(t["tankSkins"].size()) : 0;
      tank.skins = std::max(tank.skins, 1);
      tank.maxLevel = maxLevelByRarity[tank.rarity];
      c.tanks.push_back(tank);
    }
  }
  if (c.tanks.empty()) problem("/tanks", "expected at least one tank");
  if (auto it = j.find("boosters"); it != j.end() && it->is_array()) {
    for (const auto& b : *it)
      if (b.is_object() && b.contains("id") && b["id"].is_string() && !b["id"].get<std::string>().empty())
        c.boosters.push_back(b["id"].get<std::string>());
  }
  if (c.boosters.empty()) problem("/boosters", "expected at least one booster");
  if (auto it = j.find("boosterCardsPerLevelUp"); it != j.end() && it->is_array()) {
    for (const auto& n : *it)
      if (n.is_number_integer()) c.boosterCardsPerLevel.push_back(n.get<int>());
  }
  if (c.boosterCardsPerLevel.empty()) problem("/boosterCardsPerLevelUp", "expected an array of card counts");
  if (problems.size() != before) return false;
  out = std::move(c);
  return true;
}

}  // namespace server
