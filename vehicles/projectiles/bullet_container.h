// BulletContainer: the component on a projectile object that ties it to its live record.
// The firing vehicle sets Bullet; force fields, the kill zone and the flame read it. The
// record is shared with the battle's list of live projectiles (TankGame::AddBullet), so
// a force field that clears explodeDelayed here is seen by the delayed explosion.
#pragma once

#include <memory>

#include "vehicles/projectiles/bullet.h"
#include "engine/scene/component.h"

class BulletContainer : public engine::Component {
 public:
  std::shared_ptr<::Bullet> Bullet;

  // Makes "BulletContainer" available to object templates.
  static void Register();
};
