// HealthPack: the repair-kit crate (the classic boss drops one, the repair-kit booster
// drops one from the sky). The first tank of either side that touches it ("PlayerTank" or
// "PlayerTankRight") is healed by `percentage` of its maximum health over one second;
// the crate's wrench then leaves it, hovers over the healed tank, swings twice, fades
// and is removed together with the crate.
#pragma once

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"

class TankContainer;

class HealthPack : public engine::Component {
 public:
  float percentage = 0.2f;
  engine::Handle<engine::GameObject> wrench;
  engine::Handle<TankContainer> target;  // the tank that picked the crate up

  static void Register();
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 private:
  // Keeps the wrench over the target: rising 3 units during the first second, then
  // 3 units above it, until the target, the wrench or the crate is gone.
  engine::Routine Move();
  bool picked_ = false;
};
