/*
 * Resolves the sprite names of a uniform and puts each sprite found on the renderers that show
 * that part, so hat and torso change on the seated figure and the ragdoll in one call.
 */
#include "vehicles/driver.h"

#include "engine/render/sprites.h"
#include "engine/scene/templates.h"

namespace {

void Dress(const std::string& sprite, std::initializer_list<engine::SpriteRenderer*> renderers) {
  if (sprite.empty()) return;
  auto s = engine::Sprites::Get(sprite);
  if (!s) return;  // an unknown name is logged by the sprite table; the old sprite stays
  // A renderer handle may be empty; it is skipped without stopping the rest.
  for (engine::SpriteRenderer* r : renderers)
    if (r) r->SetSprite(s);
}

}  // namespace

void Driver::SetUniform(const DriverUniform& u) {
  Dress(u.hat, {hatRenderer.Get(), ragdollHatRenderer.Get()});
  Dress(u.torso, {torsoRenderer.Get(), ragdollTorsoRenderer.Get()});
  // Limbs have a renderer on the ragdoll alone.
  Dress(u.arm, {ragdollArmRenderer.Get()});
  Dress(u.leg, {ragdollLegRenderer.Get()});
  Dress(u.foot, {ragdollFootRenderer.Get()});
}

void Driver::Register() {
  engine::ComponentRegistry::Register<Driver>("Driver")
      .Field("hatRenderer", &Driver::hatRenderer)
      .Field("torsoRenderer", &Driver::torsoRenderer)
      .Field("ragdollHatRenderer", &Driver::ragdollHatRenderer)
      .Field("ragdollTorsoRenderer", &Driver::ragdollTorsoRenderer)
      .Field("ragdollArmRenderer", &Driver::ragdollArmRenderer)
      .Field("ragdollLegRenderer", &Driver::ragdollLegRenderer)
      .Field("ragdollFootRenderer", &Driver::ragdollFootRenderer);
}
