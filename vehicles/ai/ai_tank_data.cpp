// The AI's record of one arena tank: position, blockers and the stationary detector.
#include <cmath>
#include <limits>

#include "vehicles/ai/ai_controller.h"
#include "vehicles/vehicle.h"

namespace {
constexpr float kNearBlocker = 10;
}

// The controller's two blockers are swapped for a Right tank, so each record holds them as seen
// from its own side. Seeding previousPosition keeps the first Update from counting the way from
// the origin as travel.
AIController::TankData::TankData(AI::Team t, Vehicle* v, int r) : rating(r), team(t), vehicle(v) {
  if (AIController* c = AIController::instance) {
    frontBlocker = team == AI::Team::Left ? c->frontBlockerPosition : c->backBlockerPosition;
    backBlocker = team == AI::Team::Left ? c->backBlockerPosition : c->frontBlockerPosition;
  }
  if (v) {
    engine::Vec3 p = v->transform().position();
    previousPosition = {p.x, p.y};
    v->SetHealth();
  }
}

// Once the vehicle is gone or the record is disabled this returns the last stored place, so
// distance checks against a lost tank still work.
engine::Vec2 AIController::TankData::Position() const {
  Vehicle* v = vehicle.Get();
  if (!v || !IsActive) return previousPosition;
  engine::Vec3 p = v->transform().position();
  return {p.x, p.y};
}

bool AIController::TankData::NearFrontBlocker() const { return std::fabs(backBlocker.x - Position().x) < kNearBlocker; }
bool AIController::TankData::NearBackBlocker() const { return std::fabs(frontBlocker.x - Position().x) < kNearBlocker; }

float AIController::TankData::HealthFraction() const {
  Vehicle* v = vehicle.Get();
  return v ? v->CurrentHealthPercentage() : 0.0f;
}

bool AIController::TankData::Alive() const {
  Vehicle* v = vehicle.Get();
  return v && v->CurrentHealth > 0;
}

void AIController::TankData::Update(float dt) {
  if (!IsActive) return;
  if (Vehicle* v = vehicle.Get()) v->SetHealth();
  if (!IsActive) return;  // the health reaction may have ended this tank
  engine::Vec2 p = Position();
  recentDistanceTravelled += std::fabs(p.x - previousPosition.x);
  previousPosition = p;
  // Travel is summed as absolute steps, not net movement: with a 1 s period and a limit of 1,
  // rocking 0.8 forward and 0.8 back adds up to 1.6 and counts as moving. IsStationary keeps its
  // value until the next period ends.
  if (stationaryTimer >= stationaryCheckTime) {
    IsStationary = recentDistanceTravelled <= stationaryDistanceMax;
    stationaryTimer = 0;
    recentDistanceTravelled = 0;
  }
  stationaryTimer += dt;
}

void AIController::TankData::SetDataFromProfile(const AIProfileSettings& profile) {
  stationaryCheckTime = profile.stationaryCheckTime;
  stationaryDistanceMax = profile.stationaryDistanceMax;
}

float AIController::TankData::DistanceTo(const TankData& other) const {
  return std::fabs(Position().x - other.Position().x);
}

// An infinite point stands for an unset one and is never behind; neither is a point at the tank's
// own x.
bool AIController::TankData::IsPointBehind(engine::Vec2 point) const {
  if (std::isinf(point.x) || std::isinf(point.y)) return false;
  return team == AI::Team::Right ? point.x > Position().x : point.x < Position().x;
}

void AIController::TankData::Disable() {
  if (!IsActive) return;
  // Must come before IsActive is cleared, because from then on Position() returns this stored
  // value.
  previousPosition = Position();
  IsActive = false;
  if (Vehicle* v = vehicle.Get()) {
    v->SetHealth();
    v->SetMovement(0);
    v->Speed = 0;
    v->SetSpeed(0, 0);
  }
}
