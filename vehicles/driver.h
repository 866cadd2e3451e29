// Driver: the sprite renderers of a tank's seated driver and of the ragdoll thrown out
// when the tank is destroyed. SetUniform dresses both in a side's uniform (ally, enemy or
// the VIP look); a uniform sprite that is not set leaves the template's sprite.
#pragma once

#include "core/catalogue/catalogue_records.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"

class Driver : public engine::Component {
 public:
  engine::Handle<engine::SpriteRenderer> hatRenderer, torsoRenderer;
  engine::Handle<engine::SpriteRenderer> ragdollHatRenderer, ragdollTorsoRenderer, ragdollArmRenderer,
      ragdollLegRenderer, ragdollFootRenderer;

  void SetUniform(const DriverUniform& sprites);

  static void Register();
};
