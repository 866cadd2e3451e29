// The vehicle content check: the shipped tanks pass, and each kind of broken tuning is
// refused with its file and JSON path.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "tests/support/harness.h"
#include "vehicles/tank_container.h"
#include "vehicles/vehicle_content_check.h"
#include "tests/support/logged_errors.h"

namespace {

// Runs the content check on the shipped data and on damaged copies, then searches the reported
// problems for an exact file and path. Tuning is damaged in a copy of Variables; templates are
// damaged in a temporary overlay folder, which has to be written before the TestGame that uses it
// is created. The last test leaves the check aside and gives a vehicle empty stats directly.
bool Has(const std::vector<engine::ContentProblem>& problems, const std::string& file, const std::string& path) {
  for (auto& p : problems)
    if (p.file == file && p.path == path) return true;
  return false;
}

TEST(VehicleContentCheck, TheShippedTanksPass) {
  testing_support::TestGame game;
  std::vector<engine::ContentProblem> problems;
  CheckVehicleContent(Variables::instance(), problems);
  // Each problem becomes its own failure, so one run lists them all.
  for (auto& p : problems) ADD_FAILURE() << p.ToString();
}

TEST(VehicleContentCheck, BrokenTuningIsRefusedWithItsPath) {
  testing_support::TestGame game;
  // A copy, so the damage below stays out of the shared instance that other tests read.
  Variables vars = Variables::instance();
  vars.tanks[0].progression.minStep.health = 0;
  vars.tanks[1].progression.maxStep.health = -5;
  vars.tanks[9].bullet.frequency = 0;
  vars.tanks[9].bullet.perMissileTime = 0.1f;  // a rack of 24 on eight shoot points
  vars.levels[2].dustColors.resize(1);
  vars.enemies[3].stats.health = 0;
  vars.tanks[4].prefab = "noSuchTank";
  std::vector<engine::ContentProblem> problems;
  CheckVehicleContent(vars, problems);
  EXPECT_TRUE(Has(problems, "variables.json", "/tanks/0/progression/minStep/health"));
  EXPECT_TRUE(Has(problems, "variables.json", "/tanks/1/progression/maxStep/health"));
  EXPECT_TRUE(Has(problems, "variables.json", "/tanks/9/bullet/frequency"));
  // The missile timing is changed in the tuning, but the problem is reported against the template
  // that holds the shoot points.
  EXPECT_TRUE(Has(problems, "templates/tankAtlas.json", "/components/3/bulletShootTransforms"));
  EXPECT_TRUE(Has(problems, "variables.json", "/levels/2/dustColors"));
  EXPECT_TRUE(Has(problems, "variables.json", "/enemies/3/stats/health"));
  EXPECT_TRUE(Has(problems, "variables.json", "/tanks/4/prefab"));
}

TEST(VehicleContentCheck, AWreckWithoutSpriteRenderersIsRefused) {
  // Declared before the game, so the folder is removed only after the game has been destroyed.
  testing_support::TempDir overlay;
  nlohmann::json cobra;
  engine::ContentProblem problem;
  ASSERT_TRUE(engine::ContentFolder::Find().ReadJson("templates/tankCobra.json", cobra, problem));
  for (auto& c : cobra["components"])
    if (c["type"] == "TankContainer") c["spriteRenderers"] = nlohmann::json::array();
  // Written under the same relative path as the shipped template, so that the overlay's copy is
  // the one the check reads.
  overlay.Write("templates/tankCobra.json", cobra.dump());
  testing_support::TestGame game({.contentOverlay = overlay.path()});
  std::vector<engine::ContentProblem> problems;
  CheckVehicleContent(Variables::instance(), problems);
  // The 3 is the body component's place in the template's list; reordering the components there
  // changes this path.
  EXPECT_TRUE(Has(problems, "templates/tankCobra.json", "/components/3/spriteRenderers"));
}

// How a template says its vehicle goes must be how its body goes.
TEST(VehicleContentCheck, ALocomotionThatIsNotTheBodysIsRefused) {
  // One template to damage: the body component named by type gets a locomotion that does not fit
  // it.
  struct Case {
    const char* prefab;
    const char* type;  // the body component
    const char* locomotion;
  };
  const Case cases[] = {{"tankCobra", "TankContainer", "Walking"},
                        {"tankArachno", "Walker", "Rolling"},
                        {"tankAtlas", "Mech", "Flying"},
                        {"bossHellacopter", "Helicopter", "Rolling"}};
  testing_support::TempDir overlay;
  for (const Case& c : cases) {
    nlohmann::json tpl;
    engine::ContentProblem problem;
    const std::string file = std::string("templates/") + c.prefab + ".json";
    ASSERT_TRUE(engine::ContentFolder::Find().ReadJson(file, tpl, problem));
    for (auto& comp : tpl["components"])
      if (comp["type"] == c.type) comp["locomotion"] = c.locomotion;
    overlay.Write(file, tpl.dump());
  }
  testing_support::TestGameOptions options;
  options.contentOverlay = overlay.path();
  testing_support::TestGame game(options);
  std::vector<engine::ContentProblem> problems;
  CheckVehicleContent(Variables::instance(), problems);
  // The path is empty because the problem is reported for the template as a whole, not for one
  // component.
  for (const Case& c : cases)
    EXPECT_TRUE(Has(problems, std::string("templates/") + c.prefab + ".json", "")) << c.prefab;
  // The exact count shows that each of the four templates is reported once and that the damage
  // causes no further problems.
  EXPECT_EQ(problems.size(), std::size(cases));
}

TEST(VehicleContentCheck, AStatsRecordWithoutHealthStandsAtOneAndSaysSo) {
  testing_support::TestGame game;
  engine::LogCapture log;
  // The error is expected, so it is kept off the console during SetStats; the output must be
  // switched on again right after.
  engine::Log::SetStderr(false);
  Vehicle* v = engine::GameObject::Create("V")->AddComponent<Vehicle>();
  v->SetStats({});
  engine::Log::SetStderr(true);
  EXPECT_EQ(v->Stats().health, 1);
  EXPECT_EQ(v->CurrentHealth, 1);
  testing_support::ExpectLoggedError("maximum health 0 is not above 0");
  // Even with current health below zero, the bar value must be a finite number and not infinity or
  // NaN.
  v->CurrentHealth = -1;
  v->SetHealth();
  EXPECT_TRUE(std::isfinite(v->healthBarT));
}

}  // namespace
