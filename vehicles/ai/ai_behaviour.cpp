/*
 * Steers one AI tank of the arena by turning what it knows about its enemy, ally and waypoint into
 * a throttle for its Vehicle. Each frame Update handles shooting, refreshes the cached distances
 * when it is the team's turn, and on the tank's own decision frames runs behaviour, then state,
 * then waypoint; booster, stuck check and steering follow every frame. The steps communicate
 * through state, Waypoint and DistanceToTarget, which SetWaypoint and Stop change together and
 * Move reads last. The active profile supplies the radii and times, so SetBehaviour has to come
 * before anything that uses it.
 */
#include "vehicles/ai/ai_behaviour.h"

#include <algorithm>
#include <cmath>

#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "vehicles/ai/ai_battle_link.h"
#include "vehicles/vehicle.h"

namespace {

constexpr float kArrivedDistance = 0.8f;
// Widens the stopping range with speed: at speed 50 it adds 0.2 units to the profile's radius.
constexpr float kSpeedLead = 0.004f;

// The tank stands nearly on end: its rotation (0..360) strictly within 70..90 or 270..290.
bool StandsOnEnd(float degrees) {
  // fmod keeps the sign of its input, so -80 stays -80 and needs the added 360 to become 280,
  // which is on end.
  float r = std::fmod(degrees, 360.0f);
  if (r < 0) r += 360;
  return (r > 70 && r < 90) || (r > 270 && r < 290);
}

}  // namespace

AIBehaviour::AIBehaviour(AIController::Record tankData, AI::Behaviour startBehaviour) : self(std::move(tankData)) {
  bool left = self->team == AI::Team::Left;
  Forward = left ? AI::Direction::Right : AI::Direction::Left;
  Backward = AI::Opposite(Forward);
  DifficultyFactor = DifficultyOf(self->rating);
  Vehicle* v = GetVehicle();
  if (v) boosterType = v->Booster.type;
  SetBehaviour(Settings().startAsRandomProfile ? AI::Behaviour::Aggressive : startBehaviour);
  state = State::RequestingNewWaypoint;
  UseBoosterRadius = GetBoosterLocationPrecision();
  if (v) {
    if (!left) v->gameObject().SetLayerRecursively(engine::Layers::NameToLayer("PlayerTankRight"));
    v->BulletLayer = engine::Layers::NameToLayer(left ? "AllyBullet" : "EnemyBullet");
    // The hit masks follow the layer the tank now stands on.
    v->UpdateHitMask();
  }
  InitTriggers();
  // The properties come first because UpdateBehaviour reads IsLastManStanding, which is worked out
  // there.
  UpdateProperties();
  UpdateBehaviour();
  UpdateBoosterTriggers();
  recentPosCheckTime = kStuckCheckTime;
  recentPosMin = recentPosMax = Position().x;
}

// Null when there is no record or its vehicle is gone; the small getters below then answer with
// neutral values such as speed 0.
Vehicle* AIBehaviour::GetVehicle() const { return self ? self->vehicle.Get() : nullptr; }

float AIBehaviour::Speed() const {
  Vehicle* v = GetVehicle();
  return v ? v->Speed : 0.0f;
}

BulletType AIBehaviour::WeaponType() const {
  Vehicle* v = GetVehicle();
  return v ? v->BulletDef.type : BulletType::Cannon;
}

float AIBehaviour::DamageRange() const {
  Vehicle* v = GetVehicle();
  return v ? v->BulletDef.damageRange : 0.0f;
}

bool AIBehaviour::IsCloseRangeWeapon() const {
  BulletType t = WeaponType();
  return t == BulletType::Flame || t == BulletType::Lightning || t == BulletType::Small;
}

const AISettings& AIBehaviour::Settings() const {
  const AIController* c = Controller();
  return c && c->settings ? *c->settings : AISettings::instance();
}

float AIBehaviour::DifficultyOf(int rating) {
  // The division is done in double, so a rating below the maximum gives a fraction and not 0.
  return engine::Mathf::Clamp01(static_cast<float>(static_cast<double>(rating) / MaxRating));
}

float AIBehaviour::EvaluateCurve(const engine::AnimationCurve& curve, const MinMaxFloat& range) const {
  float spread = Settings().curveVarianceMax;
  float v = engine::Random::Gameplay().Range(-spread, spread);
  float c = curve.Evaluate(DifficultyFactor);
  float result = engine::Mathf::Lerp(range.max, range.min, c) + v * (range.max - range.min);
  return std::clamp(result, std::min(range.min, range.max), std::max(range.min, range.max));
}

float AIBehaviour::GetCloseToTargetPrecision() const {
  return EvaluateCurve(Settings().closeToTargetPrecisionCurve, MinMaxFloat(0, profile->targetReachedRadius));
}

// ---- The frame ----

void AIBehaviour::Update(float dt) {
  if (!self || !self->IsActive) return;
  UpdateShooting();
  uint64_t frame = engine::Time::frameCount();
  if (RefreshesInFrame(self->team, frame)) UpdateProperties();
  // Decisions are spread over frames by the tank's id and the number of AIs; in between, the tank
  // keeps following its last waypoint and state.
  if (DecidesInFrame(self->id, Controller() ? Controller()->AiCount() : 1, frame)) {
    UpdateBehaviour();
    UpdateState();
    UpdateWaypoint();
  }
  UpdateBoosterTriggers();
  if (TimeToUseBooster()) {
    UseBooster();
    ai_link::DoBooster(GetVehicle());
  }
  StuckCheck();
  Move();
  totalTimeAwake += dt;
  behaviourTimer += dt;
  recentPosTimer += dt;
}

void AIBehaviour::UpdateProperties() {
  if (!self || !self->IsActive || !(CurrentHealth() > 0) || !Controller()) return;
  IsStuck = self->IsStationary && state != State::Camping;
  PrimaryEnemy = Controller()->GetEnemyLeader(*self);
  PrimaryAlly = Controller()->GetClosestAlly(*self);
  // True without an ally, when the closest ally found is the tank itself, or when that ally is
  // dead.
  IsLastManStanding = !PrimaryAlly || *PrimaryAlly == *self || !(PrimaryAlly->HealthFraction() > 0 && PrimaryAlly->Alive());
  engine::Vec2 p = Position();
  // Infinity without a waypoint makes every "within radius" test fail.
  DistanceToTarget = WaypointSet() ? std::fabs(p.x - Waypoint.x) : std::numeric_limits<float>::infinity();
  DistanceToAlly = PrimaryAlly ? PrimaryAlly->DistanceTo(*self) : 0.0f;
  // Without an enemy the values below keep what the last refresh gave them.
  if (!PrimaryEnemy) return;
  DistanceToEnemy = PrimaryEnemy->DistanceTo(*self);
  Vehicle* mine = GetVehicle();
  Vehicle* theirs = PrimaryEnemy->vehicle.Get();
  if (mine && theirs && mine->circleSawContainer && theirs->circleSawContainer) {
    // The sum of both saw offsets: 1.5 and 1.2 make contact at 2.7 units. The contact point lies
    // that far from the enemy on this tank's backward side.
    MeleeContactDistance = theirs->circleSawContainer->localPosition().x + mine->circleSawContainer->localPosition().x;
    MeleeContactPoint = PrimaryEnemy->Position() + engine::Vec2{MeleeContactDistance * AI::Sign(Backward), 0};
  }
  float enemyX = PrimaryEnemy->Position().x;
  // For a tank facing right with the enemy at 10, standing at 12 is behind the lines.
  BehindEnemyLines = Forward == AI::Direction::Left ? enemyX > p.x : enemyX < p.x;
  // A negative speed drives toward +x, whatever the team.
  float speed = Speed();
  if (engine::Mathf::Approximately(speed, 0)) MoveDirection = AI::Direction::Stationary;
  else MoveDirection = speed < 0 ? AI::Direction::Right : AI::Direction::Left;
  // Only the right team switches collision. CollidesWithPlayer remembers the last setting, so the
  // link is called only on a change, and collision returns only once the point one contact
  // distance ahead is no longer behind the enemy.
  if (self->team != AI::Team::Right) return;
  if (BehindEnemyLines && CollidesWithPlayer) {
    CollidesWithPlayer = false;
    ai_link::SetArenaPlayerCollision(mine, false);
  } else if (!PrimaryEnemy->IsPointBehind(p + ForwardVec() * MeleeContactDistance) && !CollidesWithPlayer) {
    CollidesWithPlayer = true;
    ai_link::SetArenaPlayerCollision(mine, true);
  }
}

void AIBehaviour::UpdateBehaviour() {
  if (!profile || BehaviourLock) return;
  if (IsLastManStanding && CurrentBehaviour != AI::Behaviour::Aggressive) {
    SetBehaviour(AI::Behaviour::Aggressive);
    state = State::RequestingNewWaypoint;
  }
  // SetBehaviour also draws a new change time from the profile through InitProfile.
  if (profile->changeBehaviourByTime && behaviourTimer >= behaviourChangeTime) {
    behaviourTimer = 0;
    SetBehaviour(AI::Behaviour::Aggressive);
  }
}

bool AIBehaviour::ResolveR1() const {
  if (!PrimaryEnemy) return false;
  // Overlapping means closer than half the contact distance, under 1.35 for a contact at 2.7. It
  // is tolerated when both tanks are near a blocker, or when this one carries the circle saw.
  return DistanceToEnemy < MeleeContactDistance * 0.5f && (!PrimaryEnemy->NearBlocker() || !self->NearBlocker()) &&
         boosterType != BoosterGameplayType::CircleSaw;
}

// Reads profile unchecked, so callers must make sure it is set, as UpdateState does.
bool AIBehaviour::NeedsResolve() const {
  if (!PrimaryEnemy) return false;
  if (ResolveR1()) return true;
  if (BehindEnemyLines && !PrimaryEnemy->IsPointBehind(Waypoint) && state != State::Camping) return true;
  if (PrimaryEnemy->IsPointBehind(Waypoint) && !PrimaryEnemy->NearFrontBlocker()) return true;
  if (Controller() && Controller()->IsPlayerCamping()) return true;
  return !BehindEnemyLines && DistanceToEnemy > profile->preferDistance.max && self->IsPointBehind(Waypoint);
}

void AIBehaviour::UpdateState() {
  if (!profile) return;
  // A resolving move is held until its waypoint is reached; the other rules cannot interrupt it
  // before then.
  if ((state == State::NeedingResolve || state == State::Resolving) && WaypointSet()) {
    if (DistanceToTarget <= profile->targetReachedRadius) state = State::RequestingNewWaypoint;
    return;
  }
  if (!WaypointSet() && state != State::Camping) state = State::RequestingNewWaypoint;
  if (NeedsResolve()) {
    state = State::NeedingResolve;
  } else if (CurrentBehaviour == AI::Behaviour::Follower && DistanceToAlly > profile->preferDistance.max) {
    state = State::RequestingNewWaypoint;
  } else if (state == State::Camping) {
    if (self->stationaryTimer >= profile->stationaryCheckTime) state = State::RequestingNewWaypoint;
  } else if (DistanceToTarget <= profile->targetReachedRadius) {
    state = State::RequestingNewWaypoint;
  }
}

// ---- Behaviour ----

void AIBehaviour::SetBehaviour(AI::Behaviour behaviour) {
  if (BehaviourLock) return;
  const AIController* c = Controller();
  // The profile is borrowed, not copied, so its owner has to outlive this use. The static fallback
  // keeps the pointer non-null when no profile is found.
  if (c) profile = &c->GetProfile(behaviour);
  else profile = Settings().GetProfile(behaviour);
  if (!profile) {
    static AIProfileSettings fallback;
    profile = &fallback;
  }
  CurrentBehaviour = behaviour;
  InitProfile();
  state = State::RequestingNewWaypoint;
}

void AIBehaviour::InitProfile() {
  if (!profile) return;
  UseBoosterTime = profile->useBoosterTime.Random();
  behaviourChangeTime = profile->changeBehaviourTime.Random();
  behaviourTimer = 0;
  if (self) self->SetDataFromProfile(*profile);
}

void AIBehaviour::LockBehaviour(AI::Behaviour behaviour, bool overrideCurrent) {
  // Without the override an existing lock wins: SetBehaviour returns at once and the old behaviour
  // stays.
  if (overrideCurrent) BehaviourLock = false;
  SetBehaviour(behaviour);
  BehaviourLock = true;
}

// ---- Waypoints and driving ----

void AIBehaviour::SetWaypoint(engine::Vec2 location, bool resolving) {
  float margin = profile ? profile->preferDistance.min : 0.0f;
  if (const AIController* c = Controller()) {
    float lo = c->backBlockerPosition.x + margin, hi = c->frontBlockerPosition.x - margin;
    // Blockers at 0 and 40 with a margin of 5 allow 5 to 35. At 0 and 8 the limits cross (5 and
    // 3), where std::clamp is undefined, so the midpoint 4 is used.
    location.x = lo <= hi ? std::clamp(location.x, lo, hi) : (lo + hi) * 0.5f;
  }
  Waypoint = location;
  // The distance follows the new waypoint at once, so that this frame's drive does not
  // measure it against the last one.
  DistanceToTarget = std::fabs(Position().x - Waypoint.x);
  state = resolving ? State::Resolving : State::MovingToWaypoint;
}

// Clearing the waypoint and camping belong together: UpdateState then waits for the stationary
// time before asking for a new waypoint.
void AIBehaviour::Stop() {
  if (state != State::Camping) state = State::Camping;
  TargetRange = std::numeric_limits<float>::infinity();
  Waypoint = {kNoPoint, kNoPoint};
  DistanceToTarget = std::numeric_limits<float>::infinity();
}

engine::Vec2 AIBehaviour::GetClosestPOI(AI::Direction direction, float offset) const {
  return GetClosestPOI(Position(), direction, offset);
}

engine::Vec2 AIBehaviour::GetClosestPOI(engine::Vec2 position, AI::Direction direction, float offset) const {
  engine::Vec2 from = position + engine::Vec2{offset * AI::Sign(direction), 0};
  const AIController* c = Controller();
  return c ? c->GetClosestPOI(from, direction, self->team) : from + engine::Vec2{AI::Sign(direction), 0};
}

// With a radius of 3 and speed 50 the stopping range is 3.2, so a tank at 3.1 stops; at speed 10
// it is 3.04 and the tank drives on. Once inside the radius the range is 0, and it goes on to
// within kArrivedDistance.
void AIBehaviour::Move() {
  Vehicle* v = GetVehicle();
  if (!v || !profile) return;
  float radius = profile->targetReachedRadius;
  float d = 0;
  bool arrived = false;
  if (DistanceToTarget <= radius) {
    TargetRange = 0;
    arrived = DistanceToTarget <= kArrivedDistance;
  } else {
    TargetRange = std::fabs(Speed() * kSpeedLead) + radius;
    arrived = TargetRange == 0 && DistanceToTarget <= kArrivedDistance;
  }
  if (arrived) {
    Stop();
  } else if (!WaypointSet() || DistanceToTarget <= TargetRange) {
    Stop();
  } else {
    float x = Position().x;
    d = Waypoint.x < x ? -1.0f : Waypoint.x > x ? 1.0f : 0.0f;
  }
  // On end, the drive direction is reversed.
  if (StandsOnEnd(v->transform().rotation())) d = -d;
  // Negated because negative throttle drives toward +x.
  v->SetMovement(-d);
}

void AIBehaviour::StuckCheck() {
  float x = Position().x;
  recentPosMin = std::min(recentPosMin, x);
  recentPosMax = std::max(recentPosMax, x);
  // The x range is collected until the window is over. If it stayed below kStuckDistance the tank
  // backs off to a resolving waypoint, which UpdateState does not interrupt; then a new window
  // starts from the present position.
  if (recentPosTimer < recentPosCheckTime) return;
  if (recentPosMax - recentPosMin < kStuckDistance) SetWaypoint(Position() + BackwardVec() * kStuckBackOff, true);
  recentPosMin = recentPosMax = Position().x;
  recentPosTimer = 0;
}
