// BulletContainer: the component on a projectile object that ties it to its live record.
// The firing vehicle sets Bullet; force fields, the kill zone and the flame read it.
#pragma once

#include "battle/projectiles/bullet.h"
#include "engine/scene/component.h"

class BulletContainer : public engine::Component {
 public:
  ::Bullet Bullet;

  // Makes "BulletContainer" available to object templates.
  static void Register();
};
