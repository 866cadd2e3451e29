// The components of a level scene ("Level 1", "Level 2", ...), which holds the level's
// look: Theme names the objects that show the ground band and carry its collider and
// lists the background layers; each background layer carries a ParallaxLayer saying how
// it moves against the battle camera and how wide one copy of it is.
#pragma once

#include <string>
#include <vector>

#include "core/helpers/min_max.h"
#include "engine/core/math.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"

// One background layer. The battle keeps three copies of it in a row (see
// TankGame::SetLevelRoutine); a copy is made from the object template the layer was
// authored as (`copyTemplate`).
class ParallaxLayer : public engine::Component {
 public:
  // Per-axis factor of the battle camera's movement; the layer moves by minus that much.
  engine::Vec3 moveSpeedRelativeToCamera;
  // A constant drift, world units per second of game time (the layer moves by minus it).
  engine::Vec3 movePerFrame;
  // The layer's extent; its width is the tiling step.
  engine::Bounds bounds;
  // Particle budget of the particle systems inside the layer; a max of 0 leaves them.
  MinMaxInt particleCountLimits;
  // The object template a copy of this layer is made from.
  std::string copyTemplate;

  // Copies the bounds of the object's sprite renderer, when it has one (an authoring aid).
  void UseSpriteBounds();

  static void Register();
};

class Theme : public engine::Component {
 public:
  engine::Handle<engine::MeshFilter> groundMesh;
  engine::Handle<engine::MeshFilter> middleGroundMesh;
  engine::Handle<engine::PolygonCollider2D> groundCollider;
  std::vector<engine::Handle<ParallaxLayer>> layers;

  static void Register();
};
