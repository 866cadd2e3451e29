// Hit masks by side: the player's side hits the right-hand side and what flies; every
// other vehicle hits the player's side. A vehicle whose template says sideBulletLayer (the
// Atlas's) fires on its own side's bullet layer.
#include <gtest/gtest.h>

#include "core/catalogue/variables.h"
#include "engine/core/layers.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"
#include "tests/support/harness.h"
#include "vehicles/tank_container.h"

namespace {

using engine::Layers;

struct MaskCase {
  const char* layer;
  bool sideBulletLayer;
  // Layer names, turned into bits by Mask: `hits` is expected in both hitMask and enemyLayerMask,
  // `allies` in alliedLayerMask.
  std::vector<const char*> hits, allies;
  const char* bulletLayer;
};
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.layer << (c.sideBulletLayer ? " sideBulletLayer" : ""); }

class HitMask : public ::testing::TestWithParam<MaskCase> {};

// ORs one bit per layer, so neither the order of the names nor a repeated name changes the result.
uint32_t Mask(const std::vector<const char*>& names) {
  uint32_t m = 0;
  for (const char* n : names) m |= 1u << Layers::NameToLayer(n);
  return m;
}

TEST_P(HitMask, MasksFollowTheVehiclesLayer) {
  const MaskCase& c = GetParam();
  testing_support::TestGame game;
  auto* g = engine::GameObject::Create("Tank");
  auto* body = g->AddComponent<TankContainer>();
  body->sideBulletLayer = c.sideBulletLayer;
  g->SetLayer(Layers::NameToLayer(c.layer));
  // Set before the update to show whether UpdateHitMask replaces it: it stays "Bullet" without
  // sideBulletLayer and becomes the side's own layer with it.
  body->BulletLayer = Layers::NameToLayer("Bullet");
  body->UpdateHitMask();
  EXPECT_EQ(body->hitMask, Mask(c.hits));
  EXPECT_EQ(body->enemyLayerMask, body->hitMask);
  EXPECT_EQ(body->alliedLayerMask, Mask(c.allies));
  EXPECT_EQ(body->BulletLayer, Layers::NameToLayer(c.bulletLayer));
}

// "Flying" is a target of the player's side but no ally of the right-hand side, which is why
// kRightAllies is a separate list without it.
const std::vector<const char*> kRightSide{"PlayerTankRight", "ForceFieldRight", "EnemyTankPassable", "Flying"};
const std::vector<const char*> kPlayerSide{"PlayerTank", "ForceField"};
const std::vector<const char*> kRightAllies{"PlayerTankRight", "ForceFieldRight", "EnemyTankPassable"};

// EnemyTank and Default stand for layers other than PlayerTank: both get the same masks as
// PlayerTankRight, so the player's side is the special case and the rest is the default.
INSTANTIATE_TEST_SUITE_P(Sides, HitMask,
                         ::testing::Values(MaskCase{"PlayerTank", false, kRightSide, kPlayerSide, "Bullet"},
                                           MaskCase{"PlayerTank", true, kRightSide, kPlayerSide, "AllyBullet"},
                                           MaskCase{"PlayerTankRight", false, kPlayerSide, kRightAllies, "Bullet"},
                                           MaskCase{"PlayerTankRight", true, kPlayerSide, kRightAllies, "EnemyBullet"},
                                           MaskCase{"EnemyTank", false, kPlayerSide, kRightAllies, "Bullet"},
                                           MaskCase{"Default", false, kPlayerSide, kRightAllies, "Bullet"}));

// Of the catalogue's tanks the Atlas alone, with its missile battery, fires on its side's
// layer.
TEST(HitMaskTemplates, OnlyTheAtlasFiresOnItsSidesBulletLayer) {
  testing_support::TestGame game;
  auto* holder = engine::GameObject::Create("holder");
  // With an inactive parent the tanks are created to be inspected, not to run as live vehicles in
  // the scene.
  holder->SetActive(false);
  for (const Tank& tank : Variables::instance().tanks) {
    engine::GameObject* g = engine::Templates::Instantiate(tank.prefab, &holder->transform());
    ASSERT_NE(g, nullptr) << tank.prefab;
    auto* body = g->GetComponent<TankContainer>();
    ASSERT_NE(body, nullptr) << tank.prefab;
    // Checks both directions: the flag must be set on the Atlas and clear on every other catalogue
    // tank.
    EXPECT_EQ(body->sideBulletLayer, tank.type == PlayerTankType::Atlas) << tank.prefab;
  }
  // The instances are children of the holder and go with it.
  engine::Destroy(holder);
}

}  // namespace
