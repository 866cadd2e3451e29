// The two per-frame steps of an AI that act through its vehicle's trigger and booster:
// pulling and releasing the trigger with reaction delays, and the four readiness
// conditions of its booster.
#include <cmath>

#include "engine/core/layers.h"
#include "engine/core/random.h"
#include "vehicles/ai/ai_battle_link.h"
#include "vehicles/ai/ai_behaviour.h"
#include "vehicles/vehicle.h"

namespace {

// An ally behind the tank still gets the repair kit when it is closer than this; an ally ahead is
// not held to any distance.
constexpr float kRepairAllyDistance = 5;
constexpr float kRepairEnemyDistance = 15;
constexpr float kShockwaveDistance = 5;
constexpr float kMineSpotOffset = 3;
// Compared with dx² + dy², so it stands for 10 units: a spot 8 across and 7 up gives 113 and is
// replaced, while 8 and 5 gives 89 and is kept.
constexpr float kCasualMineRespot = 100;  // squared distance
constexpr float kAggressiveMineRange = 20;
constexpr float kDefensiveMineRange = 30;

void Press(AIBehaviour& ai) {
  if (Vehicle* v = ai.GetVehicle()) v->Shoot(true);
}
void Release(AIBehaviour& ai) {
  if (Vehicle* v = ai.GetVehicle()) v->Shoot(false);
}
void Unlock(AIBehaviour& ai) { ai.ShootLock = false; }

}  // namespace

// Nulls the shared cell instead of relying on the token to expire, because a callback that has
// already locked the token keeps the cell alive past this destructor and would otherwise read a
// dangling pointer.
AIBehaviour::~AIBehaviour() { *lifeToken_ = nullptr; }

// Queues an action without tying the AI's lifetime to it. The callback carries a weak token to a
// cell holding the AI's address, so once the AI is gone it finds either an expired token or a null
// address and does nothing.
void AIBehaviour::After(float seconds, void (*action)(AIBehaviour&)) {
  std::weak_ptr<AIBehaviour*> token = lifeToken_;
  ai_link::Delay(seconds, [token, action] {
    std::shared_ptr<AIBehaviour*> held = token.lock();
    AIBehaviour* ai = held ? *held : nullptr;
    // The world may have changed during the delay, so the action is also dropped when the tank was
    // disabled or lost its vehicle. A dropped Unlock leaves ShootLock as it was.
    if (!ai || !ai->self || !ai->self->IsActive || !ai->GetVehicle()) return;
    action(*ai);
  });
}

float AIBehaviour::GetShootReactionDelay() const {
  return EvaluateCurve(Settings().shootReactionCurve, Settings().shootReactionDelay);
}

float AIBehaviour::GetAfterShootDelay() const {
  return EvaluateCurve(Settings().afterShootDelayCurve, Settings().afterShootDelay);
}

float AIBehaviour::GetBoosterLocationPrecision() const {
  return EvaluateCurve(Settings().boosterLocationPrecisionCurve, Settings().useBoosterTargetRadius);
}

// Runs one trigger cycle at a time. CanHitEnemy is cleared first and set again only in the call
// that starts a cycle, so the waypoint code reads it as false while ShootLock is held.
void AIBehaviour::UpdateShooting() {
  CanHitEnemy = false;
  Vehicle* v = GetVehicle();
  Vehicle* enemy = PrimaryEnemy ? PrimaryEnemy->vehicle.Get() : nullptr;
  if (ShootLock || !v || !enemy) return;
  engine::Transform* point = v->GetCurrentShootTransform();
  if (!point) return;
  // The prediction tests only the opposing side's layer: a Right tank looks for PlayerTank, a Left
  // one for PlayerTankRight.
  uint32_t mask = engine::Layers::GetMask({self->team == AI::Team::Right ? "PlayerTank" : "PlayerTankRight"});
  engine::Vec2 right = point->right();
  if (!ai_link::PredictHit(v->BulletDef, point->position(), {right.x, right.y, 0}, mask, enemy)) return;
  if (DistanceToEnemy >= kShootDistance) return;
  // Taken before anything is queued, so the next frames cannot start a second cycle. Each case
  // below must queue an Unlock; a bullet type added without one would leave the AI locked after
  // its first predicted hit.
  ShootLock = true;
  CanHitEnemy = true;
  float r = GetShootReactionDelay();
  float a = GetAfterShootDelay();
  const BulletDefinition& def = v->BulletDef;
  switch (def.type) {
    case BulletType::Cannon:
    case BulletType::Grenade:
    case BulletType::Missile:
    case BulletType::Laser: {
      // With r = 0.4, a = 0.6, maxTime = 2 and a roll of 0.5, the press comes at 0.4 s, a Cannon
      // or Grenade release at 1.0 s and the unlock at 2.0 s. Missile and Laser get no release
      // here.
      After(r, Press);
      if (def.type == BulletType::Cannon || def.type == BulletType::Grenade) After(r + a, Release);
      float u = engine::Random::Gameplay().Value();
      After(r + a + def.maxTime * u, Unlock);
      break;
    }
    case BulletType::Flame:
    case BulletType::Small:
    case BulletType::Lightning:
    case BulletType::Battery: {
      After(r, Press);
      // The first roll sets how long the trigger is held, with a floor of one half: warm-up 0.5,
      // maxTime 3 and a roll of 0.2 give a release at 0.5 + 1.5 = 2 s.
      float u1 = engine::Random::Gameplay().Value();
      float u2 = engine::Random::Gameplay().Value();
      // The release is counted from now, so for a short warm-up it may come before the press.
      After(def.warmupTime + std::max(0.5f, u1) * def.maxTime, Release);
      // Does not wait for the release: r = 0.4, a = 0.6 and a roll of 0.5 unlock at 0.7 s, so the
      // next cycle can begin while this release is still pending.
      After(r + a * u2, Unlock);
      break;
    }
  }
}

// Sets the Health flag at once when there is no vehicle or its health is already at or below the
// fraction, and otherwise leaves it to a trigger on the vehicle. Equality counts as reached, so
// the 1.0 that InitTriggers passes without a profile is met even at full health.
void AIBehaviour::HealthFlagAt(float fraction) {
  Vehicle* v = GetVehicle();
  if (!v || !(fraction < CurrentHealth())) {
    SetBoosterFlag(Health);
    return;
  }
  // The trigger is kept by the vehicle and can fire after this AI is gone, hence the weak token
  // instead of a captured this.
  std::weak_ptr<AIBehaviour*> token = lifeToken_;
  v->AddHealthLossTrigger(Vehicle::TriggerAtHealth(
      [token] {
        if (auto held = token.lock(); held && *held) (*held)->SetBoosterFlag(Health);
      },
      fraction));
}

// Grants the conditions this booster type need not wait for; UpdateBoosterTriggers and the health
// trigger supply the rest. An airstrike starts with Health, for example, and still needs Time,
// Location and Movement.
void AIBehaviour::InitTriggers() {
  if (Vehicle* v = GetVehicle()) {
    // The death report hangs on the tank's record, not on lifeToken_, so it does not depend on
    // this behaviour still existing.
    std::weak_ptr<AIController::TankData> record = self;
    v->AddHealthLossTrigger(Vehicle::TriggerAtHealth(
        [record] {
          if (auto r = record.lock()) ai_link::ArenaPlayerDied(r);
        },
        0));
  }
  switch (boosterType) {
    case BoosterGameplayType::Airstrike: SetBoosterFlag(Health); break;
    case BoosterGameplayType::RepairKit:
      SetBoosterFlag(Location);
      HealthFlagAt(profile ? profile->useRepairKitAtHealth : 1.0f);
      break;
    case BoosterGameplayType::CircleSaw: SetBoosterFlag(All); break;
    case BoosterGameplayType::Shockwave:
    case BoosterGameplayType::Mine: SetBoosterFlag(Health | Movement); break;
    case BoosterGameplayType::ForceField:
      SetBoosterFlag(Time | Location | Movement);
      HealthFlagAt(profile ? profile->useForceFieldAtHealth : 1.0f);
      break;
    case BoosterGameplayType::None:
    case BoosterGameplayType::Napalm: break;
  }
}

// An infinite x means no spot has been chosen yet. A chosen spot is kept between calls until the
// behaviour's own test rejects it, which gives the tank a steady place to reach.
void AIBehaviour::ChooseMineSpot() {
  bool none = std::isinf(useBoosterLocation.x);
  engine::Vec2 p = Position();
  switch (CurrentBehaviour) {
    case AI::Behaviour::Casual: {
      engine::Vec2 d = useBoosterLocation - p;
      if (none || d.x * d.x + d.y * d.y > kCasualMineRespot) useBoosterLocation = GetClosestPOI(Backward, kMineSpotOffset);
      break;
    }
    case AI::Behaviour::Aggressive:
      // An aggressive tank mines ahead of itself, so a spot it has driven past is replaced; the
      // defensive case is the mirror image and replaces a spot that is no longer behind.
      if (DistanceToEnemy < kAggressiveMineRange && (none || self->IsPointBehind(useBoosterLocation)))
        useBoosterLocation = GetClosestPOI(Forward, kMineSpotOffset);
      break;
    case AI::Behaviour::Defensive:
      if (DistanceToEnemy < kDefensiveMineRange && (none || !self->IsPointBehind(useBoosterLocation)))
        useBoosterLocation = GetClosestPOI(Backward, kMineSpotOffset);
      break;
    case AI::Behaviour::Leader:
    case AI::Behaviour::Follower: break;
  }
}

void AIBehaviour::UpdateBoosterTriggers() {
  if (boosterUsed || !self) return;
  if (totalTimeAwake >= UseBoosterTime) SetBoosterFlag(Time);
  const AIProfileSettings& p = *profile;
  switch (boosterType) {
    case BoosterGameplayType::Airstrike:
      // The distance range includes both ends: with 8 to 18, a distance of 8 passes and 18.5
      // fails. The last test fails once this tank has driven past the enemy.
      SetBoosterReady(Location, PrimaryEnemy && DistanceToEnemy >= p.useAirstrikeDistance.min &&
                                    DistanceToEnemy <= p.useAirstrikeDistance.max &&
                                    !PrimaryEnemy->IsPointBehind(Position()));
      SetBoosterReady(Movement, MoveDirection != Forward);
      break;
    case BoosterGameplayType::RepairKit: {
      // The ally is judged by the same health fraction as the tank's own use of the kit, and must
      // be ahead or close by. Without such an ally the kit waits until the enemy is far off and
      // the tank is not backing away.
      bool helpAlly = !IsLastManStanding && PrimaryAlly && PrimaryAlly->HealthFraction() < p.useRepairKitAtHealth &&
                      (!self->IsPointBehind(PrimaryAlly->Position()) || DistanceToAlly < kRepairAllyDistance);
      SetBoosterReady(Movement, helpAlly || (MoveDirection != Backward && DistanceToEnemy > kRepairEnemyDistance));
      break;
    }
    case BoosterGameplayType::Shockwave: SetBoosterReady(Location, DistanceToEnemy < kShockwaveDistance); break;
    case BoosterGameplayType::Mine:
      // No spot is sought until the Time condition holds, so the tank does not pick a mining place
      // long before it may use it.
      if (!IsBoosterFlagSet(Time)) break;
      ChooseMineSpot();
      SetBoosterReady(Location, !std::isinf(useBoosterLocation.x) &&
                                    std::fabs(useBoosterLocation.x - Position().x) <= UseBoosterRadius);
      break;
    default: break;
  }
}

// Records the use, which ends the work of UpdateBoosterTriggers for this AI. For a repair kit the
// controller is also told where the tank stood.
void AIBehaviour::UseBooster() {
  boosterUsed = true;
  if (boosterType == BoosterGameplayType::RepairKit)
    if (AIController* c = AIController::instance) c->RepairKitUsed(Position());
}
