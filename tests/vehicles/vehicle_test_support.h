// Small fixtures of the vehicle tests: a ground of any shape (a flat strip by default)
// under a chain collider on the "Ground" layer, and a tank body made from its template
// with the stats of a catalogue tank.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "core/catalogue/variables.h"
#include "engine/core/layers.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/scene/game_object.h"
#include "engine/scene/templates.h"
#include "vehicles/tank_container.h"

namespace vehicle_test {

// A chain collider on "Ground" through (x, height(x)) every 0.25 units.
template <typename F>
engine::GameObject* Ground(float from, float to, F height, float friction = 1) {
  auto* g = engine::GameObject::Create("Ground");
  g->SetLayer(engine::Layers::NameToLayer("Ground"));
  std::vector<engine::Vec2> points;
  for (float x = from; x <= to; x += 0.25f) points.push_back({x, height(x)});
  auto* chain = g->AddComponent<engine::ChainCollider2D>();
  chain->SetPoints(points, false);
  chain->SetFriction(friction);
  return g;
}

inline engine::GameObject* FlatGround(float from = -60, float to = 60) {
  return Ground(from, to, [](float) { return 0.0f; });
}

// The tank body of a catalogue tank, at its upgrade level 0, standing at (x, y).
inline TankContainer* SpawnTank(const Tank& tank, engine::Vec2 at, int skin = 0) {
  engine::GameObject* g = engine::Templates::Instantiate(tank.prefab, nullptr, {at.x, at.y, 0}, 0);
  if (!g) return nullptr;
  auto* body = g->GetComponent<TankContainer>();
  if (!body) return nullptr;
  body->BulletDef = tank.bullet;
  body->SetStats(tank.GetProgression(0, 14));
  if (skin >= 0 && skin < static_cast<int>(tank.tankSkins.size())) body->SetSkin(tank.tankSkins[skin]);
  return body;
}

}  // namespace vehicle_test
