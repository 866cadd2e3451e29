// The server reads data/variables.json through the game's own catalogue schema: it knows
// the tanks, rarities and boosters the game knows, and refuses what the game refuses.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "core/catalogue/variables.h"
#include "engine/content/content_folder.h"
#include "server/content/catalogue.h"
#include "tests/support/harness.h"

namespace {

using nlohmann::json;

// Reads the shipped variables.json through both the game's catalogue and the server's, and
// compares the two entry by entry, so the order of tanks and boosters counts as well as their
// content. The second test damages copies of the same file and expects the server to refuse each
// one and name the path of the damage.
json ShippedCatalogue() {
  json j;
  engine::ContentProblem problem;
  EXPECT_TRUE(engine::ContentFolder::Find().ReadJson("variables.json", j, problem)) << problem.ToString();
  return j;
}

TEST(ServerCatalogue, HoldsTheGamesTanksRaritiesSkinsLevelsAndBoosters) {
  testing_support::TestGame game;
  const Variables& v = Variables::instance();
  server::Catalogue c;
  server::DataProblems problems;
  ASSERT_TRUE(server::Catalogue::Load(engine::ContentFolder::Find().PathOf("variables.json"), c, problems))
      << (problems.empty() ? "" : problems.front().ToString());
  // The sizes must match before the loop, which uses one index for both lists.
  ASSERT_EQ(c.tanks.size(), v.tanks.size());
  for (size_t i = 0; i < v.tanks.size(); ++i) {
    const Tank& t = v.tanks[i];
    SCOPED_TRACE(t.id);
    EXPECT_EQ(c.tanks[i].id, t.id);
    EXPECT_EQ(c.tanks[i].rarity, static_cast<int>(t.rarity));
    EXPECT_EQ(c.tanks[i].skins, static_cast<int>(t.tankSkins.size()));
    const TankRarityProgression* p = v.GetTankLevelUpRequirements(t.rarity);
    ASSERT_TRUE(p);
    // The highest level is one less than the number of cost entries: a list of 15 gives level 14.
    EXPECT_EQ(c.tanks[i].maxLevel, static_cast<int>(p->levelUpCostCards.size()) - 1);
  }
  ASSERT_EQ(c.boosters.size(), v.boosters.size());
  for (size_t i = 0; i < v.boosters.size(); ++i) EXPECT_EQ(c.boosters[i], v.boosters[i].id);
  EXPECT_EQ(c.boosterCardsPerLevel, v.boosterCardsPerLevelUp);
}

TEST(ServerCatalogue, RefusesWhatTheGamesSchemaRefusesAtItsPath) {
  struct Case {
    const char* what;
    std::function<void(json&)> spoil;
    const char* path;
  } cases[] = {
      {"no such rarity", [](json& j) { j["tanks"][1]["rarity"] = "Legendary"; }, "/tanks/1/rarity"},
      {"a misspelt key", [](json& j) { j["tanks"][0]["tankSkinz"] = json::array(); }, "/tanks/0/tankSkinz"},
      {"a card count as text", [](json& j) { j["boosterCardsPerLevelUp"][2] = "ten"; }, "/boosterCardsPerLevelUp/2"},
      {"no boosters key", [](json& j) { j.erase("boosters"); }, "/boosters"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Read afresh for each case, so the damage of one does not carry over into the next.
    json j = ShippedCatalogue();
    c.spoil(j);
    testing_support::TempDir dir;
    dir.Write("variables.json", j.dump());
    server::Catalogue catalogue;
    server::DataProblems problems;
    EXPECT_FALSE(server::Catalogue::Load(dir.path() + "/variables.json", catalogue, problems));
    bool named = false;
    // The expected problem may stand anywhere in the list, since one fault can be reported along
    // with others.
    for (const auto& p : problems) named = named || (p.file == "variables.json" && p.path == c.path);
    EXPECT_TRUE(named) << (problems.empty() ? "no problem" : problems.front().ToString());
    EXPECT_TRUE(catalogue.tanks.empty()) << "a refused file leaves the catalogue as it was";
  }
}

}  // namespace
