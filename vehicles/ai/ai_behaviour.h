// AIBehaviour: drives one arena tank that no person controls (an opponent, or the
// player's ally in a two-against-two match). There is no path-finding: the arena is a
// strip of hilly ground between two blockers and every decision is an x to drive to
// (the waypoint) or a choice to stand.
//
// Each frame (Update) it shoots when a predicted shot would land on the other side
// within 20 units (after a reaction delay that shrinks with the tank's rating), refreshes
// its view of the field every other frame, decides (behaviour, state, waypoint) in its
// turn among the AIs, collects the four readiness conditions of its booster and fires it
// once, backs off when it has hardly moved for 4 s, and sets the throttle toward its
// waypoint.
//
// The code is split by concern: ai_behaviour.cpp (creation, frame, properties,
// behaviour, state, driving), ai_waypoints.cpp (the waypoint choice) and ai_shooting.cpp
// (trigger and booster readiness). Delayed trigger actions hold the AI weakly and do
// nothing once its vehicle is gone or its record disabled.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "core/types/shared_types.h"
#include "engine/core/math.h"
#include "vehicles/ai/ai_controller.h"
#include "vehicles/ai/ai_settings.h"
#include "vehicles/ai/ai_types.h"

class Vehicle;
struct BulletDefinition;

class AIBehaviour {
 public:
  enum class State : int { RequestingNewWaypoint = 0, MovingToWaypoint = 1, NeedingResolve = 2, Resolving = 3, Camping = 4 };
  enum BoosterReadyFlag : uint8_t { None = 0, Time = 1, Health = 2, Location = 4, Movement = 8, All = 15 };
  static constexpr int MaxRating = AIController::MaxRating;
  static constexpr float kNoPoint = -std::numeric_limits<float>::infinity();
  static constexpr float kShootDistance = 20;
  static constexpr float kStuckCheckTime = 4;
  static constexpr float kStuckDistance = 6.81f;
  static constexpr float kStuckBackOff = 15;

  AIBehaviour(AIController::Record tankData, AI::Behaviour startBehaviour);
  ~AIBehaviour();
  AIBehaviour(const AIBehaviour&) = delete;
  AIBehaviour& operator=(const AIBehaviour&) = delete;

  AIController::Record self;
  const AIProfileSettings* profile = nullptr;
  AI::Behaviour CurrentBehaviour = AI::Behaviour::Aggressive;
  bool BehaviourLock = false;
  State state = State::RequestingNewWaypoint;
  engine::Vec2 Waypoint{kNoPoint, kNoPoint};
  float TargetRange = 0;
  AI::Direction Forward = AI::Direction::Right, Backward = AI::Direction::Left;
  AI::Direction MoveDirection = AI::Direction::Stationary;
  AIController::Record PrimaryEnemy, PrimaryAlly;
  float DistanceToEnemy = 0, DistanceToAlly = 0, DistanceToTarget = std::numeric_limits<float>::infinity();
  float MeleeContactDistance = 0;
  engine::Vec2 MeleeContactPoint;
  bool CanHitEnemy = false;
  bool ShootLock = false;
  bool CollidesWithPlayer = true;
  bool IsStuck = false;
  bool BehindEnemyLines = false;
  bool IsLastManStanding = false;
  float DifficultyFactor = 0;
  float behaviourChangeTime = 0, behaviourTimer = 0;
  float totalTimeAwake = 0;
  float recentPosMin = 0, recentPosMax = 0, recentPosTimer = 0, recentPosCheckTime = kStuckCheckTime;
  BoosterGameplayType boosterType = BoosterGameplayType::None;
  uint8_t boosterReadyFlags = None;
  bool boosterUsed = false;
  float UseBoosterTime = 0;
  float UseBoosterRadius = 0;
  engine::Vec2 useBoosterLocation{kNoPoint, kNoPoint};

  // ---- Read-only views ----
  engine::Vec2 Position() const { return self->Position(); }
  Vehicle* GetVehicle() const;
  float Speed() const;
  float CurrentHealth() const { return self->HealthFraction(); }
  bool WaypointSet() const { return !std::isinf(Waypoint.x); }
  bool InTargetRange() const { return DistanceToTarget <= TargetRange; }
  bool CloseToTarget() const { return DistanceToTarget <= profile->targetReachedRadius; }
  bool IsCloseRangeWeapon() const;
  BulletType WeaponType() const;
  float DamageRange() const;
  engine::Vec2 ForwardVec() const { return {AI::Sign(Forward), 0}; }
  engine::Vec2 BackwardVec() const { return {AI::Sign(Backward), 0}; }
  bool TimeToUseBooster() const { return !boosterUsed && IsBoosterFlagSet(All); }

  // ---- The frame and its steps ----
  void Update(float dt);
  void UpdateProperties();
  void UpdateBehaviour();
  void UpdateState();
  void UpdateWaypoint();
  void Move();
  void StuckCheck();

  // ---- Behaviour and waypoints ----
  void SetBehaviour(AI::Behaviour behaviour);
  void InitProfile();
  void LockBehaviour(AI::Behaviour behaviour, bool overrideCurrent);
  void SetRandomBehaviour() { SetBehaviour(AI::Behaviour::Aggressive); }
  void SetState(State s) { state = s; }
  // Clamped in x to the blockers less the profile's preferred minimum; y kept.
  void SetWaypoint(engine::Vec2 location, bool resolving);
  void Stop();
  engine::Vec2 GetClosestPOI(AI::Direction direction, float offset) const;
  engine::Vec2 GetClosestPOI(engine::Vec2 position, AI::Direction direction, float offset) const;
  float GetCloseToTargetPrecision() const;
  // The resolve test of the state machine.
  bool NeedsResolve() const;
  bool ResolveR1() const;

  // ---- Schedule ----
  // Whether the AI with this id decides in this frame: with n AIs (ids 1..n) each one
  // decides every n-th frame, in id order.
  static bool DecidesInFrame(int id, int aiCount, uint64_t frame) {
    return aiCount > 0 && static_cast<uint64_t>(id) == frame % static_cast<uint64_t>(aiCount) + 1;
  }
  // Whether a team refreshes its view in this frame (the two teams on alternate frames).
  static bool RefreshesInFrame(AI::Team team, uint64_t frame) { return static_cast<uint64_t>(team) == frame % 2; }

  // ---- Difficulty ----
  static float DifficultyOf(int rating);
  // A curve over the difficulty factor into range (0 gives range.max, 1 range.min), with
  // a random spread of the settings' curveVarianceMax.
  float EvaluateCurve(const engine::AnimationCurve& curve, const MinMaxFloat& range) const;

  // ---- Shooting and boosters (ai_shooting.cpp) ----
  void UpdateShooting();
  float GetShootReactionDelay() const;
  float GetAfterShootDelay() const;
  float GetBoosterLocationPrecision() const;
  void InitTriggers();
  void UpdateBoosterTriggers();
  void UseBooster();
  bool IsBoosterFlagSet(uint8_t flag) const { return (boosterReadyFlags & flag) == flag; }
  void SetBoosterReady(uint8_t flag, bool value) { value ? SetBoosterFlag(flag) : UnSetBoosterFlag(flag); }
  void SetBoosterFlag(uint8_t flag) { boosterReadyFlags = static_cast<uint8_t>(boosterReadyFlags | flag); }
  void UnSetBoosterFlag(uint8_t flag) { boosterReadyFlags = static_cast<uint8_t>(boosterReadyFlags & ~flag); }
  void Log(const char*) const {}

 private:
  const AISettings& Settings() const;
  const AIController* Controller() const { return AIController::instance; }
  // A delayed action that runs only while this AI lives, its record is active and its
  // vehicle exists.
  void After(float seconds, void (*action)(AIBehaviour&));
  // The weak reference delayed actions and health triggers hold (the AI's health
  // triggers are made in its constructor, before any shared owner exists).
  std::shared_ptr<AIBehaviour*> lifeToken_ = std::make_shared<AIBehaviour*>(this);
  // Adds a health-loss trigger whose action sets the Health flag, or sets it at once
  // when the threshold is already reached.
  void HealthFlagAt(float fraction);
  void ChooseMineSpot();
  void WaypointDefensive();
  void WaypointLeader();
  void WaypointFollower();
  void WaypointAggressive();
  bool ResolveWaypoint();
};
