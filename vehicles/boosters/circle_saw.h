// CircleSaw: the circle-saw booster's blade, mounted on the front of its tank by
// Vehicle::SetTankBooster and cutting by itself for the whole battle. Each physics step it
// looks for solid colliders of the other side under its blade (into one array of 10 kept
// for its life); the first that belongs to a vehicle is the victim of that step: it loses
// the booster value (damage per second) times the step, sparks fly, the blade spins fast
// and the tank is pushed back and up at its rear control point. The start, cutting and end
// sounds follow the cutting. One victim is cut per step.
#pragma once

#include <array>

#include "engine/audio/audio_source.h"
#include "engine/physics/collider2d.h"
#include "engine/render/particles.h"
#include "vehicles/behaviours/decorations.h"
#include "vehicles/boosters/booster_behaviour.h"

class TankContainer;
class Vehicle;

class CircleSaw : public BoosterBehaviour {
 public:
  static constexpr int kMaxHits = 10;

  engine::Handle<engine::ParticleSystem> particles;
  engine::Handle<engine::Collider2D> damageCollider;
  engine::Handle<ConstantRotation> rotation;
  engine::Handle<engine::AudioSource> startSound, damageSound, endSound;
  bool didStart = false, didEnd = true;
  engine::Handle<TankContainer> thisVehicle;

  // The vehicle the blade cuts in this physics step, or none (public for the tests).
  Vehicle* FindVictim();
  // One physics step of the saw: cut the victim, or wind down after cutting (the
  // physics-step update runs it).
  void CutStep();

  static void Register();

 protected:
  void OnEnable() override;
  void FixedUpdate() override;

 private:
  void Cut(Vehicle& victim);
  void Idle();
  std::array<engine::Collider2D*, kMaxHits> result_{};
};
