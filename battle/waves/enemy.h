// Enemy: the battle's run-time record of one PvE enemy or boss: its type's tuning, its
// vehicle in the scene, whether the player has seen it, where it stands in its shot
// table, and the index of its type (also its entry of TankGame::enemyCountByType).
#pragma once

#include "core/catalogue/variables.h"
#include "engine/scene/object.h"

class Vehicle;

struct Enemy {
  Variables::EnemyTank settings;
  engine::Handle<Vehicle> vehicleContainer;
  bool hasBeenInView = false;
  int currentShot = 0;
  int typeIndex = 0;

  // Moves to the next entry of the shot table, wrapping around.
  void NextShot();
  // The durations of the current shot table entry; 0 with an empty table.
  float GetAimDuration() const;
  float GetShootDuration() const;
  float GetMoveDuration() const;

 private:
  const Variables::EnemyTank::Shot* CurrentShot() const;
};
