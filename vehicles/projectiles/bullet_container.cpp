#include "vehicles/projectiles/bullet_container.h"

#include "engine/scene/templates.h"

void BulletContainer::Register() {
  // The record is set when the projectile is fired; templates only place the component.
  engine::ComponentRegistry::Register<BulletContainer>("BulletContainer");
}
