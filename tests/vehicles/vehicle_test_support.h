// Small fixtures of the vehicle tests: a ground built from the first level's hills (or a
// flat strip) under a chain collider on the "Ground" layer, a tank body made from its
// template with the stats of a catalogue tank, and a plain Vehicle with weapon parts.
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

// The first level's ground height at x, summed from its hill terms as the battle's
// terrain does (no theme offset), over the adventure field's width.
inline float LevelHeight(const Variables& vars, float x) {
  const auto& level = vars.levels.at(0);
  float W = vars.adventureGenerationSettings.groundWidth;
  float h = 0;
  for (const auto& hill : level.hills) {
    if (hill.disabled) continue;
    float u = std::max(hill.frequency * W / 2 + 0.5f, hill.frequency * (W / 2 + x)) + hill.offset;
    float n = hill.mode == Variables::Hill::Mode::Sin ? std::sin(u * 3.1415927f) : vars.GetPerlinNoise(u, 0);
    h += std::pow(n, hill.pow) * hill.amplitude * (hill.subtractive ? -1.0f : 1.0f);
  }
  return h;
}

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
