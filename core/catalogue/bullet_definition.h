// BulletDefinition: the tuning of one kind of projectile. Every player tank and every PvE
// enemy type carries one in the tuning catalogue; boosters also fill records at run time.
// Effects and the projectile object are object templates named by text, sounds are names
// in the sound table. A new record carries the defaults below.
#pragma once

#include <string>

#include "core/helpers/min_max.h"
#include "core/types/shared_types.h"

struct BulletDefinition {
  BulletType type = BulletType::Cannon;
  // Sounds: the shot, and the start and end of continuous fire.
  std::string shootAudioName;
  std::string shootStartAudioName;
  std::string shootEndAudioName;
  // Muzzle flash, ground impact and vehicle impact; empty means the catalogue's own.
  std::string particleEffectShoot;
  std::string particleEffectBulletHitGround;
  std::string particleEffectBulletHitTank;
  // The projectile object: sprite child, body, collider, BulletContainer, maybe a trail
  // and a guidance component.
  std::string prefab;
  float speed = 0;               // launch speed along the muzzle, units per second
  float bulletGravityScale = 2;  // gravity factor of the projectile's body
  float recoil = 400;            // push backwards on the firing vehicle
  float hitForce = 25;           // impulse on vehicles in the blast
  float damageRange = 10;        // blast diameter; 0 = no blast ring and no fall-off
  float perMissileTime = 0.25f;  // seconds between the missiles of a burst
  float angleRandomization = 15; // spread in degrees; aim cone for Small and Lightning
  float explosionDelay = 1;      // seconds from first contact to a delayed explosion
  float warmupTime = 0;          // spin-up of continuous fire, seconds
  float shootTime = 0.1f;        // seconds between shots of continuous fire
  float targetVarianceMin = -0.025f;
  float targetVarianceMax = 0.025f;
  float maxDistance = 40;        // hit-scan reach of continuous fire
  float maxTime = 3;             // seconds of continuous fire a full load lasts
  bool preventSpriteRotation = false;
  // Weaving and seeking of guided projectiles.
  float frequency = 6;
  MinMaxFloat frequencyOverTimeFactor{0.001f, 0.02f};
  float amplitude = 2;
  MinMaxFloat amplitudeOverTimeFactor{0.001f, 0.02f};
  float maxSpeed = 30;
  float maxSeekAngle = 2;
  float seekRadius = 5;

  // Kinds taken from the projectile pools.
  static bool IsPooled(BulletType t) {
    return t == BulletType::Cannon || t == BulletType::Grenade || t == BulletType::Missile ||
           t == BulletType::Laser || t == BulletType::Battery;
  }
  // Pooled kinds that explode at the moment of contact (the others wait explosionDelay).
  static bool ExplodesOnContact(BulletType t) { return t == BulletType::Cannon || t == BulletType::Laser; }
};
