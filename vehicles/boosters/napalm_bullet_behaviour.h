// NapalmBulletBehaviour: one shell of the napalm booster's salvo. The shell flies as a
// battle projectile (its blast damage and its end come from the battle's projectile
// upkeep); at its first collision of any kind it also bursts: a fire effect and sound at
// the place, and five burning blobs thrown up and out, each burning for the booster value
// in total (NapalmFireBehaviour).
#pragma once

#include <string>

#include "vehicles/boosters/booster_behaviour.h"

class NapalmBulletBehaviour : public BoosterBehaviour {
 public:
  static constexpr int kBlobs = 5;

  std::string explosionParticlePrefab;
  std::string firePrefab;
  int sortOrderStart = 0;
  int hitMask = 0;
  bool exploded = false;

  // The burst: the effect, the sound and the blobs; once.
  void Explode();

  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

  static void Register();
};
