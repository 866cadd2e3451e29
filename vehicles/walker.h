// Walker: a legged tank body. Its body is moved kinematically: every physics step it is
// set at a height above the ground found under its two foot pivots, turned to the slope
// between them and slid along x at a constant speed (the stats' maximum speed times the
// throttle). A small contact table of the tanks it bumped into, with the battle's bounds,
// tells on which world side something is in the way: toward an immovable thing (the
// boss, a blocker) it does not walk, toward a movable one it walks at a fraction of its
// speed. An animator plays the legs ("Speed", "IsWalking", footfall events).
//
// The step's arithmetic is a pure function (Walker::Step) so that it can be checked on
// its own; the component feeds it the ground points and applies the result.
#pragma once

#include <utility>
#include <vector>

#include "core/helpers/min_max.h"
#include "engine/animation/animator.h"
#include "engine/scene/templates.h"
#include "vehicles/tank_container.h"

class Walker : public TankContainer {
 public:
  struct CollisionMatrix {
    bool immovableLeft = false, immovableRight = false, movableLeft = false, movableRight = false;
  };
  // ---- Template fields ----
  float animationSpeedMultiplier = 1.1f, collisionSpeedMultiplier = 0.2f, engineMaxPitch = 1.075f;
  float collisionRadius = 2;
  // Ground speed per unit of the stats' maximum speed. The catalogue's maximum speeds
  // are wheel motor speeds (degrees per second); a walker's template scales them to a
  // walking speed in units per second (1 takes the stat as it stands).
  float walkSpeedScale = 1;
  engine::Handle<engine::Animator> animator;
  // chassis: the part that leans to the slope between the pivots; a walker whose template
  // names one turns it every frame (the Arachno's body does, the Mech's has none).
  engine::Handle<engine::Transform> pivotBack, pivotFront, chassis;
  std::vector<engine::Handle<engine::SpringJoint2D>> springJoints;
  engine::Handle<engine::Transform> frontStepParticlePosition, backStepParticlePosition;
  std::vector<engine::Handle<engine::ParticleSystem>> walkParticles;

  // ---- Run-time state ----
  engine::Vec2 centerOffset, back, front, center;
  float chassisRotationTarget = 0;
  float animationSpeed = 0;
  CollisionMatrix collisionMatrix;
  // Tanks in contact with the squared distance at the moment of contact; entries read
  // empty once their tank is destroyed.
  std::vector<std::pair<engine::Handle<TankContainer>, float>> activeCollisions;
  MinMaxFloat moveBoundaries;  // set at the first frame in battle
  bool destroyed = false, inGarage = false;

  // What one physics step makes of the ground points under the feet.
  struct StepResult {
    engine::Vec2 center;      // the body's target before the slide
    float chassisRotation;    // degrees, -90..90
    float animationSpeed;
    float movement;           // the throttle after the contacts
    float dx;                 // the slide along x this step
  };
  static StepResult Step(engine::Vec2 back, engine::Vec2 front, engine::Vec2 centerOffset, float bodyX, float movement,
                         const CollisionMatrix& contacts, float animationSpeedMultiplier,
                         float collisionSpeedMultiplier, float maxSpeed, float dt);
  // The contact flags from the tanks in contact (world sides) and the bounds.
  static CollisionMatrix Contacts(float x, const std::vector<std::pair<float, bool>>& touching,
                                  const MinMaxFloat& bounds, float collisionRadius);

  void SetSpeed(float speed, float movement) override;
  void AddRecoil(engine::Vec2 recoil) override;
  void DoCannonMove(float time) override;
  void PreDestroy() override;
  float EngineMaxPitch() const override { return engineMaxPitch; }
  // The footfall event of the walking animation.
  void OnAnimationStep();
  void UpdateCollisions();
  // One physics step of the ground following.
  void GroundStep(float dt);

  static void Register();
  // The walker's own template properties, for the walker and the types built on it.
  static void OwnFields(engine::ComponentType<Walker>& t);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter2D(const engine::Collision2D& collision) override;
  bool InBattleWalk() const { return !inGarage && !destroyed; }

 private:
  engine::Routine ChassisRotationRoutine();
  // Listens to the legs' animator for the footfall event.
  void ListenToAnimator();
  engine::Handle<engine::Animator> listened_;
};
