// Small builders shared by the physics tests.
#pragma once

#include <string>
#include <vector>

#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/joint2d.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/game_object.h"

namespace physics_test {

// Sets up the objects that physics tests act on. Body makes an object with a Rigidbody2D but no
// collider, so a test adds a shape afterwards, for instance with Circle. Position is set after
// parenting and through SetPosition, so the point is a world position even under a parent, with z
// at 0. Layers are given by name and turned into numbers here.
inline engine::GameObject* Body(const std::string& name, engine::Vec2 at, const std::string& layer = "Default",
                                engine::Transform* parent = nullptr) {
  engine::GameObject* g = engine::GameObject::Create(name, parent);
  g->SetLayer(engine::Layers::NameToLayer(layer));
  g->transform().SetPosition({at.x, at.y, 0});
  g->AddComponent<engine::Rigidbody2D>();
  return g;
}

// Adds a collider and no Rigidbody2D, unlike Body, so a test that asks this object for its
// rigidbody finds none.
inline engine::GameObject* StaticBox(const std::string& name, engine::Vec2 at, engine::Vec2 size,
                                     const std::string& layer = "Default") {
  engine::GameObject* g = engine::GameObject::Create(name);
  g->SetLayer(engine::Layers::NameToLayer(layer));
  g->transform().SetPosition({at.x, at.y, 0});
  g->AddComponent<engine::BoxCollider2D>()->SetSize(size);
  return g;
}

inline engine::CircleCollider2D* Circle(engine::GameObject* g, float radius) {
  auto* c = g->AddComponent<engine::CircleCollider2D>();
  c->SetRadius(radius);
  return c;
}

inline bool Finite(engine::Vec2 v) { return v.IsFinite(); }

}  // namespace physics_test
