// TankContainer: the tank body, the concrete Vehicle of every player tank, arena tank and
// tank-shaped enemy: a chassis body on wheels held by motorised wheel joints, track
// bands around the wheels, a gun that kicks back, dust and exhaust, an engine sound and
// a driver. It paints the part sprites with a skin, turns the vehicle's speed and
// throttle into wheel motors, suspension, track scroll, dust, fumes and engine pitch,
// pushes the recoil body, plays the cannon kick-back and mirrors the whole body for
// tanks that face left.
//
// Wheel motor speed is the vehicle's signed speed in degrees per second, in the physics
// engine's sense: positive turns a wheel counter-clockwise, so a negative speed (the
// throttle's -1, the right button) drives the tank toward +x.
#pragma once

#include <string>
#include <vector>

#include "core/catalogue/catalogue_records.h"
#include "vehicles/vehicle.h"

class TankContainer : public Vehicle {
 public:
  PlayerTankType tankType = PlayerTankType::Cobra;
  engine::Handle<engine::Transform> airControlPointBack;
  // One renderer list per skin part; each may be empty.
  std::vector<engine::Handle<engine::SpriteRenderer>> gunSprite, gunRecoilSprite, turretSprite, chassisLowerSprite,
      chassisTopSprite, cogwheelSprite, smallWheelSprite, wheelSprite, suspensionSprite;
  std::vector<engine::Handle<engine::Transform>> componentsToFlip;

  engine::Rigidbody2D* Rigidbody() const { return rigidbody_.Get(); }
  bool Flipped() const { return flipped_; }

  // Puts each set sprite of the skin on every renderer of its part; unset sprites leave
  // the part as it is.
  void SetSkin(const TankSkin& skin);
  void SetSpeed(float speed, float movement) override;
  void SetDustColors(const std::vector<engine::Color>& colors) override;
  void DisableAliveStuff() override;
  void AddRecoil(engine::Vec2 force) override;
  void DoCannonMove(float time) override;
  // Stops a running kick and puts the first cannon back at rest.
  void ResetCannon();
  void HideMuzzles();
  void SetFumeEmission(float emission);
  // Dust only while a ray down from the body finds ground within dustRaycastDistance.
  void SetDustEmission(float emission, float xMultiplier);
  // Mirrors the body: the root, every hinge, spring and wheel joint, the tracks and the
  // extra parts. Flipping twice restores everything.
  void Flip();

  // The engine sound's top pitch; the legged tanks have their own.
  virtual float EngineMaxPitch() const;

  static void Register();

 protected:
  void Awake() override;

 private:
  engine::Routine KickRoutine(float time);
  engine::Handle<engine::Rigidbody2D> rigidbody_;
  bool flipped_ = false;
};
