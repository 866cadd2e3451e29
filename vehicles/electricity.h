// The lightning gun's bolt. Electricity keeps the bolt's path, an ordered list of scene
// objects starting at the gun (its own object): the beam appends its target and the
// chained vehicles step by step, or ends the path at a free end point (lightningEnd)
// when it hits nothing or a force field. LightningBolt is the renderer that draws a
// jagged bolt through such a path on a line renderer of its object, new jags every frame.
#pragma once

#include <vector>

#include "engine/render/lines.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

class LightningBolt : public engine::Component {
 public:
  std::vector<engine::Handle<engine::GameObject>> path;
  int jagsPerSegment = 4;
  float jagSize = 0.35f;

  static void Register();

 protected:
  void LateUpdate() override;
};

class Electricity : public engine::Component {
 public:
  engine::Handle<LightningBolt> lightningBolt;
  engine::Handle<engine::Transform> lightningEnd;

  // Empties the path and puts the gun's own point first.
  void ClearTargets();
  void AddTarget(engine::Transform* target);
  void SetLightningEnd(engine::Vec3 pos);
  // A bolt from the gun to the free end.
  void TargetEnd();
  // The path's length (test and tool use).
  size_t PathLength() const;

  static void Register();

 protected:
  void OnEnable() override;
};
