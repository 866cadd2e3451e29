// Named layers and the collision matrix from data/physics.json.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/content.h"
#include "tests/engine/physics_test_util.h"
#include "tests/support/harness.h"

using namespace engine;
using namespace physics_test;
using testing_support::TestGame;

namespace {

// Checks the named layers, the matrix that decides which of them collide, and the reader that
// turns the settings into both. Layer names become indexes here, and an index is used as a bit
// position in the masks, so a name must be known before it is shifted: the first test checks that
// the lookup is not negative. The first two tests use the settings loaded by a running game, while
// the last calls the reader directly on small JSON texts and needs no game.
int L(const char* name) { return Layers::NameToLayer(name); }

TEST(PhysicsLayers, ShippedSettingsNameEveryLayerTheGameUses) {
  TestGame game;
  for (const char* name : {"Default", "PlayerTank", "PlayerTankRight", "EnemyTankPassable", "EnemyTankMain",
                           "EnemyTank", "Flying", "Ground", "Bullet", "AllyBullet", "EnemyBullet", "ForceField",
                           "ForceFieldRight", "Scrap", "TankDriver", "ShockwaveRight", "Mine", "GarageTank"})
    EXPECT_GE(L(name), 0) << name;
  EXPECT_TRUE(game.content().Get<PhysicsFile>().loaded());
  // Only problems from the physics file count here; those of other content files are passed over.
  for (auto& p : game.content().problems())
    if (p.file == PhysicsFile::kFile) ADD_FAILURE() << p.ToString();
  EXPECT_FLOAT_EQ(Physics2D::gravity().y, -9.81f);
}

TEST(PhysicsLayers, MatrixKeepsTwoLayersApartWhileAThirdCollides) {
  TestGame game;
  uint32_t player = Physics2D::GetLayerCollisionMask(L("PlayerTank"));
  // A set bit means that the two layers collide.
  EXPECT_TRUE(player & (1u << L("PlayerTankRight")));
  EXPECT_FALSE(player & (1u << L("EnemyTankPassable")));
  // The matrix must answer the same whichever layer is named first.
  EXPECT_EQ(Physics2D::GetIgnoreLayerCollision(L("Ground"), L("Scrap")),
            Physics2D::GetIgnoreLayerCollision(L("Scrap"), L("Ground")));

  // The floor itself is on PlayerTank, so the two balls differ only in how their layer meets that
  // one. Its top is at 0.5, which puts a resting ball of radius 0.5 at 1, while the other falls
  // through.
  StaticBox("Floor", {0, 0}, {20, 1}, "PlayerTank");
  GameObject* passable = Body("Passable", {-3, 2}, "EnemyTankPassable");
  GameObject* solid = Body("Solid", {3, 2}, "PlayerTankRight");
  Circle(passable, 0.5f);
  Circle(solid, 0.5f);
  game.RunSeconds(1.5);
  EXPECT_LT(passable->GetComponent<Rigidbody2D>()->position().y, -2);
  EXPECT_NEAR(solid->GetComponent<Rigidbody2D>()->position().y, 1, 0.05f);

  // A layer change takes effect at the next step: the resting body drops through.
  solid->SetLayerRecursively(L("EnemyTankPassable"));
  game.RunSeconds(1);
  EXPECT_LT(solid->GetComponent<Rigidbody2D>()->position().y, 0);
  // And queries test the current layer at once.
  EXPECT_EQ(Physics2D::OverlapPoint(solid->GetComponent<Rigidbody2D>()->position(), 1u << L("PlayerTankRight")),
            nullptr);
}

TEST(PhysicsLayers, BadSettingsAreReportedWithTheirPath) {
  // Each text holds one mistake, and path is the place where the reader must report it. For a
  // repeated name that is the second use, /layers/2, and for an unknown partner it is the entry in
  // the list, /collisions/A/0. A misspelt key is an error too, not something to ignore.
  struct Case {
    const char* json;
    const char* path;
  } cases[] = {
      {R"({"layers": ["Ground"], "collisions": {}})", "/layers/0"},
      {R"({"layers": ["Default", "A", "A"], "collisions": {}})", "/layers/2"},
      {R"({"layers": ["Default"], "collisions": {"Nope": []}})", "/collisions/Nope"},
      {R"({"layers": ["Default", "A"], "collisions": {"A": ["B"]}})", "/collisions/A/0"},
      {R"({"layers": ["Default"], "collisions": {}, "gravity": [0]})", "/gravity"},
      {R"({"layers": ["Default"], "collisions": {}, "velocityIterations": 0})", "/velocityIterations"},
      {R"({"layers": ["Default"], "collisions": {}, "gravityy": [0, -9.81]})", "/gravityy"},
  };
  for (const Case& c : cases) {
    std::vector<ContentProblem> problems;
    PhysicsLayout layout;
    EXPECT_FALSE(ReadPhysicsLayout(nlohmann::json::parse(c.json), "physics.json", problems, layout)) << c.json;
    ASSERT_FALSE(problems.empty()) << c.json;
    EXPECT_EQ(problems[0].path, c.path) << c.json;
  }
  std::string many = R"({"collisions": {}, "layers": [)";
  // Builds "Default" and then "L1" to "L32", 33 names in all. A 32-bit mask has no bit for the
  // last one, so the reader must refuse the list.
  for (int i = 0; i < 33; ++i) many += (i ? ",\"L" : "\"Default") + (i ? std::to_string(i) + "\"" : std::string("\""));
  many += "]}";
  std::vector<ContentProblem> problems;
  PhysicsLayout layout;
  EXPECT_FALSE(ReadPhysicsLayout(nlohmann::json::parse(many), "physics.json", problems, layout));
}

}  // namespace
